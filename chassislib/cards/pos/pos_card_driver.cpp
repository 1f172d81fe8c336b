#include "cards/pos/pos_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr uint16_t kEnhancedStatusIType = 0x0620;
constexpr uint16_t kClearSonetCounters = 0x3012;

struct PosIType {
    uint16_t iType;
    uint16_t code;
    int32_t size;
};
// The POS structures: their messages and record sizes.
constexpr PosIType kPosITypes[] = {
    {POS_SET_SPEED, 0x0726, 2},
    {POS_READ_SPEED, 0x0725, 6},
    {kEnhancedStatusIType, 0x0620, 4},
    {POS_CARD_LINE_CONFIG, 0x3004, 4},
    {POS_CARD_LINE_CONFIG_INFO, 0x3005, 4},
    {POS_CARD_PORT_ENCAP, 0x3014, 4},
    {POS_CARD_PORT_ENCAP_INFO, 0x3015, 4},
    {POS_SONET_PAYLOAD_CONFIG, 0x3016, 8},
    {POS_CONFIG, 0x3000, 23},
    {POS_CONFIG_INFO, 0x3001, 23},
    {ATM_SONET_INFO, 0x3013, 36},
    {BK_SONET_ALARM_COUNTER_INFO, 0x3013, 100},
    {BK_SONET_COUNTER_INFO, 0x3013, 100},
    {L3_DEFINE_STREAM_MPLS, 0x072A, 0},
    {PPP_CONFIG, 0x7001, 0},
    {PPP_SET_CTRL, 0x7006, 0},
    {PPP_STATS_INFO, 0x7003, 0},
    {PPP_STATUS_INFO, 0x7005, 0},
};

const PosIType* FindPosIType(int32_t iType) {
    const auto found = std::find_if(std::begin(kPosITypes), std::end(kPosITypes),
                                    [iType](const PosIType& p) { return p.iType == iType; });
    return found != std::end(kPosITypes) ? found : nullptr;
}

// SONET line information: two 16-bit values, five 32-bit counters and five 16-bit values; in
// the caller's record the counters start at byte 4 and the last values at byte 24.
constexpr int32_t kSonetWireBytes = 34;

int32_t DecodeSonet(const uint8_t* wire, int32_t length, uint8_t* record) {
    if (length < kSonetWireBytes) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < 2; ++i) {
        SetRecordHalf(record, 2 * i, ReadU16BE(wire, 2 * i));
    }
    for (int32_t i = 0; i < 5; ++i) {
        SetRecordWord(record, 4 + 4 * i, ReadU32BE(wire, 4 + 4 * i));
    }
    for (int32_t i = 0; i < 5; ++i) {
        SetRecordHalf(record, 24 + 2 * i, ReadU16BE(wire, 24 + 2 * i));
    }
    return kSonetWireBytes;
}

// The label stack of a stream: iType2, iType3, the item count and a zero word, then one
// 32-bit stack entry per item: label in bits 31 to 12, experimental bits 11 to 9, bottom of
// stack bit 8, time to live bits 7 to 0.
int32_t EncodeLabelStack(const void* data, int32_t size, int32_t iType2, int32_t iType3,
                         uint8_t* body) {
    constexpr int32_t kItem = sizeof(MPLSItem);
    if (data == nullptr || size <= 0 || size % kItem != 0) {
        return 0;
    }
    const int32_t count = size / kItem;
    WriteU32BE(body, 0, static_cast<uint32_t>(iType2));
    WriteU32BE(body, 4, static_cast<uint32_t>(iType3));
    WriteU32BE(body, 8, static_cast<uint32_t>(count));
    WriteU32BE(body, 12, 0);
    for (int32_t i = 0; i < count; ++i) {
        MPLSItem item;
        std::memcpy(&item, static_cast<const uint8_t*>(data) + kItem * i, sizeof item);
        const uint32_t entry = item.ulLabel << 12 | (item.ucExperimentalUse & 7u) << 9 |
                               (item.ucBottomStack & 1u) << 8 | item.ucTimeToLive;
        WriteU32BE(body, 16 + 4 * i, entry);
    }
    return 16 + 4 * count;
}

} // namespace

PosCardDriver::PosCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : MessageCardDriver(hub, slot, link, model_code),
      line_configs_(static_cast<size_t>(std::max(GetPortCount(), 0)), 0) {
    SetPppEnabled(1);
}

int32_t PosCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data, int32_t size, int32_t port) {
    pos_port_ = port;
    return MessageCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t PosCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* record, int32_t size, int32_t port) {
    pos_port_ = port;
    return MessageCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t PosCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* data, int32_t port) {
    pos_port_ = port;
    return MessageCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
}

