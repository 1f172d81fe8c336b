#include "cards/gigabit/gigabit_message_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/message/message_card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace qvtbx {
namespace {

struct Range {
    int32_t first, last;
};

constexpr bool InRanges(const Range* begin, const Range* end, int32_t iType) {
    return std::any_of(begin, end,
                       [iType](const Range& r) { return iType >= r.first && iType <= r.last; });
}

// The gigabit structures of the card.
constexpr Range kGigabitRanges[] = {
    {GIG_STRUC_CAP_INFO, GIG_STRUC_IMAGE_VERSIONS},
    {GIG_STRUC_LED, GIG_STRUC_LED},
    {GIG_STRUC_CAPTURE_SETUP_READBACK, GIG_STRUC_UPLOAD_ERROR_LOG},
    {BK_TRIGGER_CONFIG, BK_TRIGGER_CONFIG},
};

// What the owned message card driver carries: streams and their modifications, histograms,
// capture, layer-3 addresses and ARP, counters, IGMP and TCP.
constexpr Range kMessageRanges[] = {
    {TCP_URL_ADD, TCP_URL_ADD},
    {0x0210, 0x0210},
    {0x0613, 0x0613}, // L3_READ_COUNTERS
    {0x0620, 0x0620},
    {0x06B0, 0x06B0},
    {BK_STREAM_EXTENSION_INFO, BK_STREAM_EXTENSION_INFO},
    {0x0724, 0x0724},
    {L3_WRITE_STREAM_BG, L3_READ_STREAM_BG},
    {0x1000, 0x1005},
    {0x1007, 0x1009},
    {0x1010, 0x1015},
    {0x1018, 0x1019},
    {0x1020, 0x1020},
    {0x1028, 0x1029},
    {0x1030, 0x1035},
    {0x1038, 0x1038},
    {0x1050, 0x1053},
    {0x1057, 0x1057}, // L3_CAPTURE_SETUP
    {0x1059, 0x1059},
    {0x1060, 0x1064},
    {0x1075, 0x1075}, // L3_STREAM_128_INFO
    {0x10C0, 0x10C2},
    {0x1500, 0x1500}, // BK_STREAM_COUNT_INFO
    {0x1510, 0x1510}, // L3_STREAM_INFO
    {0x1700, 0x1701}, // L3_TX_ADDRESS_INFO, L3_TX_ADDRESS
    {0x1800, 0x1801},
    {0x1803, 0x1806},
    {0x2002, 0x2002},
    {BK_CAPTURE_STATS_INFO, BK_CAPTURE_DATA_INFO},
    {0x2010, 0x2016},
    {0x3000, 0x3000},
    {0x3002, 0x3009},
    {0x3011, 0x3011},
    {0x3020, 0x3029},
    {0x3200, 0x3209},
    {0x3210, 0x3210},
    {0x3252, 0x3252},
    {0x4000, 0x4000}, // BK_START_ARPS
    {ETH_EXTENDED_COUNTER_INFO, ETH_EXTENDED_COUNTER_INFO},
    {L3_WRITE_DATA_CHECK, L3_READ_DATA_CHECK},
    {L2_READ_COUNTERS, L2_READ_RATES},
    {0x7015, 0x7019},
    {0x7022, 0x7028},
    {0x7041, 0x7043},
    {0x7050, 0x7054},
    {0x709A, 0x709D},
    {BK_CAPTURE_SETUP, BK_CAPTURE_SETUP},
    {0x99A1, BK_CAPTURE_COUNT_INFO}, // L3_CAPTURE_COUNT_INFO
    {BK_CAPTURE_STOP, BK_CAPTURE_START},
};

// HT commands the card does not offer. HTGetEnhancedCounters is among them: the card fills no
// enhanced counter record, and a success would leave the caller's record as it was.
constexpr int32_t kRefusedCommands[] = {
    kHtAlign,          kHtCollision,  kHtCollisionBackoffAggressiveness,
    kHtDribble,        kHtDuplexMode, kHtSetSpeed,
    kHtFindMiiAddress, kHtReadMii,    kHtSymbol,
    kHtWriteMii,       kHtEcho,       kHtGetEnhancedCounters,
};

// HT commands the gigabit family carries out on the port shadow.
constexpr int32_t kGigabitCommands[] = {
    kHtBurstCount,   kHtBurstGap,    kHtBurstGapAndScale,
    kHtClearPort,    kHtCrc,         kHtDataLength,
    kHtFillPattern,  kHtGap,         kHtGapAndScale,
    kHtGetCounters,  kHtLatency,     kHtMultiBurstCount,
    kHtTransmitMode, kHtTrigger,     kHtVfd,
    kHtBurst,        kHtVersionInfo, kHtVersionRecord,
};

// The code of the card's enhanced status read among the HT commands.
constexpr int32_t kHtStatusWord = 103;
constexpr uint16_t kVlanJoinMessage = 0x073F, kJoinMessage = 0x0717;
constexpr uint32_t kVlanJoinFirmware = 21000001;

template <size_t N> bool Listed(const int32_t (&codes)[N], int32_t code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

GigabitMessageCardDriver::GigabitMessageCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                                   int32_t model_code)
    : GigabitStreamCardDriver(hub, slot, link, model_code) {
    message_driver_.reset(new (std::nothrow) MessageCardDriver(hub, slot, link, model_code));
    if (message_driver_ == nullptr) {
        SetStatus(rc::kCardUnusable);
        return;
    }
    message_driver_->SetPppEnabled(0);
}

// The owned driver goes before the gigabit part.
GigabitMessageCardDriver::~GigabitMessageCardDriver() { message_driver_.reset(); }

int32_t GigabitMessageCardDriver::ClassifyIType(int32_t iType) const {
    if (iType == kGigabitStatusWord) {
        return kOwnGroup;
    }
    if (InRanges(std::begin(kGigabitRanges), std::end(kGigabitRanges), iType)) {
        return kGigabitGroup;
    }
    if (message_driver_ != nullptr &&
        InRanges(std::begin(kMessageRanges), std::end(kMessageRanges), iType)) {
        return kMessageGroup;
    }
    return kUnsupportedGroup;
}

int32_t GigabitMessageCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* data, int32_t size,
                                               int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size,
                                                     port);
    case kMessageGroup:
        return message_driver_->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* record, int32_t size,
                                               int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1)) {
    case kMessageGroup:
        return message_driver_->GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    case kOwnGroup:
        transfer_length_ = size;
        [[fallthrough]];
    case kGigabitGroup:
        return GigabitStreamCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size,
                                                     port);
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* data, int32_t port) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    case kMessageGroup:
        return message_driver_->SetCommand(iType1, iType2, iType3, iType4, data, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                   int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
    case kMessageGroup:
        return message_driver_->GetStructureSize(iType1, iType2, iType3, iType4);
    case kOwnGroup:
        return 4;
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                  const uint8_t* reply, int32_t record_size,
                                                  int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::DecodeStructure(reply_length, record, reply, record_size,
                                                        iType1, iType2, iType3, iType4);
    case kMessageGroup:
        return message_driver_->DecodeStructure(reply_length, record, reply, record_size, iType1,
                                                iType2, iType3, iType4);
    case kOwnGroup: {
        if (record == nullptr || record_size < 4 || reply == nullptr || reply_length < 4) {
            return rc::kBadArgument;
        }
        const uint32_t word = ReadU32BE(reply, 0);
        std::memcpy(record, &word, sizeof word);
        return 4;
    }
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                  const void* data, int32_t data_size,
                                                  int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                        iType2, iType3, iType4);
    case kMessageGroup:
        return message_driver_->EncodeStructure(body_length, body, data, data_size, iType1, iType2,
                                                iType3, iType4);
    case kOwnGroup:
        // The status word is asked for without a body.
        *body_length = 0;
        return 0;
    default:
        *body_length = rc::kUnsupported;
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                    int32_t iType4, uint16_t* message_code) {
    switch (ClassifyIType(iType1)) {
    case kGigabitGroup:
        return GigabitStreamCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4,
                                                          message_code);
    case kMessageGroup:
        return message_driver_->MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
    case kOwnGroup:
        *message_code = static_cast<uint16_t>(kGigabitStatusWord);
        return 0;
    default:
        return rc::kUnsupported;
    }
}

