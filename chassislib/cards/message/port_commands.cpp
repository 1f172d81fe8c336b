#include "cards/message/port_commands.h"

#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/message/ht_counters.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cstring>

namespace qvtbx {
namespace {

constexpr uint16_t kClearStreamsMessage = 0x0724;
// Commands without an export of the library: the card's version record in its two forms.
constexpr int32_t kHtVersionInfo = 228, kHtVersionRecord = 229;
constexpr int32_t kFillPatternBytes = 64;
constexpr int32_t kLayer3AddressSize = 44;

int32_t FillPattern(MessageCardPort& card, int32_t port, const void* first, const void* second) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    int32_t length;
    std::memcpy(&length, first, sizeof length);
    if (length < 0 || length > kFillPatternBytes || (second == nullptr && length > 0)) {
        return rc::kBadArgument;
    }
    // The card takes whole 64-byte patterns: a shorter one is padded with zero bytes.
    std::array<uint8_t, kFillPatternBytes> pattern{};
    if (length > 0) {
        std::memcpy(pattern.data(), second, static_cast<size_t>(length));
    }
    return card.SetStructure(L3_WRITE_STREAM_BG, 0, 0, 0, pattern.data(), kFillPatternBytes, port);
}

int32_t ReadWords(MessageCardPort& card, int32_t port, int32_t iType, uint32_t* words,
                  int32_t count) {
    std::memset(words, 0, sizeof(uint32_t) * static_cast<size_t>(count));
    return card.GetStructure(iType, 0, 0, 0, words, 4 * count, port);
}

int32_t Counters(MessageCardPort& card, int32_t port, void* first) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    std::array<uint32_t, kHtCounterWords> counters;
    std::memcpy(counters.data(), first, sizeof counters);
    std::array<uint32_t, kL2StatsWords> stats;
    int32_t result = ReadWords(card, port, L2_READ_COUNTERS, stats.data(), kL2StatsWords);
    if (result < 0) {
        return result;
    }
    FillHtCounts(stats.data(), counters.data());
    std::array<uint32_t, kL2RateWords> rates;
    result = ReadWords(card, port, L2_READ_RATES, rates.data(), kL2RateWords);
    if (result >= 0) {
        FillHtRates(rates.data(), counters.data());
    }
    std::memcpy(first, counters.data(), sizeof counters);
    return result;
}

int32_t EnhancedCounters(MessageCardPort& card, int32_t port, void* first) {
    if (first == nullptr) {
        return rc::kBadArgument;
    }
    std::array<uint32_t, kHtEnhancedWords> record;
    std::memcpy(record.data(), first, sizeof record);
    std::fill(record.begin() + 4, record.end(), 0u);
    int32_t result = rc::kBadArgument;
    if (record[0] == 0) {
        std::array<uint32_t, kL2StatsWords> stats;
        result = ReadWords(card, port, L2_READ_COUNTERS, stats.data(), kL2StatsWords);
        if (result >= 0) {
            FillEnhancedCounts(stats.data(), record.data());
            std::array<uint32_t, kL3StatsWords> layer3;
            result = ReadWords(card, port, L3_READ_COUNTERS, layer3.data(), kL3StatsWords);
            if (result >= 0) {
                FillEnhancedLayer3(layer3.data(), record.data());
            }
        }
    } else if (record[0] == 1) {
        std::array<uint32_t, kL2RateWords> rates;
        result = ReadWords(card, port, L2_READ_RATES, rates.data(), kL2RateWords);
        if (result >= 0) {
            FillEnhancedRates(rates.data(), record.data());
        }
    }
    std::memcpy(first, record.data(), sizeof record);
    return result;
}

int32_t Trigger(MessageCardPort& card, int32_t port, const void* first, const void* second,
                const void* third) {
    if (first == nullptr || second == nullptr || third == nullptr) {
        return rc::kBadArgument;
    }
    int32_t trigger, control;
    std::memcpy(&trigger, first, sizeof trigger);
    std::memcpy(&control, second, sizeof control);
    if ((trigger != HTTRIGGER_1 && trigger != HTTRIGGER_2) || control < HTTRIGGER_OFF ||
        control > HTTRIGGER_ON) {
        return rc::kBadArgument;
    }
    // The parameters: offset in bits, range, then one word a pattern byte.
    uint32_t parameters[8];
    std::memcpy(parameters, third, sizeof parameters);
    const int32_t checked = card.CheckTriggerOffset(parameters[0]);
    if (checked < 0) {
        return checked;
    }
    TriggerRecord* record = card.PortTrigger(port);
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t applied = ApplyHTTrigger(*record, trigger, control, parameters[0], parameters[1],
                                           parameters + 2, card.TriggerState(port));
    if (applied < 0) {
        return applied;
    }
    card.MarkTriggerState(trigger, control, port);
    return card.SetStructure(POS_STRUC_TRIGGER, 0, 0, 0, record, kTriggerWireSize, port);
}

int32_t ResetPort(MessageCardPort& card, int32_t port) {
    const int32_t cleared = card.ClearCounters(port);
    return cleared < 0 ? cleared : card.SendEmptyMessage(kClearStreamsMessage, port);
}

} // namespace

int32_t HandleMessageCardHTCommand(MessageCardPort& card, int32_t port, int32_t code, void* first,
                                   void* second, void* third) {
    if (!card.DiscoveryFinished()) {
        return rc::kNotDiscovered;
    }
    switch (code) {
    case kHtClearPort:
        return card.ClearCounters(port);
    case kHtFillPattern:
        return FillPattern(card, port, first, second);
    case kHtGetCounters:
        return Counters(card, port, first);
    case kHtGetEnhancedCounters:
        return EnhancedCounters(card, port, first);
    case kHtLayer3SetAddress:
        return first == nullptr
                   ? rc::kBadArgument
                   : card.SetStructure(L3_TX_ADDRESS, 0, 0, 0, first, kLayer3AddressSize, port);
    case kHtLayer3GetAddress:
        return first == nullptr ? rc::kBadArgument
                                : card.GetStructure(L3_TX_ADDRESS_INFO, 0, 0, 0, first,
                                                    kLayer3AddressSize, port);
    case kHtTrigger:
        return Trigger(card, port, first, second, third);
    case kHtResetPort:
        return ResetPort(card, port);
    case kHtVersionInfo:
        return first == nullptr ? rc::kBadArgument
                                : card.GetVersionInfo(static_cast<int32_t*>(first));
    case kHtVersionRecord:
        return first == nullptr ? rc::kBadArgument
                                : card.GetVersionRecord(static_cast<uint8_t*>(first));
    default:
        return rc::kUnsupported;
    }
}

std::optional<uint16_t> MessageCardRunMessage(int32_t mode) {
    constexpr uint16_t kMessages[] = {0x0810, 0x0812, 0x0811}; // HTSTOP, HTSTEP, HTRUN
    if (mode < 0 || mode >= static_cast<int32_t>(std::size(kMessages))) {
        return std::nullopt;
    }
    return kMessages[mode];
}

int32_t MessageCardReplyLength(int32_t requested, int32_t caller_record, int32_t card_record) {
    if (caller_record > 0 && card_record > 0 && card_record > caller_record) {
        return requested / caller_record * card_record;
    }
    return requested;
}

} // namespace qvtbx
