#include "cards/lan/lan_card_driver_b.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/raised_reply_timeout.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>

namespace qvtbx {

using namespace lan;

namespace {

struct Range {
    uint16_t first;
    uint16_t last;
};

constexpr Range kLanITypes[] = {
    {0x0500, 0x0500}, {0x0502, 0x0502}, {0x0506, 0x0506}, {0x0508, 0x0508}, {0x050B, 0x050B},
    {0x5000, 0x5002}, {0x5004, 0x5006}, {0x5008, 0x5009}, {0x5010, 0x5016}, {0x5020, 0x5021},
    {0x99EA, 0x99EA}, {0xD000, 0xD000}, {0xD002, 0xD002},
};
constexpr Range kMessageITypes[] = {
    {0x0060, 0x0060}, {0x0063, 0x0063}, {0x0702, 0x0702}, {0x070C, 0x070C}, {0x0720, 0x0720},
    {0x0724, 0x0724}, {0x1000, 0x1005}, {0x1007, 0x1009}, {0x1010, 0x1015}, {0x1018, 0x1019},
    {0x1020, 0x1020}, {0x1028, 0x1029}, {0x1030, 0x1035}, {0x1038, 0x1038}, {0x1050, 0x1057},
    {0x1059, 0x1059}, {0x1060, 0x106A}, {0x106C, 0x106C}, {0x1075, 0x1075}, {0x1080, 0x108D},
    {0x10C0, 0x10C2}, {0x1500, 0x1500}, {0x1510, 0x1510}, {0x1519, 0x1519}, {0x1700, 0x1704},
    {0x1800, 0x1801}, {0x1803, 0x1804}, {0x1806, 0x1806}, {0x2004, 0x2005}, {0x2015, 0x2016},
    {0x3000, 0x3000}, {0x3002, 0x300A}, {0x3010, 0x3011}, {0x3020, 0x3029}, {0x3200, 0x3203},
    {0x3205, 0x3207}, {0x3209, 0x3209}, {0x3210, 0x3211}, {0x3213, 0x3213}, {0x3252, 0x3252},
    {0x4000, 0x4000}, {0x7001, 0x700A}, {0x700C, 0x7013}, {0x7015, 0x701A}, {0x7020, 0x7029},
    {0x7030, 0x7030}, {0x7032, 0x7033}, {0x7041, 0x7043}, {0x7050, 0x7059}, {0x7060, 0x7061},
    {0x709A, 0x709D}, {0x7100, 0x7103}, {0x8700, 0x8706}, {0x8709, 0x870C}, {0x870E, 0x870F},
    {0x999B, 0x999B}, {0x99A1, 0x99A2}, {0x99A6, 0x99A7}, {0x99B4, 0x99B6}, {0x99C1, 0x99C3},
    {0x99C6, 0x99C7}, {0x99CD, 0x99D3}, {0x99E3, 0x99E3}, {0x99ED, 0x99ED}, {0x9A23, 0x9A23},
};
constexpr Range kProcessorITypes[] = {
    {0x1039, 0x1039}, {0x1072, 0x1073}, {0x10A0, 0x10A8}, {0x10B0, 0x10B8},
    {0x5207, 0x5207}, {0x99D7, 0x99DD}, {0x99EE, 0x99F7}, {0x99F9, 0x99FF},
    {0x9A02, 0x9A02}, {0x9A1D, 0x9A1F}, {0x9A22, 0x9A22},
};
constexpr Range kOwnITypes[] = {
    {0x2002, 0x2002}, {0x2010, 0x2012}, {0x2014, 0x2014}, {0x3204, 0x3204}, {0x3212, 0x3212},
    {0x5019, 0x5019}, {0x5201, 0x5206}, {0x5208, 0x5208}, {0x5214, 0x5214}, {0x5217, 0x5217},
    {0x7104, 0x7105}, {0x99C0, 0x99C0}, {0x99E6, 0x99E6},
};

template <size_t N> bool InRanges(const Range (&ranges)[N], int32_t iType) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [iType](const Range& r) { return iType >= r.first && iType <= r.last; });
}