int32_t GigabitMessageCardDriver::RemapMessage(uint16_t* code, uint8_t* sub_address) {
    if (*code != kVlanJoinMessage) {
        return 0;
    }
    uint32_t firmware = 0;
    if (GetCardContext() != nullptr) {
        std::memcpy(&firmware, GetCardContext(), sizeof firmware);
    }
    if (firmware < kVlanJoinFirmware) {
        return rc::kFirmwareTooOld;
    }
    *code = kJoinMessage;
    *sub_address = 1;
    return 0;
}

int32_t GigabitMessageCardDriver::ReadStatusWord(void* out, int32_t port) {
    if (IsValidPointer(out, 1, sizeof(uint32_t)) == 0) {
        return rc::kBadArgument;
    }
    uint32_t word = 0;
    const int32_t read = GetStructure(kGigabitStatusWord, 0, 0, 0, &word, sizeof word, port);
    if (read < 0) {
        return read;
    }
    std::memcpy(out, &word, sizeof word);
    return 0;
}

int32_t GigabitMessageCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                  void* second, void* third) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    if (Listed(kRefusedCommands, code)) {
        return rc::kNotSupported;
    }
    if (code == kHtStatusWord) {
        return ReadStatusWord(first, port);
    }
    if (message_driver_ == nullptr) {
        return rc::kCardUnusable;
    }
    if (code == kHtLayer3SetAddress || code == kHtLayer3GetAddress) {
        return message_driver_->HandleHTCommand(port, code, first, second, third);
    }
    if (code == kHtResetPort) {
        const int32_t reset = message_driver_->HandleHTCommand(port, code, first, second, third);
        if (reset < 0) {
            return reset;
        }
        return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    if (Listed(kGigabitCommands, code)) {
        return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    return 0;
}

} // namespace qvtbx
