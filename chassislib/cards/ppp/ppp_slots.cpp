// CardDriver's PPP slots: they answer from the PPP table while the card's PPP flag is on, and
// stay silent (0) while it is off.
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/ppp/ppp_structures.h"

namespace qvtbx {

int32_t CardDriver::GetPppStructureSize(int32_t iType) {
    const PppITypeRow* row = IsPppEnabled() != 0 ? FindPppIType(iType) : nullptr;
    return row != nullptr ? row->record_size : 0;
}

int32_t CardDriver::GetPppStructureKind(int32_t iType) {
    if (IsPppEnabled() == 0) {
        return 0;
    }
    const PppITypeRow* row = FindPppIType(iType);
    return row != nullptr ? row->kind : rc::kBadArgument;
}

int32_t CardDriver::EncodePppStructure(uint8_t* body, const void* data, int32_t data_size,
                                       int32_t iType, int32_t iType2, int32_t iType3,
                                       int32_t iType4) {
    const PppITypeRow* row = IsPppEnabled() != 0 ? FindPppIType(iType) : nullptr;
    if (row == nullptr || row->encode == nullptr || body == nullptr ||
        (row->reads_record && data == nullptr)) {
        return 0;
    }
    const PppEncodeArgs args{
        static_cast<const uint8_t*>(data), data_size, iType2, iType3, iType4, GetModelCode()};
    return row->encode(args, body);
}

int32_t CardDriver::DecodePppStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                       int32_t record_size, int32_t iType) {
    const PppITypeRow* row = IsPppEnabled() != 0 ? FindPppIType(iType) : nullptr;
    if (row == nullptr || row->decode == nullptr || record == nullptr || reply == nullptr ||
        reply_length < 0 || record_size < 0) {
        return 0;
    }
    return row->decode(static_cast<uint8_t*>(record), record_size, reply, reply_length);
}

} // namespace qvtbx
