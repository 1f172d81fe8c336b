#include "cards/processor_lan/processor_lan_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <new>

namespace qvtbx {
namespace {

// Structures read with the caller's buffer as both request and reply.
constexpr int32_t kReadWithRequest[] = {
    BK_DIFF_SERV_INFO,        BK_DIFF_SERV_COUNTER_INFO, BK_HALF_DUPLEX_COUNTER_INFO,
    BK_HALF_DUPLEX_RATE_INFO, BK_L2_STAT_COUNTER_INFO,   BK_L2_STAT_RATE_INFO,
    BK_M_GET_L3_STAT_INFO,    BK_DIFF_SERV_CONFIG_INFO,  BK_DIFF_SERV_RATE_INFO};

constexpr int32_t kDiffServRequests[] = {BK_DIFF_SERV, BK_DIFF_SERV_CONFIG, BK_DIFF_SERV_RATE_INFO};
constexpr int32_t kDiffServReplies[] = {BK_DIFF_SERV_INFO, BK_DIFF_SERV_COUNTER_INFO,
                                        BK_DIFF_SERV_CONFIG_INFO, BK_DIFF_SERV_RATE_INFO};

// The VLAN forms of IGMP and the codes the card takes them under (variant 1).
struct Remap {
    uint16_t from;
    uint16_t to;
};
constexpr Remap kIgmpVlanRemaps[] = {{0x073F, 0x0717}, {0x0740, 0x0718}, {0x0741, 0x0719}};

// The models whose newer firmware reports the half-duplex counters in HTGetCounters.
// A 10-gigabit port's MAC configuration message carries the port's deficit idle count (the
// record's byte 12, in its reserved bytes) behind the twelve bytes every card takes; the card
// runs with it on until told otherwise.
constexpr int32_t kMacConfigBody = 12;
constexpr size_t kDeficitIdleCountAt = 12;
constexpr uint8_t kDeficitIdleCountOn = 1;
static_assert(offsetof(GIGMacConfig, ucReserved) + 2 == kDeficitIdleCountAt);

constexpr int32_t kHalfDuplexCounterModels[] = {42, 49, 63, 69, 70, 71, 72, 73, 74};
constexpr int32_t kHalfDuplexRecordBytes = 64;
constexpr int32_t kCountWords = 9;

// The gigabit transmit mode to the port transmit record's.
uint8_t PortTransmitMode(const GIGTransmit& transmit) {
    if (transmit.ucEchoMode != 0) {
        return ECHO_MODE;
    }
    switch (transmit.ucTransmitMode) {
    case GIG_SINGLE_BURST_MODE:
        return SINGLE_BURST_MODE;
    case GIG_CONTINUOUS_MULTIBURST_MODE:
        return CONTINUOUS_BURST_MODE;
    case GIG_MULTIBURST_MODE:
        return MULTI_BURST_MODE;
    default:
        return CONTINUOUS_PACKET_MODE;
    }
}

} // namespace

ProcessorLanCardDriver::ProcessorLanCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                               int32_t model_code)
    : GigabitStreamCardDriver(hub, slot, link, model_code),
      processor_(new (std::nothrow) CardProcessorDriver(hub, slot, link, model_code)) {
    if (processor_ == nullptr) {
        SetStatus(rc::kCardUnusable);
        return;
    }
    CardDriver* listed = link != nullptr ? link->Cards().FindCard(hub, slot) : nullptr;
    for (int32_t port = 0; PortTransmitRecord* record = processor_->TransmitRecord(port); ++port) {
        record->Reset(1, listed);
    }
    processor_->SetPppEnabled(1);
}

ProcessorLanCardDriver::~ProcessorLanCardDriver() = default;

ITypeRoute ProcessorLanCardDriver::GetITypeRoute(int32_t iType1, int32_t, int32_t, int32_t) {
    return BaseITypeRoute(iType1);
}

HTCommandRoute ProcessorLanCardDriver::GetHTCommandRoute(int32_t code) {
    return BaseHTCommandRoute(code);
}

bool ProcessorLanCardDriver::VersionAtLeast(int32_t major, int32_t minor) const {
    CardVersionRecord version{};
    if (GetVersionInfo(version.data()) < 0) {
        return false;
    }
    return version[1] > major || (version[1] == major && version[2] >= minor);
}

