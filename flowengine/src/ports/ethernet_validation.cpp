// The Ethernet port's checks before a test runs: accepted cards and speeds, stream and cyclic ARP
// limits, the largest gap or the smallest per-stream rate at every frame length of the test, the
// MAC address, the burst size, multicast groups on several VLANs and the voice codec.
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "flows/flow.h"
#include "ports/ethernet_line.h"
#include "ports/ethernet_port.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace RillwayApi {

namespace {

struct CardRange {
    int32_t first;
    int32_t last;
};

bool CardIn(std::initializer_list<CardRange> ranges, int32_t code) {
    return std::any_of(ranges.begin(), ranges.end(), [code](const CardRange& range) {
        return code >= range.first && code <= range.last;
    });
}

const std::initializer_list<CardRange> kAcceptedCards = {{23, 24}, {32, 32},    {38, 38}, {40, 40},
                                                         {42, 42}, {47, 47},    {49, 50}, {63, 63},
                                                         {66, 76}, {9876, 9876}};
const std::initializer_list<CardRange> kStreamRateCards = {{32, 32}, {38, 38}, {9876, 9876}};
const std::initializer_list<CardRange> kGapCheckCards = {{23, 24}, {40, 40}, {42, 42}, {47, 47},
                                                         {49, 50}, {63, 63}, {66, 76}};
// Cards whose gap limit is counted in bit times rather than microseconds.
const std::initializer_list<CardRange> kBitGapCards = {
    {42, 42}, {47, 47}, {49, 50}, {63, 63}, {73, 73}};
const std::initializer_list<CardRange> kCyclicArpCards = {{40, 40}, {42, 42}, {47, 47},
                                                          {49, 50}, {63, 63}, {66, 76}};
const std::initializer_list<CardRange> kLargeCyclicArpCards = {{40, 40}, {68, 68}};
const std::initializer_list<CardRange> kVoiceCards = {{23, 23}, {40, 40}, {68, 68}};

// Accepted speed codes by card, and the message of a mismatch (the port name follows it).
struct SpeedRule {
    std::initializer_list<CardRange> cards;
    int media; // -1 any, else the dual-media selection
    bool hundredOnlyModels;
    std::initializer_list<int32_t> speeds;
    const char* message;
};
constexpr int kAnyMedia = -1;
const SpeedRule kSpeedRules[] = {
    {{{23, 23}, {40, 40}, {63, 63}, {68, 68}, {73, 73}},
     kAnyMedia,
     true,
     {kSpeed100Mb},
     "Please set speed to 100 Mbps for port "},
    {{{23, 23}, {40, 40}, {63, 63}, {68, 68}, {73, 73}},
     kAnyMedia,
     false,
     {kSpeed10Mb, kSpeed100Mb},
     "Please set speed to 10 or 100 Mbps for Port "},
    {{{24, 24}}, kAnyMedia, false, {kSpeed10Mb}, "Please set speed to 10 Mbps for Port "},
    {{{32, 32}, {38, 38}, {47, 47}, {50, 50}, {9876, 9876}},
     kAnyMedia,
     false,
     {kSpeed1Gb},
     "Please set speed to 1000 Mbps for Port "},
    {{{42, 42}, {49, 49}},
     kAnyMedia,
     false,
     {kSpeed10Mb, kSpeed100Mb, kSpeed1Gb},
     "Please set speed to 10, 100 or 1000 Mbps for Port "},
    {{{66, 67}, {75, 76}}, kAnyMedia, false, {kSpeed10Gb}, "Please set speed to 10 Gbps for Port "},
    {{{69, 72}, {74, 74}},
     1,
     false,
     {kSpeed10Mb, kSpeed100Mb, kSpeed1Gb},
     "Please set speed to 10, 100 or 1000 Mbps for Port "},
    {{{69, 72}, {74, 74}}, 0, false, {kSpeed1Gb}, "Please set speed to 1000 Mbps for Port "},
};
constexpr int32_t kHundredOnlyModels[] = {130, 440};

constexpr uint32_t kMaxStreamRateStreams = 7000;
constexpr uint32_t kMaxLargeCyclicArpStreams = 65470000;
constexpr uint32_t kMaxCyclicArpStreams = 4088000;
constexpr uint32_t kMaxGapBits = 1073741816;
constexpr double kMaxGapMicroseconds = 1600000;
constexpr uint32_t kMinimumStreamRate = 31;
constexpr double kStreamRateLine = 1e9;
constexpr double kMaxStreamOffsetTicks = 131072;
constexpr double kFirstOffsetFactors = 16.0;
constexpr uint32_t kOffsetFrameBytes = 24;

// Microseconds per bit time by speed.
struct SpeedMicroseconds {
    int32_t speed;
    double perBit;
};
constexpr SpeedMicroseconds kMicrosecondsPerBit[] = {
    {kSpeed10Mb, 0.1}, {kSpeed100Mb, 0.01}, {kSpeed1Gb, 0.001}, {kSpeed10Gb, 0.0001}};

// Voice codecs and their frames per packet.
constexpr uint8_t kFirstCodec = 1;
constexpr uint8_t kLastCodec = 5;
constexpr uint8_t kTwoFrameCodec = 4;
constexpr uint8_t kCodecNotOnCard23 = 5;
constexpr int32_t kCard23 = 23;
constexpr uint16_t kMaxCodecFrames = 10;
// Card 23 takes exactly this many frames per packet of codecs 1 to 4.
constexpr uint16_t kCard23CodecFrames[] = {0, 4, 4, 1, 2};

void RaiseCheck(const std::string& text, int32_t severity, int32_t code) {
    RaiseFlowError(text, severity, code, true);
}

} // namespace

