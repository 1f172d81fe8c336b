// The Ethernet port's transmit set-up of an iteration: frames per burst, bursts and the gaps
// within and between bursts, or one transmit record for random gaps and random frame lengths;
// and the 10-gigabit conversions between frame rate and gap.
#include "ports/ethernet_transmit.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/random_generator.h"
#include "flows/flow.h"
#include "linerates.h"
#include "ports/ethernet_line.h"
#include "ports/ethernet_port.h"
#include "ports/frame_split.h"
#include "testcore/flow_registry.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

// Above this a frame total no longer fits the cards' 64-bit counts.
constexpr double kMaxFrameTotal = 18446744073709551616.0; // 2^64
constexpr double kMsPerSecond = 1000.0;

// Gap values handed to the card by speed for the single-frame set-up: the gap in bit times
// times the factor, in the scale.
struct SpeedGap {
    int32_t speed;
    uint32_t factor;
    int32_t scale;
    const char* burstGapText;
    const char* gapText;
};
constexpr SpeedGap kSingleFrameGaps[] = {
    {kSpeed10Mb, 100, NANO_SCALE, "HTBurstGapAndScale(mGap*100, NANO_SCALE, mHub, mSlot, mPort)",
     "HTGapAndScale(mGap*100, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed100Mb, 10, NANO_SCALE, "HTBurstGapAndScale(mGap*10, NANO_SCALE, mHub, mSlot, mPort)",
     "HTGapAndScale(mGap*10, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed1Gb, 1, NANO_SCALE, "HTBurstGapAndScale(mGap, NANO_SCALE, mHub, mSlot, mPort)",
     "HTGapAndScale(mGap, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed10Gb, 100, PICO_SCALE, "HTBurstGapAndScale(mGap*100, PICO_SCALE, mHub, mSlot, mPort)",
     "HTGapAndScale(mGap*100, PICO_SCALE, mHub, mSlot, mPort)"},
};

