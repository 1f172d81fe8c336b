// The HT per-port commands of a gigabit port: each checks its values, changes the port's
// shadow and marks parts of it pending; the counters, MII and clear commands talk to the card
// at once.
#include "base/byte_order.h"
#include "base/ht_command_args.h"
#include "base/result_codes.h"
#include "cards/gigabit/gigabit_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kMaxGap = 1600000000;
constexpr int32_t kMinGapValue = -255;
constexpr int32_t kSmallestGap = 64;
constexpr int32_t kDefaultGap = 96;
constexpr int32_t kDataLengthLimit = 8191;
constexpr int32_t kLongDataLengthLimit = 16388;
constexpr int32_t kMaxVfd12Bytes = 6;
constexpr int32_t kMaxVfd3Range = 8192;
constexpr int32_t kMaxTriggerBytes = 6;
constexpr int32_t kMaxLatencyBytes = 12;
constexpr int32_t kMaxLatencyOffset = 12112;
constexpr int32_t kTrigger2OffsetStep = 48;
constexpr uint16_t kDuplexBit = MII_CTRL_DUPLEXMODE;

// The value of a 32-bit argument; false for a pointer that may not be read.
bool ReadArg(const void* pointer, int32_t& value) {
    if (IsValidPointer(pointer, 1, sizeof value) == 0) {
        return false;
    }
    std::memcpy(&value, pointer, sizeof value);
    return true;
}

int32_t Pending(GigabitPortShadow& shadow) {
    shadow.transmitPending = 1;
    return 0;
}

// Scale conversion of a gap for a speed class: the factor, the minimum as a multiple or a
// fraction of the smallest gap in bit times, and whether the gap is multiplied by the factor.
struct ScaleRule {
    int64_t factor;
    int64_t min_multiplier;
    int64_t min_divisor;
    bool multiply;
};
struct SpeedScales {
    int32_t speed;
    ScaleRule scales[4]; // NANO, MICRO, MILLI, PICO
};
constexpr SpeedScales kScaleRules[] = {
    {2, {{100, 100, 1, false}, {10, 1, 10, true}, {10000, 0, 1, true}, {100000, 100000, 1, false}}},
    {8, {{10, 10, 1, false}, {100, 0, 1, true}, {100000, 0, 1, true}, {10000, 10000, 1, false}}},
    {64, {{1, 1, 1, false}, {1000, 0, 1, true}, {1000000, 0, 1, true}, {1000, 1000, 1, false}}},
    {256, {{10, 1, 10, true}, {10000, 0, 1, true}, {10000000, 0, 1, true}, {100, 100, 1, false}}},
};

// The pattern's low bytes into the destination in reverse order (the first value last).
void ReversedBytes(uint8_t* destination, const int32_t* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        destination[count - 1 - i] = static_cast<uint8_t>(values[i]);
    }
}

void SetTriggerBytes(uint8_t* data, uint8_t* mask, const int32_t* values, int32_t count) {
    ReversedBytes(data, values, count);
    std::fill_n(mask, count, uint8_t{0xFF});
}

} // namespace

const GigabitCardDriver::HtEntry GigabitCardDriver::kHtCommands[] = {
    {kHtBurstCount, &GigabitCardDriver::HtBurstCount},
    {kHtBurst, &GigabitCardDriver::HtBurst},
    {kHtMultiBurstCount, &GigabitCardDriver::HtMultiBurstCount},
    {kHtBurstGap, &GigabitCardDriver::HtBurstGap},
    {kHtGap, &GigabitCardDriver::HtGap},
    {kHtGapAndScale, &GigabitCardDriver::HtGapAndScale},
    {kHtBurstGapAndScale, &GigabitCardDriver::HtBurstGapAndScale},
    {kHtCrc, &GigabitCardDriver::HtCrc},
    {kHtDataLength, &GigabitCardDriver::HtDataLength},
    {kHtTransmitMode, &GigabitCardDriver::HtTransmitMode},
    {kHtEcho, &GigabitCardDriver::HtEcho},
    {kHtFillPattern, &GigabitCardDriver::HtFillPattern},
    {kHtVfd, &GigabitCardDriver::HtVfd},
    {kHtTrigger, &GigabitCardDriver::HtTrigger},
    {kHtLatency, &GigabitCardDriver::HtLatency},
    {kHtGetCounters, &GigabitCardDriver::HtGetCounters},
    {kHtClearPort, &GigabitCardDriver::HtClearPort},
    {kHtDuplexMode, &GigabitCardDriver::HtDuplexMode},
    {kHtSetSpeed, &GigabitCardDriver::HtSetSpeed},
    {kHtFindMiiAddress, &GigabitCardDriver::HtFindMiiAddress},
    {kHtReadMii, &GigabitCardDriver::HtReadMii},
    {kHtWriteMii, &GigabitCardDriver::HtWriteMii},
    {kHtResetPort, &GigabitCardDriver::HtResetPort},
    {kHtVersionInfo, &GigabitCardDriver::HtVersionInfo},
    {kHtVersionRecord, &GigabitCardDriver::HtVersionRecord},
};