int32_t ProcessorLanCardDriver::SendDirect(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4, void* data, int32_t size, void* reply,
                                           int32_t reply_size, int32_t port) {
    SelectPort(port);
    transfer_length_ = size;
    return SendStructureMessage(iType1, iType2, iType3, iType4, data, size, reply, reply_size,
                                port);
}

// --- Typed structures along their routes ---------------------------------------------------

int32_t ProcessorLanCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* data, int32_t size,
                                             int32_t port) {
    switch (GetITypeRoute(iType1, iType2, iType3, iType4)) {
    case ITypeRoute::RouteGigabit: {
        const int32_t result =
            GigabitStreamCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
        if (result >= 0 && iType1 == GIG_STRUC_TX) {
            CopyTransmitToPortRecord(port);
        }
        return result;
    }
    case ITypeRoute::RouteProcessor:
        return processor_ == nullptr
                   ? rc::kCardUnusable
                   : processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    case ITypeRoute::RouteDirectChecked:
        if (data == nullptr || size <= 0) {
            return rc::kBadArgument;
        }
        if (iType1 == BK_DOWNLOAD_FILE) {
            return processor_ == nullptr
                       ? rc::kCardUnusable
                       : processor_->SetStructure(iType1, iType2, iType3, iType4, data, size, port);
        }
        return SendDirect(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    case ITypeRoute::RouteDirect:
        return SendDirect(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t ProcessorLanCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                             int32_t iType4, void* record, int32_t size,
                                             int32_t port) {
    if (IsOneOf(kReadWithRequest, iType1)) {
        return SendDirect(iType1, iType2, iType3, iType4, record, size, record, size, port);
    }
    switch (GetITypeRoute(iType1, iType2, iType3, iType4)) {
    case ITypeRoute::RouteGigabit:
        return GigabitStreamCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size,
                                                     port);
    case ITypeRoute::RouteProcessor:
    case ITypeRoute::RouteDirectChecked:
        return processor_ == nullptr
                   ? rc::kCardUnusable
                   : processor_->GetStructure(iType1, iType2, iType3, iType4, record, size, port);
    default:
        return rc::kUnsupported;
    }
}

int32_t ProcessorLanCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4, void* data, int32_t port) {
    switch (GetITypeRoute(iType1, iType2, iType3, iType4)) {
    case ITypeRoute::RouteGigabit:
        return GigabitStreamCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    case ITypeRoute::RouteProcessor:
        return processor_ == nullptr
                   ? rc::kCardUnusable
                   : processor_->SetCommand(iType1, iType2, iType3, iType4, data, port);
    default:
        return rc::kUnsupported;
    }
}

// --- Message codes, sizes and bodies ---------------------------------------------------------

int32_t ProcessorLanCardDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4, uint16_t* message_code) {
    if (IsDiffServIType(iType1)) {
        int32_t code = 0;
        const int32_t result = codec_.MapStructureToMessage(iType1, &code);
        if (result >= 0 && message_code != nullptr) {
            *message_code = static_cast<uint16_t>(code);
        }
        return result;
    }
    return GigabitStreamCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, message_code);
}

int32_t ProcessorLanCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4) {
    if (IsDiffServIType(iType1)) {
        return codec_.GetSharedStructureSize(iType1);
    }
    return GigabitCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body,
                                                const void* data, int32_t data_size, int32_t iType1,
                                                int32_t iType2, int32_t iType3, int32_t iType4) {
    if (IsOneOf(kDiffServRequests, iType1)) {
        // The codec reads a whole record: a missing or short one is refused here.
        if (data == nullptr) {
            return rc::kBadArgument;
        }
        if (data_size != codec_.GetSharedStructureSize(iType1)) {
            return rc::kLengthMismatch;
        }
        return codec_.EncodeSharedStructure(body_length, body, data, iType1);
    }
    if (IsDiffServIType(iType1)) {
        *body_length = 0;
        return 0;
    }
    const int32_t encoded = GigabitCardDriver::EncodeStructure(body_length, body, data, data_size,
                                                               iType1, iType2, iType3, iType4);
    if (encoded >= 0 && iType1 == GIG_STRUC_MAC_CONFIG && *body_length == kMacConfigBody &&
        TakesDeficitIdleCount()) {
        body[kMacConfigBody] = static_cast<const uint8_t*>(data)[kDeficitIdleCountAt];
        *body_length = kMacConfigBody + 1;
    }
    return encoded;
}

