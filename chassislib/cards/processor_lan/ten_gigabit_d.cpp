#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/processor_lan/ten_gigabit_card_drivers.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kDirectITypes[] = {L3_CAPTURE_PACKET_DATA_INFO,
                                     BK_CAPTURE_DATA_INFO,
                                     BK_STREAM_SCHEDULE,
                                     BK_DIFF_SERV,
                                     BK_STREAM_SCHEDULE_INFO,
                                     BK_STREAM_SCHEDULE_COUNT_INFO,
                                     BK_DIFF_SERV_INFO,
                                     BK_DIFF_SERV_COUNTER_INFO,
                                     BK_OAM_CONFIG,
                                     BK_OAM_PATTERN,
                                     BK_OAM_COUNTER_INFO,
                                     BK_OAM_RATE_INFO,
                                     BK_PORT_TRANSMIT_INFO};

constexpr int32_t kUnsupportedITypes[] = {BK_HIST_SEQUENCE_INFO,
                                          BK_HIST_LATENCY_DISTRIBUTION_INFO,
                                          BK_HIST_V2_LATENCY_INFO,
                                          BK_HIST_SEQUENCE,
                                          BK_HIST_LATENCY_DISTRIBUTION,
                                          BK_HIST_V2_LATENCY,
                                          L3_HIST_LATENCY_PRECISION,
                                          GIG_STRUC_CAP_INFO,
                                          GIG_STRUC_CAP_COUNT_INFO,
                                          GIG_STRUC_CAP_DATA_INFO,
                                          GIG_STRUC_CAPTURE_SETUP,
                                          GIG_STRUC_ALT_TX,
                                          GIG_STRUC_CARD_INFO,
                                          GIG_STRUC_BG2,
                                          GIG_STRUC_SS1,
                                          GIG_STRUC_SS2};

// The direct messages and the record sizes of D's own iTypes (0: the caller's length).
struct DirectRow {
    int32_t iType;
    uint16_t message;
    int32_t size;
};
constexpr DirectRow kDirectRows[] = {
    {L3_CAPTURE_PACKET_DATA_INFO, 0x105B, 2050},
    {BK_CAPTURE_DATA_INFO, 0x105B, 2080},
    {BK_STREAM_SCHEDULE, 0x1061, 0},
    {BK_STREAM_SCHEDULE_INFO, 0x1060, 0},
    {BK_STREAM_SCHEDULE_COUNT_INFO, 0x1060, 4},
    {BK_OAM_CONFIG, 0x0294, 64},
    {BK_OAM_PATTERN, 0x0295, 16384},
    {BK_OAM_COUNTER_INFO, 0x0616, 56},
    {BK_OAM_RATE_INFO, 0x0617, 28},
    {BK_PORT_TRANSMIT_INFO, 0x1070, 112},
};

constexpr int32_t kDiffServOnD[] = {BK_DIFF_SERV, BK_DIFF_SERV_INFO, BK_DIFF_SERV_COUNTER_INFO};
constexpr int32_t kSetNeedsData[] = {BK_STREAM_SCHEDULE, BK_DIFF_SERV, BK_OAM_CONFIG,
                                     BK_OAM_PATTERN};

constexpr int32_t kUnsupportedCommands[] = {kHtCollision,
                                            kHtCollisionBackoffAggressiveness,
                                            kHtDuplexMode,
                                            kHtSetSpeed,
                                            kHtFindMiiAddress,
                                            110,
                                            111,
                                            kHtReadMii,
                                            127,
                                            128,
                                            kHtSetTokenRingProperty,
                                            kHtSetTokenRingErrors,
                                            kHtSetTokenRingLlc,
                                            kHtSetTokenRingMac,
                                            kHtSetTokenRingSrcRouteAddr,
                                            kHtSetTokenRingAdvancedControl,
                                            kHtSetVgProperty,
                                            kHtSymbol,
                                            kHtWriteMii};

constexpr int32_t kCaptureData = 2048;
constexpr int32_t kCaptureDataOffset = 32;
constexpr int32_t kCaptureLengthOffset = 12;
constexpr int32_t kTriggerSize = 42;
constexpr int32_t kTriggerPatternBytes = 8;
constexpr int32_t kOamConfigSize = 64;
constexpr int32_t kOamPatternLimit = 16384;
constexpr int32_t kPortTransmitSize = 112;
constexpr int32_t kPortTransmitWire = 50;
constexpr uint8_t kTriggerModeOff = 4;
static_assert(sizeof(GIGTrigger) == kTriggerSize && sizeof(BKOAMConfig) == kOamConfigSize);
static_assert(sizeof(BKPortTransmit) == kPortTransmitSize);