constexpr uint16_t kStreamRecordIType = 0x99C0;

// Messages of the structures this driver sends itself.
struct OwnMessage {
    uint16_t iType;
    uint16_t code;
};
constexpr OwnMessage kOwnMessages[] = {
    {L3_CAPTURE_PACKET_DATA_INFO, 0x1055},
    {L3_CAPTURE_OFF_TYPE, 0x1050},
    {BK_HIST_LATENCY_DISTRIBUTION, 0x0783},
    {BK_HIST_V2_LATENCY_DISTRIBUTION, 0x0783},
    {ETH_EXTENDED_COUNTER_INFO, 0x0613},
    {PPP_CONFIG, 0x7001},
    {PPP_SET_CTRL, 0x7006},
    {PPP_STATS_INFO, 0x7003},
    {PPP_STATUS_INFO, 0x7005},
    {PPP_PARAMS_COPY, 0x7007},
    {PPP_PARAMS_FILL, 0x7009},
    {PPP_PARAMS_MODIFY, 0x7008},
    {PPP_CONFIG_INFO, 0x7002},
    {PPP_STATUS_SEARCH_INFO, 0x700A},
    {PPP_STATS_RESET, 0x7004},
    {L3_STREAM_TRANSMIT_MODE, 0x0705},
    {L3_STREAM_TRANSMIT_MODE_INFO, 0x0706},
    {kStreamRecordIType, 0x0748},
    {BK_COUNTER_INFO, kCountersLong},
};

// Message codes this card changes by its firmware word.
constexpr uint32_t kLongCountersFirmware = 11001600;
constexpr uint32_t kNewMessagesFirmware = 13001401;

uint32_t Word(const void* record, int32_t index) {
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 4 * index, 4);
    return value;
}

// Record word and reply word pairs of the extended counters and of the counter information.
struct WordMove {
    int8_t record;
    int8_t reply;
};
constexpr WordMove kExtendedMoves[] = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 7},
    {7, 6},   {8, 8},   {9, 9},   {10, 11}, {11, 10}, {12, 12}, {13, 13},
    {14, 16}, {15, 17}, {16, 20}, {17, 21}, {18, 18}, {19, 19}, {20, 22},
    {21, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29},
};
constexpr WordMove kCounterInfoMoves[] = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 20},  {5, 21},  {6, 4},   {7, 5},   {8, 6},
    {9, 7},   {10, 8},  {11, 9},  {12, 10}, {13, 11}, {14, 12}, {15, 13}, {16, 14}, {17, 15},
    {18, 16}, {19, 17}, {20, 24}, {21, 25}, {22, 18}, {23, 19}, {24, 22}, {25, 23},
};

// Moves the words the reply holds; the record's other words stay.
template <size_t N>
void MoveWords(const WordMove (&moves)[N], uint8_t* record, const uint8_t* reply,
               int32_t reply_length) {
    for (const WordMove& move : moves) {
        if (4 * move.reply + 4 <= reply_length) {
            SetRecordWord(record, 4 * move.record, ReadU32BE(reply, 4 * move.reply));
        }
    }
}

// PPP_CONFIG_INFO: one 252-byte session record per 252 reply bytes, no more than the caller's
// record holds.
int32_t DecodePppConfigs(uint8_t* record, int32_t record_size, const uint8_t* reply,
                         int32_t length) {
    constexpr int32_t kSize = sizeof(PPPParamCfg);
    constexpr int32_t kSessionFields = 16, kShift = 8;
    if (length % kSize != 0) {
        return rc::kBadArgument;
    }
    const RecordLayout* layout = LayoutOf("PPPParamCfg");
    const int32_t count = std::min(length / kSize, record_size / kSize);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* r = record + kSize * i;
        const uint8_t* w = reply + kSize * i;
        SetRecordWord(r, 12, ReadU32BE(w, 0)); // ulpppInstance
        SetRecordWord(r, 8, ReadU32BE(w, 4));  // ulpppCount
        FieldsFromWire(*layout, r, w, kSessionFields, kSize, kShift);
    }
    return kSize * count;
}

} // namespace