// The burst set-up's gaps by speed: the burst gap E in bit times goes to the card multiplied
// (or, at 10 Gb/s, divided) in nanoseconds; the gap inside a burst is the minimum.
struct SpeedBurstGap {
    int32_t speed;
    uint32_t multiplier;
    uint32_t divisor;
    int32_t innerGap;
    const char* innerGapText;
};
constexpr SpeedBurstGap kBurstGaps[] = {
    {kSpeed10Mb, 100, 1, 9600, "HTGapAndScale(9600, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed100Mb, 10, 1, 960, "HTGapAndScale(960, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed1Gb, 1, 1, 96, "HTGapAndScale(96, NANO_SCALE, mHub, mSlot, mPort)"},
    {kSpeed10Gb, 1, 10, 9, "HTGapAndScale(9, NANO_SCALE, mHub, mSlot, mPort)"},
};

// The burst gap grows by the line rate: bit times of the iteration per 10 Mb/s unit.
struct SpeedScale {
    int32_t speed;
    double factor;
};
constexpr SpeedScale kBurstGapSpeedFactors[] = {
    {kSpeed100Mb, 10.0}, {kSpeed1Gb, 100.0}, {kSpeed10Gb, 1000.0}};
constexpr double kBurstGapBase = 10000.0;

// Frame rate of one 1 % load step per bit of a cycle, by speed (the 10-gigabit rate goes through
// the line-rate conversions).
constexpr SpeedScale kStreamRateFactors[] = {
    {kSpeed10Mb, 1e5}, {kSpeed100Mb, 1e6}, {kSpeed1Gb, 1e7}};

// Seconds per unit of the card's time scales.
struct ScaleSeconds {
    int32_t scale;
    double seconds;
};
constexpr ScaleSeconds kScaleSeconds[] = {
    {NANO_SCALE, 1e-9}, {MICRO_SCALE, 1e-6}, {MILLI_SCALE, 1e-3}, {PICO_SCALE, 1e-12}};

constexpr int32_t kGapTooLarge = -5;

template <typename Row, size_t N> const Row* FindSpeed(const Row (&rows)[N], int32_t speed) {
    for (const Row& row : rows) {
        if (row.speed == speed) {
            return &row;
        }
    }
    return nullptr;
}

void RaiseUnsupportedSpeed() {
    RaiseFlowError("Internal Error: Unsupported card speed", kSeverityError, kErrorInternal, true);
}

void CheckFrameTotal(double total, const std::string& portName) {
    if (total > kMaxFrameTotal) {
        RaiseFlowError("Packet count for Port " + portName +
                           " is more than maximum allowed count: 18446744073709551614\n"
                           "Please reduce the testing duration or load",
                       kSeverityError, kErrorConfiguration, true);
    }
}

// A gap beyond what the card's values hold is sent as the largest of them (the card then refuses
// it) instead of wrapping around.
int32_t CardValue(double value) {
    return static_cast<int32_t>(
        std::min(value, static_cast<double>(std::numeric_limits<int32_t>::max())));
}
uint32_t BitTimes(double value) {
    return static_cast<uint32_t>(
        std::min(value, static_cast<double>(std::numeric_limits<uint32_t>::max())));
}

std::string FormatNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

struct BurstCountTexts {
    const char* multiBurstMode;
    const char* continuousBurstMode;
    const char* groupBurstCount; // in a group (mode 0)
    const char* portBurstCount;  // on the port alone (mode 1)
    const char* framesPerBurst;
};

namespace {

constexpr BurstCountTexts kSingleFrameCountTexts{
    "HTTransmitMode(MULTI_BURST_MODE, mHub, mSlot, mPort)",
    "HTTransmitMode(CONTINUOUS_BURST_MODE, mHub, mSlot, mPort)",
    "HTMultiBurstCount(data.BurstCnt, mHub, mSlot, mPort)",
    "HTMultiBurstCount(data.BurstCnt, mHub, mSlot, mPort)",
    "HTBurstCount(data.PacketCnt, mHub, mSlot, mPort)"};
constexpr BurstCountTexts kBurstFrameCountTexts{
    "HTTransmitMode(MULTI_BURST_MODE, Hub(), Slot(), Port())",
    "HTTransmitMode(CONTINUOUS_BURST_MODE, Hub(), Slot(), Port())",
    "HTMultiBurstCount(burst_cnt, mHub, mSlot, mPort)",
    "HTMultiBurstCount(burst_cnt, Hub(), Slot(), Port())",
    "HTBurstCount(mBurstSize, Hub(), Slot(), Port())"};

} // namespace

void CEthernetPort::SendBurstCounts(int32_t mode, int32_t bursts, uint32_t framesPerBurst,
                                    const BurstCountTexts& texts) {
    if (mode == 0) {
        ChassisCall("HGAddtoGroup(mHub, mSlot, mPort)",
                    [&] { return HGAddtoGroup(mHub, mSlot, mPort); });
        mInGroup = true;
    } else if (mode == 1) {
        const int32_t transmitMode = ConfirmationTransmitMode();
        ChassisCall(transmitMode == MULTI_BURST_MODE ? texts.multiBurstMode
                                                     : texts.continuousBurstMode,
                    [&] { return HTTransmitMode(transmitMode, mHub, mSlot, mPort); });
    }
    if (mode == 0 || mode == 1) {
        ChassisCall(mode == 0 ? texts.groupBurstCount : texts.portBurstCount,
                    [&] { return HTMultiBurstCount(bursts, mHub, mSlot, mPort); });
    }
    ChassisCall(texts.framesPerBurst, [&] {
        return HTBurstCount(static_cast<int32_t>(framesPerBurst), mHub, mSlot, mPort);
    });
}

// ----- module functions -----

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b) {
    if (a == 0 || b == 0) {
        RaiseFlowError("Internal Error: Please save your configuration file and call Technical "
                       "Support",
                       kSeverityError, kErrorInternal, true);
        // No divisor: 1 keeps every division that follows defined.
        return 1;
    }
    uint32_t smaller = 0;
    do {
        smaller = std::min(a, b);
        b = std::max(a, b) % smaller;
        a = smaller;
    } while (b != 0);
    return smaller;
}