int32_t GigabitCardDriver::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                           void* third) {
    if (!Discovered()) {
        return rc::kNotDiscovered;
    }
    if (!HasShadows()) {
        return rc::kNoSuchPort;
    }
    GigabitPortShadow* shadow = Shadow(port);
    if (shadow == nullptr) {
        return rc::kBadArgument;
    }
    for (const HtEntry& entry : kHtCommands) {
        if (entry.code == code) {
            return (this->*entry.handler)(port, *shadow, first, second, third);
        }
    }
    // A command the family does not carry out is refused, never taken as done.
    return rc::kUnsupported;
}

int32_t GigabitCardDriver::HtBurstCount(int32_t, GigabitPortShadow& shadow, void* first, void*,
                                        void*) {
    int32_t count = 0;
    if (!ReadArg(first, count)) {
        return rc::kBadArgument;
    }
    shadow.transmit.ulBurstCount = static_cast<uint32_t>(count);
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtBurst(int32_t, GigabitPortShadow& shadow, void* first, void*, void*) {
    int32_t count = 0;
    if (!ReadArg(first, count)) {
        return rc::kBadArgument;
    }
    shadow.transmit.ulBurstCount = static_cast<uint32_t>(count);
    shadow.transmit.ucTransmitMode = GIG_SINGLE_BURST_MODE;
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtMultiBurstCount(int32_t, GigabitPortShadow& shadow, void* first, void*,
                                             void*) {
    int32_t count = 0;
    if (!ReadArg(first, count)) {
        return rc::kBadArgument;
    }
    shadow.transmit.ulMultiburstCount = static_cast<uint32_t>(count);
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtBurstGap(int32_t, GigabitPortShadow& shadow, void* first, void*,
                                      void*) {
    int32_t gap = 0;
    if (!ReadArg(first, gap) || gap < 1 || gap > kMaxGap) {
        return rc::kBadArgument;
    }
    shadow.transmit.ulInterBurstGap = static_cast<uint32_t>(gap);
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtGap(int32_t, GigabitPortShadow& shadow, void* first, void*, void*) {
    int32_t gap = 0;
    if (!ReadArg(first, gap) || gap < kMinGapValue || gap > kMaxGap) {
        return rc::kBadArgument;
    }
    shadow.transmit.ulGap = static_cast<uint32_t>(gap < kSmallestGap ? kDefaultGap : gap);
    return Pending(shadow);
}

int32_t GigabitCardDriver::ScaleGap(int32_t port, void* gap_arg, void* scale_arg,
                                    uint32_t* result) {
    int32_t gap = 0, scale = 0;
    if (!ReadArg(gap_arg, gap) || !ReadArg(scale_arg, scale) || gap <= 0 || scale < NANO_SCALE ||
        scale > PICO_SCALE) {
        return rc::kBadArgument;
    }
    const int32_t speed = GetPortSpeed(port);
    const auto found = std::find_if(std::begin(kScaleRules), std::end(kScaleRules),
                                    [speed](const SpeedScales& s) { return s.speed == speed; });
    if (found == std::end(kScaleRules)) {
        return rc::kBadArgument;
    }
    const ScaleRule& rule = found->scales[scale - 1];
    const int64_t minimum =
        int64_t{GetMinAllowableGap(port)} * rule.min_multiplier / rule.min_divisor;
    const int64_t raised = std::max<int64_t>(gap, minimum);
    const int64_t converted = rule.multiply ? raised * rule.factor : raised / rule.factor;
    // A gap the card cannot run is refused rather than cut to 32 bits.
    if (converted > GetMaxAcceptableGap(port)) {
        return rc::kBadArgument;
    }
    *result = static_cast<uint32_t>(converted);
    return 0;
}

int32_t GigabitCardDriver::HtGapAndScale(int32_t port, GigabitPortShadow& shadow, void* first,
                                         void* second, void*) {
    uint32_t gap = 0;
    const int32_t scaled = ScaleGap(port, first, second, &gap);
    if (scaled < 0) {
        return scaled;
    }
    shadow.transmit.ulGap = gap;
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtBurstGapAndScale(int32_t port, GigabitPortShadow& shadow, void* first,
                                              void* second, void*) {
    uint32_t gap = 0;
    const int32_t scaled = ScaleGap(port, first, second, &gap);
    if (scaled < 0) {
        return scaled;
    }
    shadow.transmit.ulInterBurstGap = gap;
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtCrc(int32_t, GigabitPortShadow& shadow, void* first, void*, void*) {
    int32_t on = 0;
    if (!ReadArg(first, on)) {
        return rc::kBadArgument;
    }
    shadow.transmit.ucMainCRCError = on != 0 ? 1 : 0;
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtDataLength(int32_t, GigabitPortShadow& shadow, void* first, void*,
                                        void*) {
    int32_t length = 0;
    const int32_t limit = SupportsLongFrames() ? kLongDataLengthLimit : kDataLengthLimit;
    if (!ReadArg(first, length) || length < 0 || length > limit) {
        return rc::kBadArgument;
    }
    if (length == 0) {
        shadow.transmit.ucRandomLengthEnable = 1;
    } else {
        shadow.transmit.uiMainLength = static_cast<uint16_t>(length);
        shadow.transmit.ucRandomLengthEnable = 0;
    }
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtTransmitMode(int32_t, GigabitPortShadow& shadow, void* first, void*,
                                          void*) {
    int32_t mode = 0;
    if (!ReadArg(first, mode) || mode < CONTINUOUS_PACKET_MODE || mode > ECHO_MODE) {
        return rc::kBadArgument;
    }
    shadow.transmit.ucTransmitMode = MapTransmitMode(mode);
    shadow.transmit.ucEchoMode = MapEchoMode(mode);
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtEcho(int32_t, GigabitPortShadow& shadow, void* first, void*, void*) {
    int32_t on = 0;
    if (!ReadArg(first, on) || (on != 0 && on != 1)) {
        return rc::kBadArgument;
    }
    shadow.transmit.ucEchoMode = static_cast<uint8_t>(on);
    shadow.transmit.ucTransmitMode = GIG_CONTINUOUS_MODE;
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtFillPattern(int32_t, GigabitPortShadow& shadow, void* first,
                                         void* second, void*) {
    int32_t length = 0;
    if (!ReadArg(first, length) || length < 0 || length > gig::kPatternCapacity) {
        return rc::kBadArgument;
    }
    const auto* pattern = static_cast<const int32_t*>(second);
    if (length == 0 || pattern == nullptr) {
        shadow.transmit.ucMainRandomBackground = 1;
        shadow.fillPending = 0;
        return Pending(shadow);
    }
    // A pattern replaces random fill: the card sends the pattern from now on.
    shadow.transmit.ucMainRandomBackground = 0;
    shadow.transmit.ucMainBG1Mode = 0;
    shadow.fillLength = static_cast<uint32_t>(length);
    for (int32_t i = 0; i < length; ++i) {
        shadow.fillPattern[static_cast<size_t>(i)] = static_cast<uint8_t>(pattern[i]);
    }
    shadow.fillPending = 1;
    return Pending(shadow);
}

int32_t GigabitCardDriver::Vfd3(GigabitPortShadow& shadow, const void* arguments) {
    HTVfdArgs args{};
    std::memcpy(&args, arguments, sizeof args);
    if (args.mode != HVFD_NONE && args.mode != HVFD_ENABLED) {
        return rc::kBadArgument;
    }
    if (args.count != 0) {
        const bool enabled = args.mode == HVFD_ENABLED;
        if (args.count < 0 || args.count > gig::kVfd3Capacity || args.range <= 0 ||
            (enabled && args.range > kMaxVfd3Range) ||
            IsValidPointer(args.data, args.count, sizeof(int32_t)) == 0) {
            return rc::kBadArgument;
        }
        for (int32_t i = 0; i < args.count; ++i) {
            shadow.vfd3Data[static_cast<size_t>(i)] = static_cast<uint8_t>(args.data[i]);
        }
        shadow.transmit.uiVFD3Range = static_cast<uint16_t>(args.range);
        shadow.transmit.uiVFD3Offset = static_cast<uint16_t>(args.offset);
        shadow.transmit.ulVFD3Count = static_cast<uint32_t>(args.count / args.range);
        shadow.vfd3Length = static_cast<uint32_t>(args.count);
        shadow.vfd3Pending = 1;
    }
    shadow.transmit.ucVFD3Mode = args.mode == HVFD_ENABLED ? GIG_VFD3_ON : GIG_VFD3_OFF;
    return Pending(shadow);
}

int32_t GigabitCardDriver::Vfd12(GigabitPortShadow& shadow, int32_t number, const void* arguments) {
    HTVfdArgs args{};
    std::memcpy(&args, arguments, sizeof args);
    if (args.mode < HVFD_NONE || args.mode > HVFD_STATIC || args.mode == HVFD_ENABLED) {
        return rc::kBadArgument;
    }
    int32_t range = args.range;
    GIGTransmit& tx = shadow.transmit;
    uint8_t* data = number == 1 ? tx.ucVFD1Data : tx.ucVFD2Data;
    if (args.mode != HVFD_NONE) {
        if (range < 0) {
            range = (-range - 1) / 8 + 1; // a length in bits to bytes
        }
        if (range < 1 || range > kMaxVfd12Bytes ||
            IsValidPointer(args.data, range, sizeof(int32_t)) == 0) {
            return rc::kBadArgument;
        }
        ReversedBytes(data, args.data, range);
    }
    const auto stored_range = static_cast<int16_t>(range);
    const uint8_t mode = MapVfdMode(args.mode);
    const auto offset = static_cast<uint16_t>(args.offset);
    const auto cycles = static_cast<uint32_t>(args.count);
    if (number == 1) {
        tx.iVFD1Range = stored_range;
        tx.ucVFD1Mode = mode;
        tx.uiVFD1Offset = offset;
        tx.ulVFD1CycleCount = cycles;
    } else {
        tx.iVFD2Range = stored_range;
        tx.ucVFD2Mode = mode;
        tx.uiVFD2Offset = offset;
        tx.ulVFD2CycleCount = cycles;
    }
    return Pending(shadow);
}

int32_t GigabitCardDriver::HtVfd(int32_t, GigabitPortShadow& shadow, void* first, void* second,
                                 void*) {
    int32_t number = 0;
    if (!ReadArg(first, number)) {
        return rc::kBadArgument;
    }
    if (number < HVFD_1 || number > HVFD_3) {
        return 1;
    }
    if (IsValidPointer(second, 1, sizeof(HTVfdArgs)) == 0) {
        return rc::kBadArgument;
    }
    return number == HVFD_3 ? Vfd3(shadow, second) : Vfd12(shadow, number, second);
}

int32_t GigabitCardDriver::HtTrigger(int32_t port, GigabitPortShadow& shadow, void* first,
                                     void* second, void* third) {
    int32_t number = 0, configuration = 0;
    if (!ReadArg(first, number) || !ReadArg(second, configuration) ||
        IsValidPointer(third, 1, sizeof(HTTriggerArgs)) == 0 || (number != 1 && number != 2) ||
        configuration < HTTRIGGER_OFF || configuration > HTTRIGGER_ON) {
        return rc::kBadArgument;
    }
    HTTriggerArgs args{};
    std::memcpy(&args, third, sizeof args);
    if (CheckIndexLimit(static_cast<uint32_t>(args.offset)) < 0 || args.range < 0 ||
        args.range > kMaxTriggerBytes) {
        return rc::kBadArgument;
    }
    GIGTrigger& trigger = shadow.trigger;
    if (number == 1) {
        trigger.ucTrigger1Mode = 0;
        trigger.ucTrigger1Range = static_cast<uint8_t>(args.range);
        trigger.uiTrigger1Offset = static_cast<uint16_t>(args.offset);
        SetTriggerBytes(trigger.ucTrigger1Data, trigger.ucTrigger1Mask, args.pattern, args.range);
    } else {
        trigger.ucTrigger2Mode = 0;
        trigger.ucTrigger2Range = static_cast<uint8_t>(args.range);
        trigger.uiTrigger2Offset = static_cast<uint16_t>(args.offset);
        SetTriggerBytes(trigger.ucTrigger2Data, trigger.ucTrigger2Mask, args.pattern, args.range);
    }
    shadow.triggerPending = 1;
    shadow.triggerFromConfig = 0;
    const uint32_t other_bit = number == 1 ? 0x02u : 0x01u;
    const bool other_active = (static_cast<uint64_t>(GetTriggerState(port)) & other_bit) != 0;
    if (other_active) {
        trigger.ucTriggerMode = configuration == HTTRIGGER_DEPENDENT ? GIG_TRIGGER1_AND_TRIGGER2
                                : configuration == HTTRIGGER_OFF
                                    ? (number == 1 ? GIG_TRIGGER2_ONLY : GIG_TRIGGER1_ONLY)
                                    : GIG_TRIGGER1_OR_TRIGGER2;
    } else if (configuration == HTTRIGGER_OFF) {
        shadow.TriggersOff();
    } else {
        trigger.ucTriggerMode = number == 1 ? GIG_TRIGGER1_ONLY : GIG_TRIGGER2_ONLY;
    }
    MarkTriggerWord(port, number, configuration);
    return 0;
}

int32_t GigabitCardDriver::HtLatency(int32_t port, GigabitPortShadow& shadow, void* first,
                                     void* second, void*) {
    int32_t mode = 0;
    if (!ReadArg(first, mode) || IsValidPointer(second, 1, sizeof(HTLatencyArgs)) == 0) {
        return rc::kBadArgument;
    }
    HTLatencyArgs args{};
    std::memcpy(&args, second, sizeof args);
    const int32_t n = args.range;
    if (mode < HT_LATENCY_OFF || mode > HT_LATENCY_RXTX || args.offset < 0 ||
        args.offset > kMaxLatencyOffset || n < 0 || n > kMaxLatencyBytes) {
        return rc::kBadArgument;
    }
    if (mode == HT_LATENCY_OFF) {
        return 0;
    }
    if (mode == HT_LATENCY_REPORT) {
        const int32_t read = ReadCounters(port, shadow);
        if (read < 0) {
            return read;
        }
        const int16_t kept = GetLatencyMode(port);
        if (kept == HT_LATENCY_RX) {
            static_cast<HTLatencyArgs*>(second)->latency =
                static_cast<int32_t>(RxLatencyFromCount(shadow.counters[13]));
        } else if (kept == HT_LATENCY_TX || kept == HT_LATENCY_RXTX) {
            static_cast<HTLatencyArgs*>(second)->latency =
                static_cast<int32_t>(TxLatencyFromCount(shadow.counters[6]));
        }
        return 0;
    }
    GIGTransmit& tx = shadow.transmit;
    if (mode == HT_LATENCY_TX || mode == HT_LATENCY_RXTX) {
        if (n < 1) {
            return rc::kBadArgument;
        }
        ReversedBytes(shadow.vfd3Data.data(), args.pattern, n);
        tx.uiVFD3Range = static_cast<uint16_t>(n);
        tx.ucVFD3Mode = GIG_VFD3_ON;
        tx.uiVFD3Offset = static_cast<uint16_t>(args.offset);
        tx.ulVFD3Count = static_cast<uint32_t>(n);
        shadow.vfd3Length = static_cast<uint32_t>(n);
        shadow.vfd3Pending = 1;
    }
    // The receive side: the pattern's last bytes become the triggers.
    tx.ucVFD1Mode = GIG_VFD_OFF;
    tx.ucVFD2Mode = GIG_VFD_OFF;
    shadow.transmitPending = 1;
    GIGTrigger& trigger = shadow.trigger;
    const int32_t first_count = std::min(n, kMaxTriggerBytes);
    trigger.ucTrigger1Mode = 0;
    trigger.ucTrigger1Range = static_cast<uint8_t>(first_count);
    trigger.uiTrigger1Offset = static_cast<uint16_t>(args.offset);
    for (int32_t i = 0; i < first_count; ++i) {
        trigger.ucTrigger1Data[i] = static_cast<uint8_t>(args.pattern[n - 1 - i]);
        trigger.ucTrigger1Mask[i] = 0xFF;
    }
    trigger.ucTrigger2Mode = 0;
    if (n > kMaxTriggerBytes) {
        const int32_t second_count = n - kMaxTriggerBytes;
        trigger.ucTrigger2Range = static_cast<uint8_t>(second_count);
        trigger.uiTrigger2Offset = static_cast<uint16_t>(args.offset + kTrigger2OffsetStep);
        for (int32_t i = 0; i < second_count; ++i) {
            trigger.ucTrigger2Data[i] = static_cast<uint8_t>(args.pattern[second_count - 1 - i]);
            trigger.ucTrigger2Mask[i] = 0xFF;
        }
    }
    trigger.ucTriggerMode = n > kMaxTriggerBytes ? GIG_TRIGGER1_AND_TRIGGER2 : GIG_TRIGGER1_ONLY;
    shadow.triggerPending = 1;
    shadow.triggerFromConfig = 0;
    SetLatencyMode(port, static_cast<int16_t>(mode));
    return 0;
}

int32_t GigabitCardDriver::ReadCounters(int32_t port, GigabitPortShadow& shadow) {
    return GetStructure(GIG_STRUC_COUNTER_INFO, 0, 0, 0, shadow.counters.data(),
                        sizeof shadow.counters, port);
}

int32_t GigabitCardDriver::HtGetCounters(int32_t port, GigabitPortShadow& shadow, void* first,
                                         void*, void*) {
    if (IsValidPointer(first, 1, sizeof(HTCounterArgs)) == 0) {
        return rc::kBadArgument;
    }
    int32_t read = ReadCounters(port, shadow);
    if (read >= 0) {
        read = GetStructure(GIG_STRUC_RATE_INFO, 0, 0, 0, shadow.rates.data(), sizeof shadow.rates,
                            port);
    }
    if (read < 0) {
        return read;
    }
    // Which counter and rate words fill the caller's eighteen; -1 leaves a zero.
    constexpr int8_t kCounterWords[9] = {8, 1, -1, 12, 10, 15, -1, 17, 19};
    constexpr int8_t kRateWords[9] = {0, 3, 6, 7, 8, -1, -1, 5, 4};
    HTCounterArgs out{};
    for (size_t i = 0; i < 9; ++i) {
        out.words[i] =
            kCounterWords[i] < 0 ? 0 : shadow.counters[static_cast<size_t>(kCounterWords[i])];
        out.words[9 + i] = kRateWords[i] < 0 ? 0 : shadow.rates[static_cast<size_t>(kRateWords[i])];
    }
    std::memcpy(first, &out, sizeof out);
    return 0;
}

int32_t GigabitCardDriver::HtClearPort(int32_t port, GigabitPortShadow&, void*, void*, void*) {
    return SetCommand(GIG_CMD_CLEAR_STATS, 0, 0, 0, nullptr, port);
}

int32_t GigabitCardDriver::HtDuplexMode(int32_t port, GigabitPortShadow&, void* first, void*,
                                        void*) {
    int32_t mode = 0;
    if (!ReadArg(first, mode) || (mode != FULLDUPLEX_MODE && mode != HALFDUPLEX_MODE)) {
        return rc::kBadArgument;
    }
    ETHMII mii{};
    const int32_t read = GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &mii, sizeof mii, port);
    if (read < 0) {
        return read;
    }
    mii.uiValue = static_cast<uint16_t>(mode == FULLDUPLEX_MODE ? (mii.uiValue | kDuplexBit)
                                                                : (mii.uiValue & ~kDuplexBit));
    const int32_t written = SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, port);
    return written < 0 ? written : 0;
}

int32_t GigabitCardDriver::HtSetSpeed(int32_t port, GigabitPortShadow&, void* first, void*, void*) {
    int32_t speed = 0;
    if (!ReadArg(first, speed)) {
        return rc::kBadArgument;
    }
    return SetSpeed(port, speed);
}

int32_t GigabitCardDriver::HtFindMiiAddress(int32_t port, GigabitPortShadow& shadow, void* first,
                                            void* second, void*) {
    if (IsValidPointer(first, 1, sizeof(int32_t)) == 0 ||
        IsValidPointer(second, 1, sizeof(uint16_t)) == 0) {
        return rc::kBadArgument;
    }
    const int32_t read =
        GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, &shadow.mii, sizeof shadow.mii, port);
    if (read < 0) {
        return read;
    }
    const int32_t address = shadow.mii.uiAddress;
    std::memcpy(first, &address, sizeof address);
    std::memcpy(second, &shadow.mii.uiValue, sizeof shadow.mii.uiValue);
    return 0;
}

int32_t GigabitCardDriver::HtReadMii(int32_t port, GigabitPortShadow& shadow, void* first,
                                     void* second, void* third) {
    int32_t address = 0, reg = 0;
    if (!ReadArg(first, address) || !ReadArg(second, reg) ||
        IsValidPointer(third, 1, sizeof(uint16_t)) == 0) {
        return rc::kBadArgument;
    }
    shadow.mii = ETHMII{static_cast<uint16_t>(address), static_cast<uint16_t>(reg), 0};
    const int32_t read =
        GetStructure(ETH_READ_MII_INFO, 0, 0, 0, &shadow.mii, sizeof shadow.mii, port);
    if (read < 0) {
        return read;
    }
    std::memcpy(third, &shadow.mii.uiValue, sizeof shadow.mii.uiValue);
    return 0;
}

int32_t GigabitCardDriver::HtWriteMii(int32_t, GigabitPortShadow& shadow, void* first, void* second,
                                      void* third) {
    int32_t address = 0, reg = 0, value = 0;
    if (!ReadArg(first, address) || !ReadArg(second, reg) || !ReadArg(third, value)) {
        return rc::kBadArgument;
    }
    // A write the card cannot take is refused now: held back, it would fail every commit.
    const int32_t carried = CheckCarried(ETH_WRITE_MII);
    if (carried < 0) {
        return carried;
    }
    shadow.mii = ETHMII{static_cast<uint16_t>(address), static_cast<uint16_t>(reg),
                        static_cast<uint16_t>(value)};
    shadow.miiWritePending = 1;
    return 0;
}

int32_t GigabitCardDriver::HtResetPort(int32_t port, GigabitPortShadow& shadow, void* first, void*,
                                       void*) {
    int32_t mode = 0;
    if (!ReadArg(first, mode) || (mode != 1 && mode != 2)) {
        return rc::kBadArgument;
    }
    const int32_t speed = GetDefaultSpeed(port);
    shadow.Reset(mode, static_cast<uint32_t>(speed));
    shadow.transmitPending = shadow.triggerPending = shadow.vfd3Pending = shadow.fillPending = 1;
    shadow.triggerFromConfig = 0;
    shadow.altTransmitPending = ResendsAltTransmitOnReset();
    if (mode != 1) {
        return 0;
    }
    const int32_t set = SetSpeed(port, static_cast<int32_t>(shadow.defaultSpeed));
    PauseBetweenStructures();
    if (set < 0) {
        return set;
    }
    const int32_t duplex = SetDuplexMode(port, 0);
    if (duplex < 0) {
        return duplex;
    }
    if (GetModelCode() == CM_Omega_460A || GetModelCode() == CM_Omega_460B) {
        const int32_t reset = ResetProtocolParameters(port);
        if (reset < 0) {
            return reset;
        }
    }
    return 0;
}

int32_t GigabitCardDriver::HtVersionInfo(int32_t, GigabitPortShadow&, void* first, void*, void*) {
    return GetVersionInfo(static_cast<int32_t*>(first));
}

int32_t GigabitCardDriver::HtVersionRecord(int32_t, GigabitPortShadow&, void* first, void*, void*) {
    return GetVersionRecord(static_cast<uint8_t*>(first));
}

} // namespace qvtbx
