#include "cards/fibre/fibre_channel_card_driver.h"

#include "base/result_codes.h"
#include "cards/fibre/fibre_channel_codec.h"
#include "cards/fibre/fibre_channel_records.h"
#include "cards/fibre/fibre_channel_routes.h"
#include "cards/fibre/fibre_channel_service_requests.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <array>
#include <cstring>

namespace qvtbx {
namespace {

constexpr uint16_t kResetTransmitMessage = 0x7121;
constexpr uint16_t kClearPortMessage = 0x7106;
constexpr uint32_t kVersionMask = 0x3FFFFFFF;
constexpr uint8_t kSpeed1G = 0x40, kSpeed2G = 0x80;
constexpr uint32_t kMaxRrdyGap = 0x7FFFFFF;
constexpr int32_t kBitsPerWord = 32;
constexpr int32_t kSmallestGapBits = 96;
constexpr uint32_t kSmallestGapWords = 3;

template <typename Record> Record Load(const void* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

bool ZeroOrOne(uint32_t value) { return value <= 1; }

int32_t CheckPortConfig(const FCPortConfig& r, int32_t model) {
    const bool speed_ok = model == CM_Xi_970A   ? r.ucSpeed == kSpeed1G
                          : model == CM_Xi_980A ? r.ucSpeed == kSpeed1G || r.ucSpeed == kSpeed2G
                                                : true;
    bool gaps_ok = false;
    if (r.ulRRDYGapRandomEnable == 1) {
        gaps_ok = r.ulRRDYGapSeed <= kMaxRrdyGap && r.ulRRDYGapMin <= kMaxRrdyGap &&
                  r.ulRRDYGapMax <= kMaxRrdyGap && r.ulRRDYGap == 0;
    } else if (r.ulRRDYGapRandomEnable == 0) {
        gaps_ok = r.ulRRDYGap <= kMaxRrdyGap && r.ulRRDYGapSeed == 0 && r.ulRRDYGapMin == 0 &&
                  r.ulRRDYGapMax == 0;
    }
    const bool ok =
        r.ucTopology <= 2 && speed_ok && r.ucDisableTimer == 0 && gaps_ok && r.ucAutoNegotiate == 0;
    return ok ? 0 : rc::kBadArgument;
}

int32_t CheckName(const FCWWN& r) {
    const bool cos_ok = r.ucSupportedCOS == 1 || r.ucSupportedCOS == 2 || r.ucSupportedCOS == 4;
    const bool ok = cos_ok && ZeroOrOne(r.ucPublic) && ZeroOrOne(r.ucRemote) && r.ulAddressID == 0;
    return ok ? 0 : rc::kBadArgument;
}

int32_t CheckHeader(const FCConfig& r) {
    const bool cos_ok = r.ucCOS == 0 || r.ucCOS == 2 || r.ucCOS == 3;
    const bool ok = ZeroOrOne(r.ucEnableSeqCnt) && cos_ok && ZeroOrOne(r.ucHalfDuplex) &&
                    ZeroOrOne(r.ucVerifyAL_PD) && ZeroOrOne(r.ucVerifyAL_PS) &&
                    r.uiCS_CTL <= 0xFF && r.ulF_CTL <= 0xFFFFFF;
    return ok ? 0 : rc::kBadArgument;
}

int32_t CheckVariableField(const FCVariableField& r) {
    return r.uiOffset >= 1 && r.uiOffset <= 4 ? 0 : rc::kBadArgument;
}

// The commands that take no record.
constexpr int32_t kRecordless[] = {FC_LINKUP, FC_WWN_LOGIN, FC_PUBLIC_DISCOVERY,
                                   FC_PRIVATE_DISCOVERY};

} // namespace

uint32_t FibreChannelCardDriver::FirmwareVersion() const {
    const uint8_t* context = GetCardContext();
    uint32_t word = 0;
    if (context != nullptr) {
        std::memcpy(&word, context, sizeof word);
    }
    return word & kVersionMask;
}

int32_t FibreChannelCardDriver::GetHWVersion(uint8_t* record) {
    const uint8_t* context = GetCardContext();
    uint32_t word = 0;
    if (context != nullptr) {
        std::memcpy(&word, context, sizeof word);
    }
    if (record != nullptr) {
        std::memcpy(record, &word, sizeof word);
    }
    return 1;
}

int32_t FibreChannelCardDriver::ClassifyIType(int32_t iType1, int32_t, int32_t, int32_t) {
    return FcITypeClass(iType1);
}

int32_t FibreChannelCardDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4, uint16_t* code) {
    if (const FcRoute* route = FindFcRoute(iType1); route != nullptr) {
        if (code == nullptr) {
            return rc::kBadArgument;
        }
        *code = route->code;
        return 0;
    }
    return CardProcessorDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
}

int32_t FibreChannelCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    const int32_t size = FcRecordSize(iType1);
    return size > 0 ? size : CardProcessorDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t FibreChannelCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                const void* data, int32_t data_size, int32_t iType1,
                                                int32_t iType2, int32_t iType3, int32_t iType4) {
    const FcRoute* route = FindFcRoute(iType1);
    if (route == nullptr || route->codec == FcCodec::kProcessor) {
        return CardProcessorDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                    iType2, iType3, iType4);
    }
    if (body_length == nullptr) {
        return rc::kBadArgument;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return route->codec == FcCodec::kFabric
               ? EncodeFcFabricBody(iType1, bytes, data_size, body, body_length)
               : EncodeFcPortBody(iType1, bytes, data_size, body, body_length);
}