void CEthernetPort::Validate() {
    RW_CPort::Validate();
    if (!CardIn(kAcceptedCards, mCardType)) {
        RaiseCheck("Card model " + std::to_string(mCardType) + " of Port " + mName +
                       " is not supported",
                   kSeverityError, kErrorConfiguration);
    }
    ConfigureActiveMedia();
    CheckPhyMode();
    CheckSpeed();
    CheckFrameLengths();
    if (CardIn(kStreamRateCards, mCardType) && mTxStreamCount > kMaxStreamRateStreams) {
        RaiseCheck("For port " + mName +
                       ", the number of stream exceeds 7000,\n"
                       "the test may not run normally because of firmware limitation.\n"
                       "Please reduce the stream count.",
                   kSeverityWarning, kErrorConfiguration);
    }
    const CTestCore* test = CurrentTest();
    if (CardIn(kCyclicArpCards, mCardType) && test != nullptr && test->IsLearningFlagSet()) {
        const bool large = CardIn(kLargeCyclicArpCards, mCardType);
        if (mCyclicArpStreams > (large ? kMaxLargeCyclicArpStreams : kMaxCyclicArpStreams)) {
            RaiseCheck("For port " + mName + ", the number of cyclic ARP streams exceeds " +
                           (large ? "65,470,000" : "4088000") +
                           ".\nPlease reduce the number of base stream count or the variable "
                           "count.",
                       kSeverityError, kErrorConfiguration);
        }
    }
    if ((mMac[0] & 1U) != 0) {
        RaiseCheck("MAC address cannot be a multicasting or broadcasting type at Port " + mName,
                   kSeverityError2, kErrorConfiguration);
    }
    if (mBurstSize == 0) {
        RaiseCheck("FATAL ERROR: Burst size is zero for Port " + mName, kSeverityError,
                   kErrorConfiguration);
    }
    CheckMulticastVlans();
    CheckVoiceCodec();
}

void CEthernetPort::CheckSpeed() {
    const bool hundredOnly = std::find(std::begin(kHundredOnlyModels), std::end(kHundredOnlyModels),
                                       mSubModel) != std::end(kHundredOnlyModels);
    const int media = MediaSelection();
    if (IsDualMediaCard() && media != 0 && media != 1) {
        return;
    }
    for (const SpeedRule& rule : kSpeedRules) {
        if (!CardIn(rule.cards, mCardType) || (rule.media != kAnyMedia && rule.media != media)) {
            continue;
        }
        if (CardIn({{23, 23}, {40, 40}, {63, 63}, {68, 68}, {73, 73}}, mCardType) &&
            rule.hundredOnlyModels != hundredOnly) {
            continue;
        }
        if (std::find(rule.speeds.begin(), rule.speeds.end(), mSpeed) == rule.speeds.end()) {
            RaiseCheck(rule.message + mName, kSeverityError, kErrorConfiguration);
        }
        return;
    }
    RaiseCheck("Card model of Port " + mName + " is currently not supported", kSeverityError,
               kErrorConfiguration);
}