int32_t PosCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4) {
    const PosIType* pos = FindPosIType(iType1);
    return pos != nullptr && pos->size > 0
               ? pos->size
               : MessageCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t PosCardDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, uint16_t* code) {
    if (iType1 == L3_CAPTURE_DETAIL_INFO) {
        return rc::kUnsupported;
    }
    if (const PosIType* pos = FindPosIType(iType1)) {
        *code = pos->code;
        return 0;
    }
    return MessageCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
}

int32_t PosCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                       int32_t data_size, int32_t iType1, int32_t iType2,
                                       int32_t iType3, int32_t iType4) {
    const PosIType* pos = FindPosIType(iType1);
    if (pos == nullptr || iType1 == POS_READ_SPEED || iType1 == kEnhancedStatusIType) {
        return MessageCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                  iType2, iType3, iType4);
    }
    *body_length = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Where the size must match, a record of another size goes with an empty body.
    const bool sized = bytes != nullptr && data_size == pos->size;
    switch (iType1) {
    case POS_SET_SPEED:
        if (bytes != nullptr) {
            WriteU16BE(body, 0, RecordHalf(bytes, 0));
            *body_length = 2;
        }
        return 0;
    case POS_CARD_LINE_CONFIG:
        if (sized) {
            body[0] = bytes[0];
            body[1] = bytes[1];
            WriteU16BE(body, 2, RecordHalf(bytes, 2));
            *body_length = 4;
            StoreLineConfig(bytes);
        }
        return 0;
    case POS_CARD_PORT_ENCAP:
    case POS_SONET_PAYLOAD_CONFIG:
        if (sized) {
            std::memcpy(body, bytes, static_cast<size_t>(pos->size));
            *body_length = pos->size;
        }
        return 0;
    case POS_CONFIG: {
        if (!sized) {
            return rc::kLengthMismatch;
        }
        constexpr int32_t kWire = 12;
        std::memset(body, 0, kWire);
        body[0] = bytes[0]; // clock source
        body[1] = bytes[1]; // framing mode
        body[5] = bytes[2]; // loop-back mode
        *body_length = kWire;
        return 0;
    }
    case L3_DEFINE_STREAM_MPLS:
        *body_length = EncodeLabelStack(data, data_size, iType2, iType3, body);
        return 0;
    case PPP_CONFIG:
    case PPP_SET_CTRL:
    case PPP_STATS_INFO:
    case PPP_STATUS_INFO: {
        const int32_t length =
            EncodePppStructure(body, data, data_size, iType1, iType2, iType3, iType4);
        if (length < 0) {
            return length;
        }
        *body_length = length;
        return 0;
    }
    default:
        return 0; // the information requests go without a body
    }
}

int32_t PosCardDriver::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                       int32_t record_size, int32_t iType1, int32_t iType2,
                                       int32_t iType3, int32_t iType4) {
    const PosIType* pos = FindPosIType(iType1);
    if (pos == nullptr) {
        return MessageCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                  iType2, iType3, iType4);
    }
    if (iType1 == PPP_STATS_INFO || iType1 == PPP_STATUS_INFO) {
        return DecodePppStructure(reply_length, record, reply, record_size, iType1);
    }
    auto* out = static_cast<uint8_t*>(record);
    if (out == nullptr || reply == nullptr || record_size != pos->size) {
        return 0;
    }
    switch (iType1) {
    case POS_READ_SPEED:
        if (reply_length < 6) {
            return rc::kBadArgument;
        }
        for (int32_t i = 0; i < 3; ++i) {
            SetRecordHalf(out, 2 * i, ReadU16BE(reply, 2 * i));
        }
        return 6;
    case kEnhancedStatusIType:
        if (reply_length < 4) {
            return rc::kBadArgument;
        }
        SetRecordWord(out, 0, ReadU32BE(reply, 0));
        return 4;
    case POS_CARD_LINE_CONFIG_INFO:
        if (reply_length < 4) {
            return rc::kBadArgument;
        }
        out[0] = reply[0];
        out[1] = reply[1];
        SetRecordHalf(out, 2, ReadU16BE(reply, 2));
        return 4;
    case POS_CARD_PORT_ENCAP_INFO:
        if (reply_length < 4) {
            return rc::kBadArgument;
        }
        std::memcpy(out, reply, 4);
        return 4;
    case POS_CONFIG_INFO:
        if (reply_length < 6) {
            return rc::kBadArgument;
        }
        out[0] = reply[0];
        out[1] = reply[1];
        out[2] = reply[5];
        return 23;
    case ATM_SONET_INFO:
        return DecodeSonet(reply, reply_length, out);
    case BK_SONET_ALARM_COUNTER_INFO:
    case BK_SONET_COUNTER_INFO: {
        const int32_t decoded = DecodeSonet(reply, reply_length, out);
        if (decoded < 0 || reply_length < kSonetWireBytes + 2) {
            return rc::kBadArgument;
        }
        out[34] = reply[34];
        out[35] = reply[35];
        std::memset(out + 36, 0, 62);
        return decoded;
    }
    default:
        return 0;
    }
}

