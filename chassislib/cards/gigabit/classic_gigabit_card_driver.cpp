#include "cards/gigabit/classic_gigabit_card_driver.h"

#include "base/result_codes.h"
#include "link/link_port.h"

namespace qvtbx {

int32_t ClearBeforeReset(GigabitCardDriver& card, int32_t port, int32_t code) {
    if (card.GetLink()->GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    if (code != kHtResetPort) {
        return 0;
    }
    const int32_t cleared =
        card.GigabitCardDriver::HandleHTCommand(port, kHtClearPort, nullptr, nullptr, nullptr);
    return cleared < 0 ? cleared : 0;
}

int32_t ClassicGigabitCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                  void* second, void* third) {
    const int32_t checked = ClearBeforeReset(*this, port, code);
    if (checked < 0) {
        return checked;
    }
    return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
}

int32_t Omega450Card::SetPortProperty(int32_t port, uint32_t) {
    return CardDriver::SetPortProperty(port, kPortProperty);
}

} // namespace qvtbx