int32_t FibreChannelCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                const uint8_t* reply, int32_t record_size,
                                                int32_t iType1, int32_t iType2, int32_t iType3,
                                                int32_t iType4) {
    const FcRoute* route = FindFcRoute(iType1);
    if (route == nullptr || route->codec == FcCodec::kProcessor) {
        return CardProcessorDriver::DecodeStructure(reply_length, record, reply, record_size,
                                                    iType1, iType2, iType3, iType4);
    }
    auto* bytes = static_cast<uint8_t*>(record);
    return route->codec == FcCodec::kFabric
               ? DecodeFcFabricReply(iType1, reply_length, reply, bytes, record_size)
               : DecodeFcPortReply(iType1, reply_length, reply, bytes, record_size);
}

int32_t FibreChannelCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* data, int32_t size,
                                             int32_t port) {
    switch (iType1) {
    case FC_DEFINE_STREAM_128:
        return DefineStream128(iType2, iType3, iType4, data, size, port);
    case FC_SEND_CUSTOM:
        return SendCustomFrame(iType2, iType3, iType4, data, size, port);
    case FC_DEFINE_STREAM:
        if (FirmwareVersion() >= kFcNativeStreamVersion) {
            break;
        }
        return ConvertStream(iType2, iType3, iType4, data, size, port);
    case kFcVariableField:
        return ConvertVariableFields(iType2, iType3, iType4, data, size, port);
    case FC_WWN:
        return SetNames(iType2, iType3, iType4, data, size, port);
    default:
        if (IsFcServiceRequest(iType1)) {
            return SendServiceRequest(iType1, data, size, port);
        }
        break;
    }
    return CardProcessorDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

int32_t FibreChannelCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* record, int32_t size,
                                             int32_t port) {
    if (iType1 == FC_WWN_INFO) {
        return GetNames(iType2, iType3, iType4, record, size, port);
    }
    return CardProcessorDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

// The extended-payload flag is card-wide (kept in the first port's record); the port's own
// record is marked changed and committed before the stream goes out.
int32_t FibreChannelCardDriver::DefineStream128(int32_t iType2, int32_t iType3, int32_t iType4,
                                                void* data, int32_t size, int32_t port) {
    PortTransmitRecord* first = TransmitRecord(0);
    PortTransmitRecord* own = TransmitRecord(port);
    if (first != nullptr && own != nullptr) {
        first->stream128 = 1;
        own->pending = 1;
        CommitPortSettings(port); // its answer does not stop the definition
    }
    return CardProcessorDriver::SetStructure(FC_DEFINE_STREAM_128, iType2, iType3, iType4, data,
                                             size, port);
}

// A frame length above the payload is cut to it in the caller's record too.
int32_t FibreChannelCardDriver::SendCustomFrame(int32_t iType2, int32_t iType3, int32_t iType4,
                                                void* data, int32_t size, int32_t port) {
    constexpr uint32_t kPayload = sizeof(FCCustomFrame::ucPayLoad);
    if (data != nullptr && size >= static_cast<int32_t>(sizeof(FCCustomFrame))) {
        auto* frame = static_cast<FCCustomFrame*>(data);
        if (frame->ulLength > kPayload) {
            frame->ulLength = kPayload;
        }
    }
    return CardProcessorDriver::SetStructure(FC_SEND_CUSTOM, iType2, iType3, iType4, data, size,
                                             port);
}

int32_t FibreChannelCardDriver::SendServiceRequest(int32_t iType1, const void* data, int32_t size,
                                                   int32_t port) {
    FCCustomFrame frame{};
    const int32_t built = BuildFcServiceFrame(iType1, data, size, frame);
    if (built < 0) {
        return built;
    }
    return SetStructure(FC_SEND_CUSTOM, 0, 0, 0, &frame, sizeof frame, port);
}

int32_t FibreChannelCardDriver::ValidateStructure(int32_t iType1, int32_t, int32_t, int32_t,
                                                  const void* data) {
    for (int32_t recordless : kRecordless) {
        if (iType1 == recordless) {
            return data == nullptr ? 0 : rc::kBadArgument;
        }
    }
    if (data == nullptr) {
        return 0; // the encoder refuses a missing record
    }
    switch (iType1) {
    case FC_PORT_CONFIG:
        return CheckPortConfig(Load<FCPortConfig>(data), GetModelCode());
    case FC_WWN:
        return CheckName(Load<FCWWN>(data));
    case FC_DEFINE_HEADER:
        return CheckHeader(Load<FCConfig>(data));
    case kFcVariableField:
        return CheckVariableField(Load<FCVariableField>(data));
    default:
        return 0;
    }
}

// --- HT commands, reset and clear ---------------------------------------------------------

int32_t FibreChannelCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                void* second, void* third) {
    if (code == kHtGap) {
        return SetGap(port, first);
    }
    if (code == kHtClearPort) {
        return ClearPort(port);
    }
    return CardProcessorDriver::HandleHTCommand(port, code, first, second, third);
}