void CEthernetPort::CheckFrameLengths() {
    CheckCardGapOrRate();
    const CTestCore* test = CurrentTest();
    if (test == nullptr || test->AutomationValues().size() <= 1) {
        return;
    }
    const std::vector<uint32_t>& values = test->AutomationValues();
    const uint32_t threshold = test->LengthsExcludeCrc() ? 0 : kFrameCheckBytes;
    const std::vector<CFlow*> flows = mTxFlows;
    const auto setLengths = [&flows](uint32_t length) {
        for (CFlow* flow : flows) {
            if (!flow->IsImixFlow()) {
                flow->SetFrameLength(length, 0);
            }
        }
    };
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] < threshold) {
            RaiseCheck("Illegal frame length is found in one of the flows in port " + mName + "\n",
                       kSeverityError, kErrorOutOfRange);
            continue;
        }
        setLengths(values[i] - threshold);
        CheckCardGapOrRate();
    }
    setLengths(values.front() - threshold);
}

void CEthernetPort::CheckCardGapOrRate() {
    if (CardIn(kGapCheckCards, mCardType)) {
        CheckGap();
    } else if (CardIn(kStreamRateCards, mCardType)) {
        CheckStreamRates();
    } else {
        RaiseCheck("Unrecognizable card type is found", kSeverityError, kErrorConfiguration);
    }
}

double CEthernetPort::LowestLoad() const {
    if (mLoadStep >= 0) {
        return mStartLoad;
    }
    // The last iteration's load: the step is added once per iteration after the first.
    const CTestCore* test = CurrentTest();
    const uint32_t steps = test != nullptr ? test->StepCount() : 0;
    return mStartLoad + mLoadStep * (steps > 0 ? steps - 1 : 0);
}

void CEthernetPort::CheckGap() {
    const uint32_t n = mTxDataStreams;
    const double load = LowestLoad();
    if (n == 0 || !(load > 0.0)) {
        return; // nothing is sent: no gap to check
    }
    double bytes = 0.0;
    for (CFlow* flow : mTxFlows) {
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        bytes += static_cast<double>(flow->StreamCount()) * (length + kMinimumGapBytes);
    }
    const double gap = (n * static_cast<double>(kMinimumGapBits) + kBitsPerByte * bytes) *
                           (100.0 / load - 1.0) / n +
                       kMinimumGapBits;
    if (CardIn(kBitGapCards, mCardType)) {
        if (std::floor(gap) > kMaxGapBits) {
            RaiseCheck("Packet gap " + std::to_string(static_cast<uint64_t>(std::floor(gap))) +
                           " is larger than maximum allowed gap: " + std::to_string(kMaxGapBits) +
                           " bits",
                       kSeverityError, kErrorConfiguration);
        }
        return;
    }
    double value = gap;
    const auto row = std::find_if(std::begin(kMicrosecondsPerBit), std::end(kMicrosecondsPerBit),
                                  [this](const SpeedMicroseconds& r) { return r.speed == mSpeed; });
    if (row == std::end(kMicrosecondsPerBit)) {
        RaiseCheck("Internal Error: Unsupported card speed", kSeverityError, kErrorInternal);
    } else {
        value *= row->perBit;
    }
    if (std::floor(value) > kMaxGapMicroseconds) {
        RaiseCheck("Packet gap " + std::to_string(static_cast<uint64_t>(std::floor(value))) +
                       " is larger than maximum allowed gap: 1600000 usec",
                   kSeverityError, kErrorConfiguration);
    }
}