const DirectRow* FindDirectRow(int32_t iType) {
    const auto* row = std::find_if(std::begin(kDirectRows), std::end(kDirectRows),
                                   [iType](const DirectRow& r) { return r.iType == iType; });
    return row != std::end(kDirectRows) ? row : nullptr;
}

uint32_t HostWord(const void* record, int32_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

void SetHostWord(void* record, int32_t offset, uint32_t value) {
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// One trigger of the 10-gigabit trigger body; its range goes as given, 0 with triggers off.
void PutTrigger(uint8_t* body, uint8_t mode, uint8_t range, uint16_t offset, const uint8_t* data,
                const uint8_t* mask, bool off) {
    body[0] = mode;
    body[1] = off ? 0 : range;
    WriteU16BE(body, 2, static_cast<uint16_t>(offset >> 3));
    std::memcpy(body + 4, data, kTriggerPatternBytes);
    const bool no_mask =
        std::all_of(mask, mask + kTriggerPatternBytes, [](uint8_t b) { return b == 0; });
    if (no_mask) {
        std::memset(body + 12, 0xFF, kTriggerPatternBytes);
    } else {
        std::memcpy(body + 12, mask, kTriggerPatternBytes);
    }
}

int32_t EncodeTrigger(int32_t* body_length, uint8_t* body, const void* data, int32_t data_size) {
    *body_length = 0;
    if (data == nullptr || data_size != kTriggerSize) {
        return 0;
    }
    GIGTrigger trigger{};
    std::memcpy(&trigger, data, sizeof trigger);
    const bool off = trigger.ucTriggerMode == kTriggerModeOff;
    PutTrigger(body, trigger.ucTrigger1Mode, trigger.ucTrigger1Range, trigger.uiTrigger1Offset,
               trigger.ucTrigger1Data, trigger.ucTrigger1Mask, off);
    PutTrigger(body + 20, trigger.ucTrigger2Mode, trigger.ucTrigger2Range, trigger.uiTrigger2Offset,
               trigger.ucTrigger2Data, trigger.ucTrigger2Mask, off);
    body[40] = off ? 3 : trigger.ucTriggerMode;
    body[41] = trigger.ucReserved;
    *body_length = kTriggerSize;
    return 0;
}

// Counts or rates: consecutive big-endian words; an empty reply leaves the record alone.
int32_t DecodeWords(int32_t reply_length, void* record, const uint8_t* reply, int32_t size) {
    if (reply_length == 0) {
        return 0;
    }
    if (reply == nullptr || reply_length < size) {
        return rc::kBadArgument;
    }
    for (int32_t offset = 0; offset < size; offset += 4) {
        SetHostWord(record, offset, ReadU32BE(reply, offset));
    }
    return size;
}

} // namespace

ITypeRoute ProcessorLanCardDriverD::GetITypeRoute(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (IsOneOf(kDirectITypes, iType1)) {
        return ITypeRoute::RouteDirect;
    }
    if (IsOneOf(kUnsupportedITypes, iType1)) {
        return ITypeRoute::RouteNone;
    }
    return ProcessorLanCardDriver::GetITypeRoute(iType1, iType2, iType3, iType4);
}

HTCommandRoute ProcessorLanCardDriverD::GetHTCommandRoute(int32_t code) {
    return IsOneOf(kUnsupportedCommands, code) ? HTCommandRoute::HTRouteNone
                                               : ProcessorLanCardDriver::GetHTCommandRoute(code);
}

int32_t ProcessorLanCardDriverD::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* data, int32_t size,
                                              int32_t port) {
    if (!IsOneOf(kSetNeedsData, iType1)) {
        return ProcessorLanCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size,
                                                    port);
    }
    if (data == nullptr || size <= 0) {
        return rc::kBadArgument;
    }
    return SendDirect(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
}