void CheckBurstGapResult(int32_t result, double gap, int32_t scale) {
    if (result >= 0) {
        return;
    }
    if (result == kGapTooLarge) {
        const ScaleSeconds* row = nullptr;
        for (const ScaleSeconds& candidate : kScaleSeconds) {
            if (candidate.scale == scale) {
                row = &candidate;
            }
        }
        if (row == nullptr) {
            RaiseFlowError("Internal Error: Unsupported time scale.", kSeverityError,
                           kErrorInternal, true);
            return;
        }
        const double seconds = gap * row->seconds;
        RaiseFlowError("The gap, " + FormatNumber(seconds) +
                           (seconds == 1.0 ? " second" : " seconds") +
                           ", is too large to be created.\n"
                           "The possible causes could be: Utilization rate is too low, "
                           "frame length is too large, or both. You can also try to adjust the "
                           "burst size. Please adjust the parameter(s) and try again.",
                       kSeverityError, kErrorOutOfRange, true);
        return;
    }
    // Another failure: the chassis call frame's report, repeated until ignore or abort.
    do {
        for (int wait = 0; wait < kChassisCallTries && !StopRequested(); ++wait) {
            SleepMs(kChassisRetryDelayMs);
        }
        if (detail::ReportFailedChassisCall("errCode", result)) {
            return;
        }
    } while (!StopRequested());
}

// ----- CEthernetPort -----

uint32_t CEthernetPort::IterationDurationMs() const {
    const CTestCore* test = CurrentTest();
    if (test == nullptr) {
        return 1;
    }
    if (test->Duration() != 0) {
        return test->Duration();
    }
    const auto longest = static_cast<uint32_t>(test->LongestPortTransmitTime());
    return longest != 0 ? longest : 1;
}

int32_t CEthernetPort::ConfirmationTransmitMode() const {
    const CTestCore* test = CurrentTest();
    return !FlowOptions().OLoadPacketBased && test != nullptr && test->OfferedLoadFlag() != 0
               ? CONTINUOUS_BURST_MODE
               : MULTI_BURST_MODE;
}

void CEthernetPort::SetupTransmit(int32_t mode) {
    const bool skipToSplit = mTxDataStreams == 0;
    if (skipToSplit) {
        ChassisCall("HTTransmitMode(MULTI_BURST_MODE, Hub(), Slot(), Port())",
                    [&] { return HTTransmitMode(MULTI_BURST_MODE, mHub, mSlot, mPort); });
    } else {
        const bool randomLength = std::any_of(mTxFlows.begin(), mTxFlows.end(),
                                              [](const CFlow* f) { return !f->HasFixedSize(); });
        const bool randomGap = mLoad == kRandomGapLoad;
        if (randomGap || randomLength) {
            SetupPortTransmitRecord(randomGap, randomLength);
        }
        if (randomGap) {
            if (IsDelta160FamilyCard()) {
                SetAllTxStreamsState(true);
            }
            return;
        }
        const auto firstRandom = std::find_if(mTxFlows.begin(), mTxFlows.end(),
                                              [](const CFlow* f) { return !f->HasFixedSize(); });
        const bool randomNotImix = firstRandom != mTxFlows.end() && !(*firstRandom)->IsImixFlow();
        if (mRatesFlag && !randomNotImix) {
            CTestCore* test = CurrentTest();
            const uint32_t k = test != nullptr ? test->GetIteration() : 0;
            if (k > 0 && mRatesPerIteration != 0) {
                ShareRestOfRate();
            }
            if (mHasImixFlows && (k == 0 || mRatesPerIteration != 0)) {
                ApplyImixRates();
            }
            SetRatesPerFlow();
        } else if (IsDelta160FamilyCard()) {
            SetStreamRates();
        } else if (mBurstSize == 1) {
            SetupSingleFrameTransmit(mode);
        } else {
            SetupBurstTransmit(mode);
        }
        CheckExpectedPacketCount();
    }
    if (!mRatesFlag) {
        SplitLoadOverFlows();
    }
    if (IsDelta160FamilyCard()) {
        SetAllTxStreamsState(true);
    }
}