LanCardDriverB::LanCardDriverB(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : LanCardDriver(hub, slot, link, model_code),
      message_(new (std::nothrow) MessageCardDriver(hub, slot, link, model_code)),
      processor_(new (std::nothrow) CardProcessorDriver(hub, slot, link, model_code)) {
    if (message_ == nullptr || processor_ == nullptr) {
        SetStatus(rc::kCardUnusable);
    }
    // The PPP structures of the card's own path and of its processor (PPP_PARAMS_MODIFY).
    SetPppEnabled(1);
    if (processor_ != nullptr) {
        processor_->SetPppEnabled(1);
    }
}

LanCardDriverB::~LanCardDriverB() = default;

int32_t LanCardDriverB::RouteIType(int32_t iType, int32_t, int32_t, int32_t) {
    if (InRanges(kLanITypes, iType)) {
        return kLan;
    }
    if (InRanges(kMessageITypes, iType)) {
        return kMessage;
    }
    if (InRanges(kProcessorITypes, iType)) {
        return kProcessor;
    }
    return InRanges(kOwnITypes, iType) ? kOwn : kNone;
}

int32_t LanCardDriverB::SendOwn(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                void* data, int32_t size, void* reply, int32_t reply_size,
                                int32_t port) {
    return SendStructureMessage(iType, iType2, iType3, iType4, data, size, reply, reply_size, port);
}

int32_t LanCardDriverB::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* data, int32_t size, int32_t port) {
    switch (RouteIType(iType1, iType2, iType3, iType4)) {
    case kLan:
        if (iType1 == ETH_TRANSMIT && message_ != nullptr && data != nullptr && size >= 2188) {
            message_->SetJumboFrames(static_cast<const ETHTransmit*>(data)->ucJumboFrameEnable);
        }
        return LanCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    case kMessage: {
        if (message_ == nullptr) {
            return rc::kCardUnusable;
        }
        const RaisedReplyTimeout raised(iType1 == BK_IGMPV3_GROUP_CONFIG ? GetLink() : nullptr,
                                        60000);
        return message_->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    case kProcessor:
        return processor_ != nullptr
                   ? processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port)
                   : rc::kCardUnusable;
    case kOwn:
        return SendOwn(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t LanCardDriverB::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port) {
    current_port_ = port;
    switch (RouteIType(iType1, iType2, iType3, iType4)) {
    case kLan:
        if (iType1 == FST_CAPTURE_INFO) {
            if (size <= 11 || record == nullptr || (iType2 == 0 && iType3 == 0)) {
                return rc::kBadArgument;
            }
            return ReadCaptureIndexB(iType2, iType3, record, size, port);
        }
        return LanCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    case kMessage:
        if (message_ == nullptr) {
            return rc::kCardUnusable;
        }
        if (iType1 == L3_STREAM_128_INFO) {
            const int32_t on_processor = IsStreamOnProcessor(iType2, port);
            if (on_processor < 0) {
                return on_processor;
            }
            CardDriver* driver =
                on_processor != 0 ? static_cast<CardDriver*>(processor_.get()) : message_.get();
            return driver != nullptr
                       ? driver->GetStructure(iType1, iType2, iType3, iType4, record, size, port)
                       : rc::kCardUnusable;
        }
        if (iType1 == BK_CAPTURE_COUNT_INFO || iType1 == 0x99A1) {
            const int32_t stopped = message_->SetCommand(L3_CAPTURE_STOP, 0, 0, 0, nullptr, port);
            if (stopped < 0) {
                return stopped;
            }
            WaitPumping(800);
        }
        return message_->GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    case kProcessor:
        return processor_ != nullptr
                   ? processor_->GetStructure(iType1, iType2, iType3, iType4, record, size, port)
                   : rc::kCardUnusable;
    case kOwn:
        return SendOwn(iType1, iType2, iType3, iType4,
                       iType1 == PPP_STATUS_SEARCH_INFO ? record : nullptr,
                       iType1 == PPP_STATUS_SEARCH_INFO ? size : 0, record, size, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t LanCardDriverB::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                   void* data, int32_t port) {
    switch (RouteIType(iType1, iType2, iType3, iType4)) {
    case kLan:
        if (iType1 == ETH_RESET_PORT) {
            return iType2 >= 0 && iType2 <= RESET_PARTIAL ? ResetPortTyped(iType2, port)
                                                          : rc::kBadArgument;
        }
        return LanCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    case kMessage: {
        if (message_ == nullptr) {
            return rc::kCardUnusable;
        }
        const int32_t at_least = iType1 == L3_DHCP_GET_ADDRESS_ALL ? 180000
                                 : iType1 == BK_IGMPV3_LEAVE_ALL   ? 60000
                                                                   : 0;
        const RaisedReplyTimeout raised(at_least > 0 ? GetLink() : nullptr, at_least);
        return message_->SetCommand(iType1, iType2, iType3, iType4, data, port);
    }
    case kOwn:
        return CaptureCommand(iType1, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t LanCardDriverB::CaptureCommand(int32_t iType, int32_t port) {
    struct Capture {
        int32_t iType;
        uint32_t events;
    };
    constexpr Capture kCaptures[] = {
        {L3_CAPTURE_ALL_TYPE, 0xFFFFFFFFu},
        {L3_CAPTURE_BAD_TYPE, 551},
        {L3_CAPTURE_TRIGGERS_TYPE, 64},
    };
    // Stopping and starting a capture takes the message driver.
    if (message_ == nullptr) {
        return rc::kCardUnusable;
    }
    if (iType == L3_CAPTURE_OFF_TYPE) {
        const int32_t stopped = message_->SetCommand(L3_CAPTURE_STOP, 0, 0, 0, nullptr, port);
        return stopped < 0 ? stopped : SendOwn(iType, 0, 0, 0, nullptr, 0, nullptr, 0, port);
    }
    for (const Capture& capture : kCaptures) {
        if (capture.iType == iType) {
            Layer3CaptureSetup setup{};
            setup.ulCaptureEvents = capture.events;
            const int32_t set =
                message_->SetStructure(L3_CAPTURE_SETUP, 0, 0, 0, &setup, sizeof setup, port);
            return set < 0 ? set : message_->SetCommand(L3_CAPTURE_START, 0, 0, 0, nullptr, port);
        }
    }
    return SendOwn(iType, 0, 0, 0, nullptr, 0, nullptr, 0, port);
}

int32_t LanCardDriverB::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4) {
    switch (RouteIType(iType1, iType2, iType3, iType4)) {
    case kLan:
        return LanCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
    case kMessage:
        return message_ != nullptr ? message_->GetStructureSize(iType1, iType2, iType3, iType4) : 0;
    case kOwn:
        return iType1 == L3_STREAM_TRANSMIT_MODE ? 16 : GetPppStructureSize(iType1);
    default:
        return 0;
    }
}

int32_t LanCardDriverB::MapITypeToMessage(int32_t iType1, int32_t, int32_t, int32_t,
                                          uint16_t* code) {
    for (const OwnMessage& own : kOwnMessages) {
        if (own.iType == iType1) {
            *code = own.code;
            return 0;
        }
    }
    return rc::kUnsupported;
}

int32_t LanCardDriverB::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                        int32_t data_size, int32_t iType1, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    *body_length = 0;
    switch (iType1) {
    case L3_CAPTURE_PACKET_DATA_INFO:
    case kStreamRecordIType:
        *body_length = 4;
        WriteU32BE(body, 0, static_cast<uint32_t>(iType2));
        return 0;
    case L3_CAPTURE_OFF_TYPE:
    case ETH_EXTENDED_COUNTER_INFO:
    case L3_STREAM_TRANSMIT_MODE_INFO:
    case BK_COUNTER_INFO:
        return 0;
    case BK_HIST_LATENCY_DISTRIBUTION:
    case BK_HIST_V2_LATENCY_DISTRIBUTION: {
        const bool halves = iType1 == BK_HIST_LATENCY_DISTRIBUTION;
        if (data == nullptr || data_size < (halves ? 32 : 64)) {
            return rc::kBadArgument;
        }
        WriteU32BE(body, 0, 4);
        for (int32_t i = 0; i < 16; ++i) {
            WriteU32BE(body, 4 + 4 * i,
                       halves ? RecordHalf(static_cast<const uint8_t*>(data), 2 * i)
                              : Word(data, i));
        }
        *body_length = 68;
        return 0;
    }
    case PPP_STATS_INFO:
    case PPP_STATUS_INFO:
    case PPP_CONFIG_INFO:
        WriteU32BE(body, 0, static_cast<uint32_t>(iType2));
        WriteU32BE(body, 4, static_cast<uint32_t>(iType3));
        *body_length = 8;
        return 0;
    case L3_STREAM_TRANSMIT_MODE:
        if (data == nullptr || data_size < 16) {
            return rc::kBadArgument;
        }
        WordsToWire(body, 0, static_cast<const uint8_t*>(data), 0, 4);
        *body_length = 16;
        return 0;
    case ETH_LINK_INIT:
    case ETH_LINK_VERIFY:
        return EthernetCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                   iType2, iType3, iType4);
    default:
        break;
    }
    if (FindPppIType(iType1) != nullptr) {
        const int32_t length =
            EncodePppStructure(body, data, data_size, iType1, iType2, iType3, iType4);
        if (length < 0) {
            return length;
        }
        *body_length = length;
        return 0;
    }
    return rc::kUnsupported;
}

int32_t LanCardDriverB::DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                        int32_t record_size, int32_t iType1, int32_t, int32_t,
                                        int32_t) {
    if (reply == nullptr || record == nullptr) {
        return rc::kBadArgument;
    }
    auto* out = static_cast<uint8_t*>(record);
    switch (iType1) {
    case L3_CAPTURE_PACKET_DATA_INFO: {
        constexpr int32_t kDataAt = 20;
        if (reply_length < kDataAt || record_size < 2) {
            return rc::kBadArgument;
        }
        // No more bytes than the reply carries and the caller's record holds.
        const int32_t count = std::min({static_cast<int32_t>(ReadU16BE(reply, 6)), 2048,
                                        reply_length - kDataAt, record_size - 2});
        SetRecordHalf(out, 0, static_cast<uint16_t>(count));
        std::memcpy(out + 2, reply + kDataAt, static_cast<size_t>(count));
        return count + 2;
    }
    case ETH_EXTENDED_COUNTER_INFO:
        if (reply_length < 56 || record_size < 128) {
            return rc::kBadArgument;
        }
        std::memset(out, 0, 128);
        MoveWords(kExtendedMoves, out, reply, reply_length);
        AddExtendedCounterWords(out);
        return 128;
    case PPP_STATS_INFO:
        if (reply_length < 4 || record_size < 204) {
            return rc::kBadArgument;
        }
        WordsFromWire(out, 0, reply, 0, 1);
        WordsFromWire(out, 12, reply, 4, std::min(50, reply_length / 4 - 1));
        return 204;
    case PPP_STATUS_INFO:
    case PPP_STATUS_SEARCH_INFO:
        return DecodePppStructure(reply_length, record, reply, record_size, iType1);
    case PPP_CONFIG_INFO:
        return DecodePppConfigs(out, record_size, reply, reply_length);
    case L3_STREAM_TRANSMIT_MODE_INFO:
        if (reply_length < 16 || record_size < 16) {
            return rc::kBadArgument;
        }
        WordsFromWire(out, 0, reply, 0, 4);
        return 16;
    case kStreamRecordIType:
        if (reply_length < 20 || record_size < 20) {
            return rc::kBadArgument;
        }
        WordsFromWire(out, 4, reply, 4, 1);
        std::memcpy(out + 8, reply + 8, 12);
        return 20;
    case BK_COUNTER_INFO:
        if (reply_length < 80 || record_size < 404) {
            return rc::kBadArgument;
        }
        MoveWords(kCounterInfoMoves, out, reply, reply_length);
        return 404;
    default:
        return rc::kUnsupported;
    }
}

int32_t LanCardDriverB::RemapMessage(uint16_t* code, uint8_t* sub_address) {
    const uint32_t firmware = FirmwareWord();
    switch (*code) {
    case kCountersB:
    case kRatesB:
        *code = *code == kCountersB ? kCounters : kRates;
        *sub_address = firmware > kLongCountersFirmware ? 1 : 0;
        return 0;
    case 0x073F:
    case 0x0740:
        if (firmware < kNewMessagesFirmware) {
            return -1002;
        }
        *code = *code == 0x073F ? 0x0717 : 0x0718;
        *sub_address = 1;
        return 0;
    case kCountersLong:
    case kRatesLong:
        *code = *code == kCountersLong ? kCounters : kRates;
        *sub_address = firmware >= kNewMessagesFirmware ? 1 : 0;
        return 0;
    default:
        return 0;
    }
}

int32_t LanCardDriverB::EncodeMessage(uint16_t code, const void* record, int32_t record_length,
                                      uint8_t* body, int32_t body_size) {
    if (code == kHistogramMode || code == kCaptureIndexB) {
        const int32_t length = code == kHistogramMode ? 4 : 8;
        if (record == nullptr || record_length < length || body_size < length) {
            return rc::kBadArgument;
        }
        WordsToWire(body, 0, static_cast<const uint8_t*>(record), 0, length / 4);
        return length;
    }
    return LanCardDriver::EncodeMessage(code, record, record_length, body, body_size);
}

int32_t LanCardDriverB::DecodeMessage(uint16_t code, uint8_t sub_address, const uint8_t* body,
                                      int32_t body_length, void* record, int32_t record_size) {
    if (code != kCaptureIndexB) {
        return LanCardDriver::DecodeMessage(code, sub_address, body, body_length, record,
                                            record_size);
    }
    // An 8-byte head, then 20 bytes a frame, into 16-byte index entries.
    constexpr int32_t kHead = 8, kFrame = 20, kEntry = sizeof(CaptureIndexEntry);
    if (body == nullptr || record == nullptr || record_size < kMaxCaptureFrames * kEntry) {
        return rc::kBadArgument;
    }
    const int32_t count =
        std::clamp((body_length - kHead) / kFrame, 0, static_cast<int32_t>(kMaxCaptureFrames));
    auto* entries = static_cast<CaptureIndexEntry*>(record);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* frame = body + kHead + kFrame * i;
        entries[i] = CaptureIndexEntry{ReadU32BE(frame, 0), ReadU32BE(frame, 4),
                                       ReadU32BE(frame, 16), ReadU32BE(frame, 12)};
    }
    return count * kEntry;
}

int32_t LanCardDriverB::ReadCaptureIndexB(int32_t first, int32_t count, void* record, int32_t size,
                                          int32_t port) {
    const int32_t frames = std::clamp(std::min(count, size / 12), 0, kMaxCaptureFrames);
    const CaptureIndexRequest request{static_cast<uint32_t>(first), static_cast<uint32_t>(frames)};
    std::array<CaptureIndexEntry, kMaxCaptureFrames> entries{};
    const int32_t result =
        Transact(kCaptureIndexB, port, &request, sizeof request, entries.data(), sizeof entries);
    if (result >= 0) {
        DecodeCaptureInfo(
            static_cast<uint8_t*>(record), entries.data(),
            std::min(frames, result / static_cast<int32_t>(sizeof(CaptureIndexEntry))));
    }
    return result;
}

int32_t LanCardDriverB::DecodeCaptureInfo(uint8_t* entries, const CaptureIndexEntry* reply,
                                          int32_t count) {
    struct Bit {
        uint32_t card;
        uint8_t library;
    };
    constexpr Bit kBits[] = {{0x8, FST_CAPTURE_STATUS_CRC},
                             {0x4, FST_CAPTURE_STATUS_UNDERSIZE},
                             {0x200, 0x80},
                             {0x400, FST_CAPTURE_STATUS_OVERSIZE},
                             {0x100, FST_CAPTURE_STATUS_ALIGNMENT}};
    for (int32_t i = 0; i < count; ++i) {
        uint8_t status = 0;
        for (const Bit& bit : kBits) {
            if ((reply[i].status & bit.card) != 0) {
                status = static_cast<uint8_t>(status | bit.library);
            }
        }
        FillCaptureInfoEntry(entries + 12 * i, reply[i], status);
    }
    return 0;
}

int32_t LanCardDriverB::GetEnhancedCounters(uint32_t* record, int32_t length, int32_t port) {
    constexpr int32_t kFirstValues = 4, kSecondValues = 36, kZero = -1;
    constexpr int32_t kCountOfBit[] = {1, 21, kZero, 3, 5, 15, 13, 11, 7, 9, 17};
    constexpr int32_t kRateOfBit[] = {0, 9, kZero, 1, 2, 7, 6, 5, 3, 4, 8};
    constexpr int32_t kLayer3OfBit[] = {kZero, kZero, kZero, kZero, 19, 15, 14, 8,
                                        6,     7,     10,    12,    13, 17, 5};
    if (record == nullptr || length != 272 || (record[2] == 0 && record[3] == 0)) {
        return rc::kBadArgument;
    }
    record[1] = 3;
    const uint32_t first = record[2], second = record[3];
    if (first != 0) {
        if (record[0] > 1) {
            return rc::kBadArgument;
        }
        const bool rates = record[0] == 1;
        uint32_t words[kLongCounterWords] = {};
        const int32_t result =
            Transact(rates ? kRatesB : kCountersB, port, nullptr, 0, words, sizeof words);
        if (result < 0) {
            return result;
        }
        const int32_t* table = rates ? kRateOfBit : kCountOfBit;
        for (int32_t bit = 0; bit < 11; ++bit) {
            if ((first >> bit & 1) != 0) {
                record[kFirstValues + bit] = table[bit] == kZero ? 0 : words[table[bit]];
            }
        }
        if ((first >> 11) != 0) {
            return rc::kBadArgument;
        }
    }
    if (second != 0) {
        if (message_ == nullptr) {
            return rc::kCardUnusable;
        }
        uint32_t layer3[24] = {};
        const int32_t result =
            message_->GetStructure(L3_READ_COUNTERS, 0, 0, 0, layer3, sizeof layer3, port);
        if (result < 0) {
            return result;
        }
        for (int32_t bit = 0; bit < 15; ++bit) {
            if ((second >> bit & 1) != 0) {
                record[kSecondValues + bit] =
                    kLayer3OfBit[bit] == kZero ? 0 : layer3[kLayer3OfBit[bit]];
            }
        }
        if ((second >> 15) != 0) {
            return rc::kBadArgument;
        }
    }
    return 0;
}

int32_t LanCardDriverB::AddExtendedCounterWords(uint8_t* record) {
    uint32_t counts[kLongCounterWords] = {};
    int32_t result = Transact(kCountersLong, current_port_, nullptr, 0, counts, sizeof counts);
    if (result < 0) {
        return result;
    }
    const std::pair<int32_t, int32_t> count_words[] = {{20, 24}, {21, 25}, {22, 22}, {23, 23}};
    for (const auto& [to, from] : count_words) {
        SetRecordWord(record, 4 * to, counts[from]);
    }
    uint32_t rates[kLongRateWords] = {};
    result = Transact(kRatesLong, current_port_, nullptr, 0, rates, sizeof rates);
    if (result < 0) {
        return result;
    }
    SetRecordWord(record, 4 * 30, rates[0]);
    SetRecordWord(record, 4 * 31, rates[11]);
    return 0;
}

int32_t LanCardDriverB::ResetCaptureParams(int32_t port) {
    return SetCommand(L3_CAPTURE_OFF_TYPE, 0, 0, 0, nullptr, port);
}

int32_t LanCardDriverB::IsStreamOnProcessor(int32_t stream, int32_t port) {
    uint32_t record[5] = {};
    const int32_t result =
        GetStructure(kStreamRecordIType, stream, 0, 0, record, sizeof record, port);
    if (result < 0) {
        return result;
    }
    return record[1] != 0 ? 1 : 0;
}

void LanCardDriverB::WaitPumping(int32_t milliseconds) {
    constexpr int32_t kStep = 50;
    LinkClock& clock = GetLinkClock();
    std::mutex mutex;
    std::condition_variable never;
    const int64_t start = clock.NowMs();
    while (clock.NowMs() - start < milliseconds) {
        {
            std::unique_lock lock(mutex);
            clock.WaitCondition(never, lock, kStep);
        }
        // A window event must not call into the library while a call is inside it.
        if (!GetLink()->Session().CallInside()) {
            RunMessagePump();
        }
    }
}

int32_t LanCardDriverB::ResetPortTyped(int32_t type, int32_t port) {
    LanPortRecord* record = PortRecord(port);
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (message_ == nullptr) {
        return rc::kCardUnusable;
    }
    if (type != 0) {
        record->ResetSettings(type);
    }
    const uint32_t zero = 0;
    int32_t result = Transact(kHistogramMode, port, &zero, sizeof zero, nullptr, 0);
    const auto steps = {
        +[](LanCardDriverB& card, int32_t p) {
            return card.message_->SetCommand(BK_HIST_START, 0, 0, 0, nullptr, p);
        },
        +[](LanCardDriverB& card, int32_t p) { return card.ResetCaptureParams(p); },
        +[](LanCardDriverB& card, int32_t p) {
            return card.Transact(kClearCounters, p, nullptr, 0, nullptr, 0);
        },
        +[](LanCardDriverB& card, int32_t p) {
            return card.Transact(kClearStreams, p, nullptr, 0, nullptr, 0);
        },
    };
    for (auto step : steps) {
        if (result < 0) {
            return result;
        }
        result = step(*this, port);
    }
    if (result < 0) {
        return result;
    }
    if (type == RESET_FULL) {
        result = SendShadow(ETH_TRANSMIT, port);
        ETHMII mii{0, 0, 0x2100};
        if (result >= 0) {
            result = SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port);
        }
    } else {
        ETHMII mii{};
        result = ReadPhyControl(&mii, port);
        if (result >= 0) {
            record->UpdateFromMii(mii);
            result = SendShadow(ETH_TRANSMIT, port);
        }
    }
    constexpr int32_t kShadows[] = {ETH_FILL_PATTERN, ETH_LATENCY,     ETH_TRIGGER,
                                    FST_ALTERNATE_TX, FST_CONTROL_AUX, FST_VLAN};
    for (int32_t shadow : kShadows) {
        if (result < 0) {
            return result;
        }
        result = SendShadow(shadow, port);
    }
    return result;
}

int32_t LanCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                        void* third) {
    if (message_ == nullptr &&
        (code == kHtLayer3SetAddress || code == kHtLayer3GetAddress || code == kHtResetPort)) {
        return rc::kCardUnusable;
    }
    switch (code) {
    case kHtLayer3SetAddress:
    case kHtLayer3GetAddress:
        return message_->HandleHTCommand(port, code, first, second, third);
    case kHtCollision:
        // The card takes no collision settings: refused now rather than failing a later
        // commit after the transmit settings went out.
        return rc::kUnsupported;
    case kHtResetPort: {
        int32_t result = message_->HandleHTCommand(port, code, first, second, third);
        const uint32_t zero = 0;
        if (result >= 0) {
            result = Transact(kHistogramMode, port, &zero, sizeof zero, nullptr, 0);
        }
        if (result >= 0) {
            result = message_->SetCommand(BK_HIST_START, 0, 0, 0, nullptr, port);
        }
        if (result >= 0) {
            result = ResetCaptureParams(port);
        }
        if (result >= 0) {
            result = LanCardDriver::HandleHTCommand(port, code, first, second, third);
        }
        if (result >= 0) {
            result = Transact(kHistogramReset, port, nullptr, 0, nullptr, 0);
        }
        if (result < 0) {
            return result;
        }
        PortRecord(port)->protocolChanged = 0;
        PortRecord(port)->rsmiiChanged = 0;
        return 0;
    }
    default:
        return LanCardDriver::HandleHTCommand(port, code, first, second, third);
    }
}

} // namespace qvtbx