int32_t ProcessorLanCardDriverD::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* record, int32_t size,
                                              int32_t port) {
    switch (GetITypeRoute(iType1, iType2, iType3, iType4)) {
    case ITypeRoute::RouteGigabit:
    case ITypeRoute::RouteProcessor: {
        const int32_t result = ProcessorLanCardDriver::GetStructure(iType1, iType2, iType3, iType4,
                                                                    record, size, port);
        // The card counts its streams from 0 when only the default stream exists.
        if (result >= 0 && iType1 == BK_STREAM_COUNT_INFO && record != nullptr && size >= 4 &&
            HostWord(record, 0) == 0) {
            SetHostWord(record, 0, 1);
        }
        return result;
    }
    case ITypeRoute::RouteDirect:
        if (iType1 == BK_STREAM_SCHEDULE_COUNT_INFO) {
            if (size != 4) {
                return rc::kBadArgument;
            }
            return SendDirect(iType1, iType2, iType3, iType4, nullptr,
                              std::max(4, 4 * schedule_count_), record, size, port);
        }
        return SendDirect(iType1, iType2, iType3, iType4, record, size, record, size, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t ProcessorLanCardDriverD::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    if (const DirectRow* row = FindDirectRow(iType1)) {
        return row->size;
    }
    return ProcessorLanCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriverD::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4, uint16_t* message_code) {
    const ITypeRoute route = GetITypeRoute(iType1, iType2, iType3, iType4);
    if (route == ITypeRoute::RouteNone) {
        return rc::kUnsupported;
    }
    if (route != ITypeRoute::RouteDirect || IsOneOf(kDiffServOnD, iType1)) {
        return ProcessorLanCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4,
                                                         message_code);
    }
    const DirectRow* row = FindDirectRow(iType1);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    *message_code = row->message;
    return 0;
}

int32_t ProcessorLanCardDriverD::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                 const void* data, int32_t data_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    *body_length = 0;
    switch (iType1) {
    case L3_CAPTURE_PACKET_DATA_INFO:
        if (data_size != 2050) {
            return rc::kBadArgument;
        }
        WriteU32BE(body, 0, static_cast<uint32_t>(iType2));
        WriteU32BE(body, 4, 20);
        WriteU32BE(body, 8, kCaptureData);
        *body_length = 12;
        return 0;
    case BK_CAPTURE_DATA_INFO: {
        if (data == nullptr || data_size != 2080) {
            return rc::kBadArgument;
        }
        const uint32_t length = HostWord(data, 8);
        WriteU32BE(body, 0, HostWord(data, 0));
        WriteU32BE(body, 4, HostWord(data, 4) + 20);
        WriteU32BE(body, 8, length == 0 || length > kCaptureData ? kCaptureData : length);
        *body_length = 12;
        return 0;
    }
    case BK_STREAM_SCHEDULE: {
        if (data == nullptr || data_size < 0) {
            return rc::kBadArgument;
        }
        schedule_count_ = data_size / 4;
        WriteU32BE(body, 0, static_cast<uint32_t>(schedule_count_));
        const auto* entries = static_cast<const uint8_t*>(data);
        for (int32_t i = 0; i < schedule_count_; ++i) {
            BKStreamScheduleEntry entry{};
            std::memcpy(&entry, entries + 4 * i, sizeof entry);
            WriteU16BE(body, 4 + 4 * i, entry.uiStreamIndex);
            WriteU16BE(
                body, 6 + 4 * i,
                static_cast<uint16_t>(entry.uiRepeatCount == 0 ? 0 : entry.uiRepeatCount - 1));
        }
        *body_length = 4 + 4 * schedule_count_;
        return 0;
    }
    case GIG_STRUC_TRIGGER:
        return EncodeTrigger(body_length, body, data, data_size);
    case BK_OAM_CONFIG: {
        if (data == nullptr || data_size != kOamConfigSize) {
            return rc::kBadArgument;
        }
        BKOAMConfig config{};
        std::memcpy(&config, data, sizeof config);
        WriteU32BE(body, 0, config.ulTotalPatterns);
        body[4] = config.ucCRC8ErrorEnable;
        body[5] = config.ucOAMEnable;
        std::memcpy(body + 6, config.ucReserved, sizeof config.ucReserved);
        *body_length = kOamConfigSize;
        return 0;
    }
    case BK_OAM_PATTERN: {
        if (data == nullptr || data_size <= 0) {
            return rc::kBadArgument;
        }
        const int32_t length = std::min(data_size, kOamPatternLimit);
        std::memcpy(body, data, static_cast<size_t>(length));
        *body_length = length;
        return 0;
    }
    case BK_STREAM_SCHEDULE_INFO:
    case BK_STREAM_SCHEDULE_COUNT_INFO:
    case BK_OAM_COUNTER_INFO:
    case BK_OAM_RATE_INFO:
    case BK_PORT_TRANSMIT_INFO:
        return 0;
    default:
        return ProcessorLanCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                       iType2, iType3, iType4);
    }
}