void CEthernetPort::ComputeGapAndStreamRate() {
    if (mTxStreamCount == 0) {
        RaiseFlowError("Load is too low to generate 1 packet per flow on Port " + mName,
                       kSeverityError, kErrorConfiguration, true);
    }
    const uint32_t n = mTxDataStreams;
    if (n == 0) {
        return;
    }
    double bits = static_cast<double>(n) * kMinimumGapBits;
    for (CFlow* flow : mTxFlows) {
        if (flow->IsVoiceFlow()) {
            continue;
        }
        uint32_t length = flow->FrameLength() + kFrameCheckBytes;
        AlignFrameLength(length);
        bits += static_cast<double>(kBitsPerByte) * flow->StreamCount() * (length + kPreambleBytes);
    }
    if (!(mLoad > 0.0)) {
        // Nothing to send: the minimum gap and no frames, never an infinite gap.
        mGap = kMinimumGapBits;
        mStreamFrameRate = 0.0;
        return;
    }
    mGap = BitTimes(std::floor((100.0 / mLoad - 1.0) * bits / n + kMinimumGapBits));
    if (IsTenGigabitCard()) {
        mStreamFrameRate = TenGigStreamRate(bits);
        return;
    }
    const SpeedScale* row = FindSpeed(kStreamRateFactors, mSpeed);
    if (row == nullptr) {
        RaiseUnsupportedSpeed();
        return;
    }
    mStreamFrameRate = mLoad * row->factor / bits;
}

double CEthernetPort::TenGigStreamRate(double bitsPerCycle) {
    const bool allEqual =
        mTxFlows.size() == 1 || std::all_of(mTxFlows.begin(), mTxFlows.end(), [&](CFlow* f) {
            return f->FrameLength() == mTxFlows.front()->FrameLength();
        });
    if (allEqual) {
        const auto first = std::find_if(mTxFlows.begin(), mTxFlows.end(),
                                        [](const CFlow* f) { return !f->IsVoiceFlow(); });
        if (first == mTxFlows.end()) {
            return 0.0;
        }
        const auto length = static_cast<int32_t>((*first)->FrameLength() + kFrameCheckBytes);
        const double rate = LoadToFrameRate(length, mLoad * 0.01);
        mGap = static_cast<uint32_t>(FrameRateToGap(length, static_cast<int32_t>(rate)) *
                                     static_cast<int32_t>(kBitsPerByte));
        // The port's frames take turns among its data streams, as in the mixed-length case
        // below: each stream sends its share of the port's rate.
        return rate / mTxDataStreams;
    }
    double sum = 0.0;
    for (CFlow* flow : mTxFlows) {
        if (flow->IsVoiceFlow()) {
            continue;
        }
        const auto length = static_cast<int32_t>(flow->FrameLength() + kFrameCheckBytes);
        const auto gapBytes = static_cast<int32_t>(std::ceil(static_cast<double>(mGap)) * 0.125);
        const double fps = GapToFrameRate(length, gapBytes);
        sum += fps * ((length + kPreambleBytes + kMinimumGapBytes) * kBitsPerByte / bitsPerCycle);
    }
    return sum / static_cast<double>(mTxFlows.size());
}