int32_t PosCardDriver::ValidateStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t,
                                         const void* data) {
    constexpr int32_t kLastStream = 8191, kLastPattern = 15, kMinFrameRate = 31;
    switch (iType1) {
    case BK_STREAM_EXTENSION_INFO:
    case BK_MOD_STREAM_EXTENSION:
        return iType2 >= 0 && iType2 <= kLastStream ? 0 : rc::kBadArgument;
    case POS_SET_SPEED: {
        if (data == nullptr) {
            return rc::kBadArgument;
        }
        const uint16_t speed = RecordHalf(static_cast<const uint8_t*>(data), 0);
        return speed == 1 || speed == 2 || speed == 4 || speed == 8 || speed == 16
                   ? 0
                   : rc::kBadArgument;
    }
    case L3_WRITE_STREAM_BG:
    case L3_READ_STREAM_BG:
        return iType2 >= 0 && iType2 <= kLastPattern ? 0 : rc::kBadArgument;
    case BK_DEFINE_TARNBOX_STREAM:
    case BK_DEFINE_MULTI_TARNBOX_STREAM:
    case BK_MOD_TARNBOX_STREAM:
    case BK_DEFINE_MULTI_STREAM_EXTENSION:
        return iType2 >= 0 && iType2 <= kLastStream &&
                       int64_t{iType2} + int64_t{iType3} <= kLastStream
                   ? 0
                   : rc::kBadArgument;
    case BK_DEFINE_STREAM_EXTENSION:
        return data != nullptr && RecordWord(static_cast<const uint8_t*>(data), 0) >= kMinFrameRate
                   ? 0
                   : rc::kBadArgument;
    default:
        return 0;
    }
}

int32_t PosCardDriver::StoreLineConfig(const uint8_t* record) {
    if (pos_port_ >= 0 && pos_port_ < static_cast<int32_t>(line_configs_.size())) {
        std::memcpy(&line_configs_[static_cast<size_t>(pos_port_)], record, 4);
    }
    return 0;
}

int32_t PosCardDriver::GetFrameOverhead(int32_t port) {
    if (port < 0 || port >= static_cast<int32_t>(line_configs_.size())) {
        return 16;
    }
    POSCardLineConfig config;
    std::memcpy(&config, &line_configs_[static_cast<size_t>(port)], sizeof config);
    return config.ucCRC32Enabled != 0 ? 32 : 16;
}

int32_t PosCardDriver::GetHWVersion(uint8_t* record) {
    const uint8_t* context = GetCardContext();
    if (record != nullptr) {
        const uint32_t word = context != nullptr ? RecordWord(context, 0) & 0x3FFFFFFFu : 0;
        std::memcpy(record, &word, sizeof word);
    }
    return 1;
}

int32_t PosCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                       void* third) {
    if (code == kHtClearPort || code == kHtResetPort) {
        if (GetLink()->GetDiscoveryState() != 2) {
            return rc::kNotDiscovered;
        }
        auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
        if (link == nullptr) {
            return rc::kNotSupported;
        }
        const int32_t cleared = link->ExchangeMessage(kClearSonetCounters, 0, kRouteCard, GetHub(),
                                                      GetSlot(), port, nullptr, 0, nullptr, 0);
        if (cleared < 0) {
            return cleared;
        }
    }
    if (code == kHtSetSpeed) {
        if (first == nullptr) {
            return rc::kBadArgument;
        }
        int32_t speed = 0;
        std::memcpy(&speed, first, sizeof speed);
        POSCardSetSpeed record{static_cast<uint16_t>(speed)};
        const int32_t result = SetCommand(POS_SET_SPEED, 0, 0, 0, &record, port);
        return result < 0 ? result : 0;
    }
    return MessageCardDriver::HandleHTCommand(port, code, first, second, third);
}

} // namespace qvtbx