// The gap is given in bit times; the card counts 32-bit words, at least 3. A negative gap
// changes neither the gap nor the random-gap switch.
int32_t FibreChannelCardDriver::SetGap(int32_t port, const void* argument) {
    if (TransmitRecord(0) == nullptr) {
        return rc::kNoSuchPort;
    }
    PortTransmitRecord* record = TransmitRecord(port);
    if (record == nullptr || argument == nullptr) {
        return rc::kBadArgument;
    }
    int32_t gap = 0;
    std::memcpy(&gap, argument, sizeof gap);
    if (gap >= 0) {
        record->image.ulInterFrameGap =
            gap >= kSmallestGapBits ? static_cast<uint32_t>(gap / kBitsPerWord) : kSmallestGapWords;
        record->image.ucRandomGapEnable = 0;
    }
    record->image.uiGapScale = 0;
    record->pending = 1;
    return 0;
}

int32_t FibreChannelCardDriver::SendPortCommand(uint16_t code, int32_t port) {
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    return link->SendMessage(code, nullptr, 0, nullptr, 0, kRouteCard, GetHub(), GetSlot(), port);
}

int32_t FibreChannelCardDriver::ResetPortOptions(int32_t port) {
    std::array<uint8_t, sizeof(BKTrigger)> trigger{};
    int32_t result = SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, trigger.data(),
                                  static_cast<int32_t>(trigger.size()), port);
    if (result < 0) {
        return result;
    }
    FCTransmitMode mode{};
    result = SetStructure(FC_SET_TX_MODE, 0, 0, 0, &mode, sizeof mode, port);
    if (result < 0) {
        return result;
    }
    return SendPortCommand(kResetTransmitMessage, port);
}

int32_t FibreChannelCardDriver::ClearPort(int32_t port) {
    const int32_t cleared = SendPortCommand(kClearPortMessage, port);
    if (cleared < 0) {
        return SendPortCommand(kClearPortMessage, port);
    }
    return MessageCardDriver::ClearCounters(port);
}

} // namespace qvtbx