void CEthernetPort::SetupSingleFrameTransmit(int32_t mode) {
    const uint32_t n = mTxDataStreams;
    if (n == 0) {
        return;
    }
    ComputeGapAndStreamRate();
    uint32_t framesPerBurst = 0;
    double bursts = 0.0; // K
    if (mFrameCount != 0) {
        bursts = SetupFrameCountBursts(n, mStreamFrameRate, framesPerBurst);
    } else {
        const double w = IterationDurationMs() * mStreamFrameRate * 0.001;
        const FrameSplit split = SplitFrameTotal(w);
        bursts = split.bursts;
        framesPerBurst = split.framesPerBurst;
        const double burstCount = bursts * n;
        if (framesPerBurst == 0) {
            RaiseFlowError("Load is too low to generate 1 packet per flow on port " + mName,
                           kSeverityError, kErrorConfiguration, true);
        }
        CheckBurstCount(burstCount);
        CheckBurstSize(framesPerBurst);
        SendBurstCounts(mode, static_cast<int32_t>(burstCount), framesPerBurst,
                        kSingleFrameCountTexts);
    }
    const SpeedGap* gap = FindSpeed(kSingleFrameGaps, mSpeed);
    if (gap == nullptr) {
        RaiseUnsupportedSpeed();
    } else {
        const int32_t value = CardValue(static_cast<double>(mGap) * gap->factor);
        ChassisCall(gap->burstGapText,
                    [&] { return HTBurstGapAndScale(value, gap->scale, mHub, mSlot, mPort); });
        if (!StopRequested()) {
            ChassisCall(gap->gapText,
                        [&] { return HTGapAndScale(value, gap->scale, mHub, mSlot, mPort); });
        }
    }
    const double total = static_cast<double>(framesPerBurst) * bursts;
    CheckFrameTotal(total, mName);
    SetFlowsBurstValue(total);
}

void CEthernetPort::AskMinimumTransmission(bool randomGapForm) {
    std::ostringstream text;
    text << "With current configuration, minimun transmission requirement is not met on Port "
         << mName << (randomGapForm ? ".\n" : ".") << '\n'
         << "It may be caused by burst size being too large, iteration duration being too short "
            "and/or test load being too low ("
         << mLoad << (randomGapForm ? "%).\n" : "%).") << '\n'
         << "Pressing \"Ignore\" will allow the application to temporarily alter the "
            "configuration for this iteration"
         << (randomGapForm ? "\n" : "") << '\n'
         << "Pressing \"Abort\" will terminate the test and allow user to make corrections to "
            "the settings";
    RaiseFlowError(text.str(), kSeverityWarning, kErrorConfiguration, true);
}

void CEthernetPort::SetupBurstTransmit(int32_t mode) {
    const uint32_t n = mTxDataStreams;
    if (n == 0) {
        return;
    }
    ComputeGapAndStreamRate();
    const bool byCount = mFrameCount != 0;
    double durationMs = 0.0;
    double perStream = 0.0;
    if (byCount) {
        perStream = mFrameCount / static_cast<double>(n);
        durationMs = FrameCountDuration(n, mStreamFrameRate);
    } else {
        durationMs = IterationDurationMs();
        perStream = durationMs * mStreamFrameRate * 0.001;
    }
    if (perStream < 1.0) {
        RaiseFlowError("Load is too low to generate 1 packet per stream on Port " + mName,
                       kSeverityError, kErrorConfiguration, true);
    }
    const uint32_t b = mBurstSize;
    const uint32_t g = GreatestCommonDivisor(b, n);
    double perStreamBursts = perStream / static_cast<double>(b / g);
    if (perStreamBursts < 1.0) {
        AskMinimumTransmission(false);
        perStreamBursts = 1.0;
    }
    const double u = perStreamBursts * static_cast<double>(n / g);
    CheckBurstCount(u);
    double v = byCount ? std::floor(u) : std::trunc(u);
    if (v == 0.0) {
        AskMinimumTransmission(false);
        v = 1.0;
    }
    double burstGap = (1.0 - mLoad / 100.0) * durationMs * kBurstGapBase / v;
    if (const SpeedScale* row = FindSpeed(kBurstGapSpeedFactors, mSpeed)) {
        burstGap *= row->factor;
    }
    const double e = std::max(std::trunc(burstGap), static_cast<double>(kMinimumGapBits));
    const double total = v * b / n;
    CheckFrameTotal(total, mName);
    SetFlowsBurstValue(total);
    CheckBurstSize(b);

    SendBurstCounts(mode, static_cast<int32_t>(v), b, kBurstFrameCountTexts);

    const SpeedBurstGap* row = FindSpeed(kBurstGaps, mSpeed);
    if (row == nullptr) {
        RaiseUnsupportedSpeed();
        return;
    }
    if (StopRequested()) {
        return;
    }
    const int32_t burstGapValue =
        CardValue(row->divisor == 1 ? e * row->multiplier : std::trunc(e / row->divisor));
    const double checked = e * (row->divisor == 1 ? row->multiplier : 1);
    CheckBurstGapResult(HTBurstGapAndScale(burstGapValue, NANO_SCALE, mHub, mSlot, mPort), checked,
                        NANO_SCALE);
    if (!StopRequested()) {
        ChassisCall(row->innerGapText,
                    [&] { return HTGapAndScale(row->innerGap, NANO_SCALE, mHub, mSlot, mPort); });
    }
}