void CEthernetPort::CheckStreamRates() {
    const double load = LowestLoad();
    if (mTxStreamCount == 0 || !(load > 0.0)) {
        return;
    }
    const auto [cycleBits, weightSum, lowestWeight] = TxWeightedCycle();
    const double unit = cycleBits > 0.0 ? load * kStreamRateLine * 0.01 / cycleBits : 0.0;
    for (CFlow* flow : mTxFlows) {
        if (static_cast<uint32_t>(flow->RateWeight()) * unit < kMinimumStreamRate) {
            RaiseCheck("Transmitting rate is less than " + std::to_string(kMinimumStreamRate) +
                           " pps for Port " + mName +
                           "\nPlease increase load or reduce stream count for this port",
                       kSeverityError, kErrorConfiguration);
        }
    }
    const double factor = LowRateFactor(std::trunc(lowestWeight * unit));
    const double total = unit * weightSum;
    const double idle =
        mBurstSize == 1 && total > 0.0 ? (100.0 - mLoad) * kStreamRateLine * 0.01 / total : 0.0;
    double offset = kFirstOffsetFactors * factor;
    for (CFlow* flow : mTxFlows) {
        const double perStream = std::floor(
            (flow->FrameLength() + kOffsetFrameBytes) * static_cast<double>(kBitsPerByte) + idle);
        offset += perStream * flow->StreamCount();
    }
    if (offset / factor > kMaxStreamOffsetTicks) {
        RaiseCheck("Transmission offset between consecutive stream is larger than the maximum "
                   "allowed for Port " +
                       mName,
                   kSeverityWarning, kErrorConfiguration);
    }
}

void CEthernetPort::CheckMulticastVlans() {
    if (!SupportsIgmp() || mIgmpMemberships.empty()) {
        return;
    }
    if (CardIn(kLargeCyclicArpCards, mCardType)) {
        const CTestCore* test = CurrentTest();
        const double firmware = mFwVersion.major + mFwVersion.minor / 100.0;
        const bool libraryTakesVlans = test != nullptr && test->MultiVlanIgmpSupport();
        if (libraryTakesVlans && firmware >= FlowOptions().Delta110FwVerSupportIgmpMultiVlan) {
            return;
        }
    } else if (IsStreamObjectCard()) {
        return;
    }
    for (const auto& [group, entry] : mMulticastGroups) {
        if (mIgmpMemberships.count(group) <= 1) {
            continue;
        }
        RaiseCheck("Multicast group " + std::to_string(group >> 24) + "." +
                       std::to_string((group >> 16) & 0xFF) + "." +
                       std::to_string((group >> 8) & 0xFF) + "." + std::to_string(group & 0xFF) +
                       " is associated with multiple VLANs on receiving port " + mName +
                       ".\nThis is currently not supported.",
                   kSeverityError, kErrorConfiguration);
    }
}

void CEthernetPort::CheckVoiceCodec() {
    if (!CardIn(kVoiceCards, mCardType) || mTxVoiceStreams == 0) {
        return;
    }
    if (mCodecType < kFirstCodec || mCodecType > kLastCodec) {
        RaiseCheck("Unsupported CODEC type (" + std::to_string(mCodecType) + ") is found on Port " +
                       mName,
                   kSeverityError, kErrorConfiguration);
        return;
    }
    if (mCodecType == kCodecNotOnCard23 && mCardType == kCard23) {
        RaiseCheck("Port " + mName + " does not support the selected CODEC type", kSeverityError,
                   kErrorConfiguration);
    }
    const uint16_t fewest = mCodecType == kTwoFrameCodec ? 2 : 1;
    if (mCodecFramesPerPacket < fewest || mCodecFramesPerPacket > kMaxCodecFrames) {
        RaiseCheck("Codec frames per packet on Port " + mName +
                       " is out-of-range.  Valid range is " + std::to_string(fewest) + " to 10.",
                   kSeverityError, kErrorOutOfRange);
    }
    if (mCardType == kCard23 && mCodecType < kCodecNotOnCard23 &&
        mCodecFramesPerPacket != kCard23CodecFrames[mCodecType]) {
        RaiseCheck("Codec frames per packet on Port " + mName + " is invalid.  Valid value is " +
                       std::to_string(kCard23CodecFrames[mCodecType]) + ".",
                   kSeverityError, kErrorOutOfRange);
    }
}

} // namespace RillwayApi