int32_t ProcessorLanCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                                const uint8_t* reply, int32_t record_size,
                                                int32_t iType1, int32_t iType2, int32_t iType3,
                                                int32_t iType4) {
    if (record == nullptr || record_size != GetStructureSize(iType1, iType2, iType3, iType4)) {
        return rc::kBadArgument;
    }
    if (IsOneOf(kDiffServReplies, iType1)) {
        return codec_.DecodeSharedStructure(record, reply, reply_length, iType1);
    }
    return GigabitCardDriver::DecodeStructure(reply_length, record, reply, record_size, iType1,
                                              iType2, iType3, iType4);
}

int32_t ProcessorLanCardDriver::RemapMessage(uint16_t* code, uint8_t* sub_address) {
    for (const Remap& remap : kIgmpVlanRemaps) {
        if (*code == remap.from) {
            *code = remap.to;
            *sub_address = 1;
            return 0;
        }
    }
    return 0;
}

// --- Port transmit record, HT commands, commit and reset --------------------------------------

void ProcessorLanCardDriver::CopyTransmitToPortRecord(int32_t port) {
    GigabitPortShadow* shadow = Shadow(port);
    PortTransmitRecord* record = processor_ != nullptr ? processor_->TransmitRecord(port) : nullptr;
    if (shadow == nullptr || record == nullptr) {
        return;
    }
    GIGTransmit& transmit = shadow->transmit;
    BKPortTransmit& image = record->image;
    image.ucTransmitMode = PortTransmitMode(transmit);
    image.ulInterFrameGap = transmit.ulGap;
    image.ulInterBurstGap = transmit.ulInterBurstGap;
    image.uiGapScale = 0;
    transmit.ulBurstCount = transmit.ulBurstCount == 0 ? 1 : transmit.ulBurstCount;
    transmit.ulMultiburstCount = transmit.ulMultiburstCount == 0 ? 1 : transmit.ulMultiburstCount;
    image.ulBurstCount = transmit.ulBurstCount;
    image.ulMultiBurstCount = transmit.ulMultiburstCount;
}

int32_t ProcessorLanCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first,
                                                void* second, void* third) {
    switch (GetHTCommandRoute(code)) {
    case HTCommandRoute::HTRouteGigabit:
        return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
    case HTCommandRoute::HTRouteProcessor:
        return processor_ == nullptr
                   ? rc::kCardUnusable
                   : processor_->HandleHTCommand(port, code, first, second, third);
    case HTCommandRoute::HTRouteTransmitRecord:
        return HandleTransmitRecord(port, code, first, second, third);
    case HTCommandRoute::HTRouteReset:
        return HandleReset(port, code, first, second, third);
    default:
        return rc::kUnsupported;
    }
}

int32_t ProcessorLanCardDriver::HandleTransmitRecord(int32_t port, int32_t code, void* first,
                                                     void* second, void* third) {
    if (processor_ == nullptr) {
        return rc::kCardUnusable;
    }
    PortTransmitRecord* record = processor_->TransmitRecord(port);
    GigabitPortShadow* shadow = Shadow(port);
    if (record == nullptr || shadow == nullptr) {
        return rc::kNoSuchPort;
    }
    if (code == kHtScheduleMode) {
        if (IsValidPointer(first, 0, 4) == 0) {
            return rc::kBadArgument;
        }
        uint32_t mode = 0;
        std::memcpy(&mode, first, sizeof mode);
        record->image.ucScheduleMode = static_cast<uint8_t>(mode & 0xFF);
        record->pending = 1;
        return 0;
    }
    if (code == kHtGetCounters) {
        return HandleGetCounters(port, first, second, third);
    }
    const int32_t kept = shadow->transmitPending;
    const int32_t result = GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
    shadow->transmitPending = kept;
    if (result < 0) {
        return result;
    }
    if (code == kHtGap && first != nullptr) {
        int32_t gap = 0;
        std::memcpy(&gap, first, sizeof gap);
        record->image.ucRandomGapEnable = gap <= 0 ? 1 : 0;
    }
    CopyTransmitToPortRecord(port);
    record->pending = 1;
    return result;
}