uint32_t CEthernetPort::NextRandomSeed() {
    if (mRandomSeed == 0) {
        SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
        mRandomSeed = static_cast<uint32_t>(NextRandom());
    }
    mRandomSeed = static_cast<uint32_t>(NextRandom());
    return mRandomSeed;
}

void CEthernetPort::SendPortTransmit(BKPortTransmit& config) {
    ChassisCall("HTSetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &config, sizeof(BKPortTransmit), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &config,
                                          sizeof(BKPortTransmit), mHub, mSlot, mPort);
                });
}

void CEthernetPort::SetupPortTransmitRecord(bool randomGap, bool randomLength) {
    if (mHasImixFlows) {
        return;
    }
    if (mBurstSize == 0) {
        RaiseFlowError("Burst size cannot be zero", kSeverityError, kErrorOutOfRange, true);
        return;
    }
    CheckBurstSize(mBurstSize);
    const uint32_t seconds = mFrameCount == 0 ? IterationDurationMs() / 1000 : 0;

    BKPortTransmit config{};
    config.ulRandomSeed = NextRandomSeed();
    config.ulBurstCount = mBurstSize;
    config.ulInterBurstGap = kMinimumGapBits;
    if (randomGap) {
        if (!IsGigaloftCard()) {
            RaiseFlowError("Invalid Configuration: the card " + mCardModelName + " on port " +
                               mName + " doesn't support random interframe gap.",
                           kSeverityError, kErrorConfiguration, true);
            return;
        }
        config.ucRandomGapEnable = 1;
        config.uiGapScale = 0;
        double cycleBits = 0.0;
        for (CFlow* flow : mTxFlows) {
            if (flow->IsVoiceFlow()) {
                continue;
            }
            uint32_t length = flow->FrameLength();
            AlignFrameLength(length);
            cycleBits += static_cast<double>(kBitsPerByte) * (length + kMinimumGapBytes) *
                         flow->StreamCount();
            flow->SetMeasuredTxRate(-1.0);
        }
        const std::optional<double> lineRate = LineRateOf(mSpeed);
        if (!lineRate) {
            RaiseUnsupportedSpeed();
            return;
        }
        const uint32_t minimumGap = mGapRange != nullptr ? mGapRange->minimum : 0;
        const double b = mBurstSize;
        double bursts = *lineRate * seconds /
                        (static_cast<double>(minimumGap / kBitsPerByte) * (b - 1) + b * cycleBits +
                         static_cast<double>(kMinimumGapBits / kBitsPerByte));
        if (std::trunc(bursts) > 0) {
            CheckBurstCount(bursts);
        } else {
            AskMinimumTransmission(true);
            bursts = 1.0;
        }
        config.ulMultiBurstCount = static_cast<uint32_t>(bursts);
        const bool continuousRule = !FlowOptions().OLoadPacketBased && CurrentTest() != nullptr &&
                                    CurrentTest()->OfferedLoadFlag() != 0;
        const bool oneBurst = config.ulMultiBurstCount == 1;
        if (mBurstSize == 1) {
            config.ucTransmitMode = CONTINUOUS_PACKET_MODE;
        } else if (continuousRule) {
            config.ucTransmitMode = oneBurst ? CONTINUOUS_PACKET_MODE : CONTINUOUS_BURST_MODE;
        } else {
            config.ucTransmitMode = oneBurst ? SINGLE_BURST_MODE : MULTI_BURST_MODE;
        }
        const uint32_t unit = mGapRange != nullptr ? mGapRange->unit : 0;
        if (unit == kGapUnitBits) {
            config.ulMinRandomGap = mGapRange->minimum;
            config.ulMaxRandomGap = mGapRange->maximum;
        } else if (unit == kGapUnitBytes) {
            config.ulMinRandomGap = mGapRange->minimum * kBitsPerByte;
            config.ulMaxRandomGap = mGapRange->maximum * kBitsPerByte;
        } else {
            RaiseFlowError("Unsupported interframe gap units", kSeverityError, kErrorInternal,
                           true);
            return;
        }
    }
    if (randomLength && mRandomLengths != nullptr) {
        const CTestCore* test = CurrentTest();
        const uint32_t adjust = test != nullptr && test->LengthsExcludeCrc() ? 0 : mLengthAdjust;
        config.ulMinRandomLength = static_cast<uint32_t>(mRandomLengths->minimum) - adjust;
        config.ulMaxRandomLength = static_cast<uint32_t>(mRandomLengths->maximum) - adjust;
    }
    config.ucEnableExtendedPayload = HasLargeHeaderFlow() ? 1 : 0;
    SendPortTransmit(config);
    if (randomLength && !randomGap) {
        for (CFlow* flow : mTxFlows) {
            flow->SetMeasuredTxRate(-1.0);
        }
    }
}