int32_t ProcessorLanCardDriverD::DecodeStructure(int32_t reply_length, void* record,
                                                 const uint8_t* reply, int32_t record_size,
                                                 int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    auto* out = static_cast<uint8_t*>(record);
    switch (iType1) {
    case L3_CAPTURE_PACKET_DATA_INFO: {
        if (record == nullptr || record_size != 2050 || (reply == nullptr && reply_length > 0)) {
            return rc::kBadArgument;
        }
        const int32_t n = std::clamp(reply_length, 0, kCaptureData);
        const auto length = static_cast<uint16_t>(n);
        std::memcpy(out, &length, sizeof length);
        std::memset(out + 2, 0, kCaptureData);
        if (n > 0) {
            std::memcpy(out + 2, reply, static_cast<size_t>(n));
        }
        return n + 2;
    }
    case BK_CAPTURE_DATA_INFO: {
        if (reply_length <= 0) {
            return 0;
        }
        if (record == nullptr || reply == nullptr || record_size != 2080) {
            return rc::kBadArgument;
        }
        const int32_t n = std::min(reply_length, kCaptureData);
        SetHostWord(out, kCaptureLengthOffset, static_cast<uint32_t>(n));
        std::memset(out + kCaptureDataOffset, 0, kCaptureData);
        std::memcpy(out + kCaptureDataOffset, reply, static_cast<size_t>(n));
        return n;
    }
    case BK_STREAM_SCHEDULE_INFO: {
        if (reply == nullptr || reply_length < 4 || record == nullptr || record_size <= 0) {
            return rc::kBadArgument;
        }
        const auto count = static_cast<int32_t>(ReadU32BE(reply, 0));
        if (count < 0 || count > MAX_SCHED_ENTRIES || 4 * count > record_size ||
            reply_length < 4 + 4 * count) {
            return rc::kBadArgument;
        }
        for (int32_t i = 0; i < count; ++i) {
            BKStreamScheduleEntry entry{ReadU16BE(reply, 4 + 4 * i),
                                        static_cast<uint16_t>(ReadU16BE(reply, 6 + 4 * i) + 1)};
            std::memcpy(out + 4 * i, &entry, sizeof entry);
        }
        return 4 * count;
    }
    case BK_STREAM_SCHEDULE_COUNT_INFO:
        if (record == nullptr || record_size != 4 || reply == nullptr || reply_length < 4) {
            return rc::kBadArgument;
        }
        SetHostWord(out, 0, ReadU32BE(reply, 0));
        return 4;
    case BK_OAM_COUNTER_INFO:
    case BK_OAM_RATE_INFO: {
        const int32_t size = iType1 == BK_OAM_COUNTER_INFO ? 56 : 28;
        if (record == nullptr || record_size != size) {
            return rc::kBadArgument;
        }
        return DecodeWords(reply_length, record, reply, size);
    }
    case BK_PORT_TRANSMIT_INFO: {
        if (record == nullptr || record_size != kPortTransmitSize || reply == nullptr ||
            reply_length < kPortTransmitWire) {
            return rc::kBadArgument;
        }
        BKPortTransmit transmit{};
        transmit.ucTransmitMode = reply[0];
        transmit.ucScheduleMode = reply[1];
        transmit.ulInterFrameGap = GapFromCardUnits(ReadU32BE(reply, 4));
        transmit.ulInterBurstGap = GapFromCardUnits(ReadU32BE(reply, 8));
        transmit.ulBurstCount = ReadU32BE(reply, 12);
        transmit.ulMultiBurstCount = ReadU32BE(reply, 16);
        transmit.ucRandomGapEnable = reply[20];
        transmit.ulRandomSeed = ReadU32BE(reply, 24);
        transmit.ulMinRandomGap = GapFromCardUnits(ReadU32BE(reply, 28));
        transmit.ulMaxRandomGap = GapFromCardUnits(ReadU32BE(reply, 32));
        transmit.ulMinRandomLength = ReadU32BE(reply, 36);
        transmit.ulMaxRandomLength = ReadU32BE(reply, 40);
        transmit.ucJumboFrameCountEnable = reply[44];
        transmit.ucIncrementEnable = reply[45];
        transmit.uiMinIncrementLength = ReadU16BE(reply, 46);
        transmit.uiMaxIncrementLength = ReadU16BE(reply, 48);
        std::memcpy(out, &transmit, sizeof transmit);
        return kPortTransmitSize;
    }
    default:
        return ProcessorLanCardDriver::DecodeStructure(reply_length, record, reply, record_size,
                                                       iType1, iType2, iType3, iType4);
    }
}

} // namespace qvtbx