int32_t ProcessorLanCardDriver::HandleGetCounters(int32_t port, void* first, void* second,
                                                  void* third) {
    if (first == nullptr || IsValidPointer(first, 1, 4 * 2 * kCountWords) == 0) {
        return rc::kBadArgument;
    }
    const int32_t result =
        GigabitCardDriver::HandleHTCommand(port, kHtGetCounters, first, second, third);
    if (result < 0 || !IsOneOf(kHalfDuplexCounterModels, GetModelCode()) || !VersionAtLeast(1, 7)) {
        return result;
    }
    auto* words = static_cast<uint8_t*>(first);
    std::array<uint8_t, kHalfDuplexRecordBytes> half{};
    int32_t read = GetStructure(BK_HALF_DUPLEX_COUNTER_INFO, 0, 0, 0, half.data(),
                                kHalfDuplexRecordBytes, port);
    if (read < 0) {
        return read;
    }
    std::memcpy(words + 4 * 2, half.data() + 4 * 3, 4);
    read =
        GetStructure(BK_HALF_DUPLEX_RATE_INFO, 0, 0, 0, half.data(), kHalfDuplexRecordBytes, port);
    if (read < 0) {
        return read;
    }
    std::memcpy(words + 4 * (kCountWords + 5), half.data() + 4 * 3, 4);
    return 0;
}

int32_t ProcessorLanCardDriver::HandleReset(int32_t port, int32_t code, void* first, void* second,
                                            void* third) {
    if (code != kHtResetPort) {
        return rc::kUnsupported;
    }
    if (processor_ == nullptr) {
        return rc::kCardUnusable;
    }
    const int32_t result = processor_->HandleHTCommand(port, code, first, second, third);
    if (result < 0) {
        return result;
    }
    return GigabitCardDriver::HandleHTCommand(port, code, first, second, third);
}

int32_t ProcessorLanCardDriver::CommitPortSettings(int32_t port) {
    if (processor_ == nullptr) {
        return rc::kCardUnusable;
    }
    const int32_t result = processor_->CommitPortSettings(port);
    if (result < 0) {
        return result;
    }
    return GigabitCardDriver::CommitPortSettings(port);
}

int32_t ProcessorLanCardDriver::ResetPortOptions(int32_t port) {
    return ResetFamilyPortOptions(port);
}

int32_t ProcessorLanCardDriver::ResetClockAndFamilyOptions(int32_t port) {
    SetTimestampScale(100);
    BKHWConfig hardware{};
    hardware.ucTimestampClockSource = TIMESTAMP_CLOCK_SOURCE_10_MHZ;
    hardware.ucLaserMode = LASER_ENABLE;
    const int32_t result = SetStructure(BK_HW_CONFIG, 0, 0, 0, &hardware, sizeof hardware, port);
    if (result < 0) {
        return result;
    }
    return ResetFamilyPortOptions(port);
}

int32_t ProcessorLanCardDriver::ResetFamilyPortOptions(int32_t port) {
    GIGMacConfig mac{};
    mac.ucPreambleLen = 1;
    mac.ucReserved[kDeficitIdleCountAt - offsetof(GIGMacConfig, ucReserved)] = kDeficitIdleCountOn;
    int32_t result = SetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &mac, sizeof mac, port);
    if (result < 0) {
        return result;
    }
    BKDiffServConfig diff_serv{};
    result = GetStructure(BK_DIFF_SERV_CONFIG_INFO, 0, 0, 0, &diff_serv, sizeof diff_serv, port);
    if (result < 0) {
        return result;
    }
    diff_serv.ucEnable = 0;
    result = SetStructure(BK_DIFF_SERV_CONFIG, 0, 0, 0, &diff_serv, sizeof diff_serv, port);
    if (result < 0) {
        return result;
    }
    BKAlternateKeyConfig key{};
    result = SetStructure(BK_ALTERNATE_KEY_CONFIG, 0, 0, 0, &key, sizeof key, port);
    if (result < 0) {
        return result;
    }
    BKAlternateKeyHashConfig hash{};
    hash.ulKeyArrangement = BK_LOOKUP_KEY_DISCONTIGUOUS;
    return SetStructure(BK_ALTERNATE_KEY_HASH_CONFIG, 0, 0, 0, &hash, sizeof hash, port);
}

} // namespace qvtbx