// ----- 10-gigabit conversions -----

int32_t CEthernetPort::GapToFrameRate(int32_t length, int32_t gap) {
    if (!IsTenGigabitCard()) {
        RaiseFlowError("Internal Error: Illegal 10Gig operation", kSeverityError, kErrorInternal,
                       true);
    }
    return hw_XGbE_R_fps_ifg(length, gap, mLanPhyRateFlag != 0 ? 1 : 0);
}

int32_t CEthernetPort::FrameRateToGap(int32_t length, int32_t framesPerSecond) {
    return hw_XGbE_R_gap_fps(length, framesPerSecond, mLanPhyRateFlag != 0 ? 1 : 0);
}

double CEthernetPort::LoadToFrameRate(int32_t length, double fraction) {
    const int32_t maximum = GapToFrameRate(length, static_cast<int32_t>(kMinimumGapBytes));
    const auto wanted = static_cast<int32_t>(maximum * fraction);
    return GapToFrameRate(length, FrameRateToGap(length, wanted));
}

double CEthernetPort::BurstCycleTime(double cycleRate, double burstSize) const {
    return (burstSize / cycleRate) * (100.0 - mLoad) * 0.01 + 1.0 / ((100.0 / mLoad) * cycleRate);
}

double CEthernetPort::AchievableBurstRate(double cycleRate, double burstSize,
                                          double clockPeriod) const {
    const double d = BurstCycleTime(cycleRate, burstSize);
    const double m = std::min(d, clockPeriod * 0.000128125);
    const double e = FrameGapForRate(static_cast<uint32_t>(cycleRate * 100.0 / mLoad),
                                     static_cast<uint32_t>(clockPeriod));
    return 1.0 / (1.0 / e + m / burstSize - (1.0 / e) * (1.0 / burstSize));
}

} // namespace RillwayApi
