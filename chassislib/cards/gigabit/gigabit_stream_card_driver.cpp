#include "cards/gigabit/gigabit_stream_card_driver.h"

#include "base/result_codes.h"
#include "cards/gigabit/classic_gigabit_card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>

namespace qvtbx {
namespace {

constexpr int32_t kLatencyRecordExtension = 256;
// The run kinds as the commands whose messages carry them: stop, step, run.
constexpr int32_t kRunCommands[] = {GIG_STRUC_STOP, GIG_STRUC_STEP, GIG_STRUC_RESTART};

} // namespace

GigabitStreamCardDriver::GigabitStreamCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                                 int32_t model_code)
    : GigabitCardDriver(hub, slot, link, model_code) {
    CreateShadows(); // only when the family part could not
}

int32_t GigabitStreamCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* data, int32_t size,
                                              int32_t port) {
    SelectPort(port);
    if (iType1 == BK_CAPTURE_SETUP) {
        return GigabitCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    if (iType1 == GIG_STRUC_TX && data != nullptr && size == sizeof(GIGTransmit)) {
        // The card runs a burst count of 0 as 1; the caller's record says so too.
        auto* transmit = static_cast<GIGTransmit*>(data);
        transmit->ulBurstCount = std::max<uint32_t>(transmit->ulBurstCount, 1);
        transmit->ulMultiburstCount = std::max<uint32_t>(transmit->ulMultiburstCount, 1);
    }
    const int32_t sent =
        SendStructureMessage(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    if (sent >= 0) {
        if (GigabitPortShadow* shadow = Shadow(port)) {
            shadow->Store(iType1, data, size);
        }
    }
    return sent;
}

int32_t GigabitStreamCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* record, int32_t size,
                                              int32_t port) {
    SelectPort(port);
    transfer_length_ = size;
    return SendStructureMessage(iType1, iType2, iType3, iType4, record, size, record, size, port);
}

int32_t GigabitStreamCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                            int32_t iType4, void*, int32_t port) {
    SelectPort(port);
    return SendStructureMessage(iType1, iType2, iType3, iType4, nullptr, 0, nullptr, 0, port);
}

int32_t GigabitStreamCardDriver::Run(int32_t kind, int32_t port) {
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kRunCommands))) {
        return rc::kBadArgument;
    }
    return SetCommand(kRunCommands[kind], 0, 0, 0, nullptr, port);
}

int32_t GigabitStreamCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t, int32_t, int32_t) {
    // Here the length argument is the caller's own record length.
    return DecodeInto(reply_length, record, reply, record_size, GetRecordSize(iType1), record_size,
                      iType1);
}

int32_t GigabitStreamCardDriver::MapITypeToMessage(int32_t iType1, int32_t, int32_t, int32_t,
                                                   uint16_t* message_code) {
    const uint16_t code = gig::MessageCode(iType1);
    if (code == 0) {
        return rc::kUnsupported;
    }
    *message_code = code;
    return 0;
}

int32_t GigabitStreamCardDriver::GetRecordExtension(int32_t iType) {
    return iType == L3_HIST_MC_LATENCY_PER_STREAM_INFO ? kLatencyRecordExtension : 0;
}

int32_t GigabitStreamCardDriver::CheckCarried(int32_t iType) {
    uint16_t code = 0;
    return MapITypeToMessage(iType, 0, 0, 0, &code);
}

int32_t GigabitStreamCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                  void* second, void* third) {
    const int32_t checked = ClearBeforeReset(*this, port, code);
    if (checked < 0) {
        return checked;
    }
    return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
}

} // namespace qvtbx
