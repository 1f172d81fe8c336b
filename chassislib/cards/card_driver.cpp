#include "cards/card_driver.h"

#include "api/result_codes.h"
#include "link/card_model_table.h"
#include "link/link_port.h"

namespace qvtbx {

CardDriver::CardDriver(LinkPort* link, int32_t model_code, int32_t hub, int32_t slot)
    : link_(link), model_code_(model_code), hub_(hub), slot_(slot) {}

int32_t CardDriver::GetCardType() const { return CardTypeOfModel(model_code_); }

int32_t CardDriver::GetPortCount() const {
    return port_count_ >= 0 ? port_count_ : PortsOfModel(model_code_);
}

int32_t CardDriver::ReadCardInfo() {
    std::array<int32_t, 5> record{};
    status_ = link_->GetCardHWVersionRecord(record.data(), hub_, slot_) < 0 ? rc::kCardUnusable : 0;
    return status_;
}

int32_t CardDriver::SetPortProperty(int32_t port, uint32_t property) {
    if (port < 0 || port >= GetPortCount() || port >= kMaxPorts) {
        return rc::kBadArgument;
    }
    port_properties_[static_cast<size_t>(port)] = property;
    return 0;
}

uint32_t CardDriver::GetPortProperty(int32_t port) const {
    return port_properties_[static_cast<size_t>(port)];
}

} // namespace qvtbx
