// Stream counts, voice limits and loads of Ethernet ports: how many streams the flows need (voice,
// data and cyclic address-resolution streams), the card's stream limit, the limits that tie voice
// streams to data streams and to the load, the minimum load of a voice port, the split of the
// port's load over its flows, the flows' measured loads, the line rate and the conversion of a
// load given in other units into percent.
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr int32_t kSpeed10 = 2;
constexpr int32_t kSpeed100 = 8;
constexpr int32_t kSpeed1000 = 64;
constexpr int32_t kSpeed10000 = 256;

struct LineRateRow {
    int32_t speed;
    double bitsPerSecond;
};
constexpr LineRateRow kLineRates[] = {
    {kSpeed10, 10'000'000.0},
    {kSpeed100, 100'000'000.0},
    {kSpeed1000, 1'000'000'000.0},
    {kSpeed10000, 10'000'000'000.0},
};
// The rate the offered loads assume for an unknown speed code.
constexpr double kFallbackOfferedRate = 1'000'000.0;

bool FindLineRate(int32_t speed, double& rate) {
    for (const LineRateRow& row : kLineRates) {
        if (row.speed == speed) {
            rate = row.bitsPerSecond;
            return true;
        }
    }
    return false;
}

// Lower stream limits: Gigaloft cards with long headers, 10/100 voice cards with oversized frames.
constexpr uint32_t kLargeHeaderStreamLimit = 255;
constexpr uint32_t kOversizedFrameStreamLimit = 128;
constexpr uint32_t kLargeHeaderBytes = 64;

// Bits of preamble and minimum gap around one frame, and the minimum gap in bit times.
constexpr double kFrameOverheadBits = 160.0;
constexpr double kMinimumGapBits = 96.0;
// Bytes of preamble, start delimiter and minimum gap.
constexpr uint32_t kPreambleAndGapBytes = 20;
constexpr uint32_t kPreambleBytes = 8;
constexpr uint32_t kGapBytes = 12;
constexpr uint32_t kFrameAndGapPadBytes = 24;

// Voice packet intervals count in units of 10 Mbps bit times (times 10 at 100 Mbps).
constexpr double kBitTimesPerSecond = 10'000'000.0;
constexpr double kVoiceBitRate10 = 10'000'000.0;
constexpr double kVoiceBitRate100 = 100'000'000.0;

// Voice stream limits of 100 Mbps ports by codec and frames per packet.
struct Voice100Limit {
    uint8_t codec;
    uint16_t framesPerPacket;
    uint32_t limit;
};
constexpr Voice100Limit kVoice100Limits[] = {
    {1, 1, 244}, {2, 1, 244}, {1, 2, 441}, {2, 2, 441}, {5, 2, 405},
};

// The voice streams a number of data streams allow (false: no limit).
bool VoiceLimitForData(uint32_t dataStreams, uint32_t& limit) {
    if (dataStreams == 0) {
        limit = 512;
    } else if (dataStreams <= 66) {
        limit = 490;
    } else if (dataStreams <= 767) {
        limit = (1536 - dataStreams) / 3;
    } else if (dataStreams <= 1023) {
        limit = 1023 - dataStreams;
    } else {
        return false;
    }
    return true;
}

enum class DataLimit { kLimit, kBetween490And512, kAbove512 };

DataLimit DataLimitForVoice(uint32_t voiceStreams, uint32_t& limit) {
    if (voiceStreams == 0) {
        limit = 1023;
    } else if (voiceStreams <= 256) {
        limit = 1023 - voiceStreams;
    } else if (voiceStreams <= 489) {
        limit = 1536 - 3 * voiceStreams;
    } else if (voiceStreams == 490) {
        limit = 66;
    } else if (voiceStreams < 512) {
        return DataLimit::kBetween490And512;
    } else if (voiceStreams == 512) {
        limit = 0;
    } else {
        return DataLimit::kAbove512;
    }
    return DataLimit::kLimit;
}

// A stream limit worked out in floating point, truncated into the range of a count.
uint32_t TruncateLimit(double limit) {
    if (!(limit > 0.0)) {
        return 0;
    }
    constexpr double kLargest = std::numeric_limits<uint32_t>::max();
    return limit >= kLargest ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(limit);
}

void RaiseVoiceError(const std::ostringstream& text) {
    RaiseFlowError(text.str(), kSeverityError, kErrorOutOfRange, true);
}

void RaiseStreamLimit(const char* what, const std::string& port, uint32_t limit,
                      const char* advice) {
    std::ostringstream text;
    text << "Number of " << what << " streams on port, " << port
         << ", has exceeded the maximum limit (" << limit << ")\n"
         << advice;
    RaiseVoiceError(text);
}

constexpr char kReduceRtp[] = "Please reduce the number of RTP streams for this port";

// Header bytes behind the Ethernet header (and its tags) by flow type code.
bool HeaderBytesOfType(CFlow& flow, uint32_t& bytes) {
    switch (flow.FlowType()) {
    case kFlowIp:
    case kFlowVlanIp:
        bytes = 20;
        return true;
    case kFlowUdp:
    case kFlowVlanUdp:
        bytes = 28;
        return true;
    case kFlowTcp:
    case kFlowVlanTcp:
        bytes = 40;
        return true;
    case kFlowIcmp:
        bytes = 24;
        return true;
    case kFlowMplsIp:
        bytes = 20 + 4 * static_cast<uint32_t>(std::max(flow.MplsLabelCount(), 0));
        return true;
    case kFlowMplsUdp:
        bytes = 28 + 4 * static_cast<uint32_t>(std::max(flow.MplsLabelCount(), 0));
        return true;
    case kFlowIPv6:
        bytes = 40 + flow.ExtensionHeaderBytes();
        return true;
    case kFlowIPv6Tcp:
        bytes = flow.ExtensionHeaderBytes() + 60;
        return true;
    case kFlowIPv6Udp:
        bytes = flow.ExtensionHeaderBytes() + 48;
        return true;
    case kFlowCustomFrame:
        bytes = flow.HasLongSignature() ? 128 : 0;
        return true;
    default:
        bytes = 0;
        return false;
    }
}

} // namespace

// ----- stream counts -----

void CEthernetPort::CheckTxStreamCount() {
    CTestCore* test = CurrentTest();
    const bool learning = test != nullptr && test->IsLearningFlagSet();
    const auto cyclicExtra = [&](uint32_t variableCount) -> uint32_t {
        if (IsDelta160FamilyCard() || (IsGigaloftEthernetOrDelta110Card() && learning)) {
            return variableCount;
        }
        return 0;
    };

    mTxStreamCount = mTxDataStreams = mTxVoiceStreams = mActiveTxStreams = 0;
    mSecondListCyclicArpStreams = mCyclicArpStreams = 0;
    for (CFlow* flow : mTxFlows) {
        const uint32_t n = flow->StreamCount();
        mTxStreamCount += n;
        if (flow->IsCyclicArpMode()) {
            mCyclicArpStreams += n;
            if (mNoCyclicArpExtra == 0) {
                mCyclicArpStreams += cyclicExtra(flow->SecondVariableCount());
            }
        }
        (flow->IsVoiceFlow() ? mTxVoiceStreams : mTxDataStreams) += n;
        if (flow->IsActive()) {
            mActiveTxStreams += n;
        }
    }

    mRxStreamCount = mSecondListDataStreams = mSecondListVoiceStreams = mActiveRxStreams = 0;
    for (CFlow* flow : mRxFlows) {
        const uint32_t n = flow->StreamCount();
        mRxStreamCount += n;
        if (flow->HasRxStreamIndex()) {
            mRxStreamIndex[mRxStreamCount] = mRxStreamCount;
        }
        if (flow->IsCyclicArpMode()) {
            mSecondListCyclicArpStreams += n + cyclicExtra(flow->VariableCount());
        }
        (flow->IsVoiceFlow() ? mSecondListVoiceStreams : mSecondListDataStreams) += n;
        if (flow->IsActive()) {
            mActiveRxStreams += n;
        }
    }

    constexpr int32_t kUnlimitedHeaderCards[] = {56, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};
    if (IsGigaloftCard() &&
        std::ranges::find(kUnlimitedHeaderCards, mCardType) == std::end(kUnlimitedHeaderCards)) {
        if (HasLargeHeaderFlow()) {
            mMaxTxStreams = kLargeHeaderStreamLimit;
        }
    }
    if ((mCardType == 40 || mCardType == 68) && test != nullptr && test->AllowsOversizedFrames()) {
        mMaxTxStreams = kOversizedFrameStreamLimit;
    }
    if (mTxStreamCount > mMaxTxStreams) {
        std::ostringstream text;
        text << "Tx stream count is more than " << mMaxTxStreams << " for Port " << mName;
        RaiseFlowError(text.str(), kSeverityError, kErrorConfiguration, true);
    }
}

bool CEthernetPort::HasLargeHeaderFlow() {
    if (!IsGigaloftCard()) {
        return false;
    }
    CTestCore* test = CurrentTest();
    const bool triggerBytes = test != nullptr && test->ReceiveTriggerOption() == 1;
    for (CFlow* flow : mTxFlows) {
        constexpr uint32_t kEthernetHeader = 14;
        constexpr uint32_t kTaggedEthernetHeader = 18;
        constexpr uint32_t kTagBytes = 4;
        constexpr uint32_t kTriggerBytes = 8;
        uint32_t h = flow->IsVlanTagged() != 0
                         ? kTaggedEthernetHeader + kTagBytes * flow->VlanStackCount()
                         : kEthernetHeader;
        if (triggerBytes) {
            h += kTriggerBytes;
        }
        uint32_t bytes = 0;
        if (!HeaderBytesOfType(*flow, bytes)) {
            RaiseFlowError("Internal Error: Unsupported Ethernet Flow Type", kSeverityError,
                           kErrorInternal, true);
        }
        if (h + bytes > kLargeHeaderBytes) {
            return true;
        }
    }
    return false;
}

// ----- voice limits -----

void CEthernetPort::CheckVoiceLoads() {
    if (!IsVoiceCapableCard(this) || mTxVoiceStreams == 0) {
        return;
    }
    const double codecRate = CodecFrameRate();
    const double fcs = mLengthAdjust;

    // 1. Voice streams against the load.
    double interval = mCodecFramesPerPacket * kBitTimesPerSecond / codecRate;
    if (mSpeed == kSpeed100) {
        interval *= 10.0;
    }
    bool tagged = false;
    uint32_t largestData = 0;
    for (CFlow* flow : mTxFlows) {
        if (flow->IsVoiceFlow()) {
            tagged = flow->FlowType() == kFlowVlanRtp;
            if (mTxDataStreams == 0) {
                break;
            }
        } else {
            largestData = std::max(largestData, flow->FrameLength());
        }
    }
    const double d = (fcs + largestData) * 8.0;
    const double v = (VoicePacketLength(tagged) + fcs) * 8.0;
    CTestCore* test = CurrentTest();
    const double q =
        mTxDataStreams != 0 && test != nullptr && test->TestType() == kFlowTestThroughput
            ? test->ThroughputFirstLoad()
            : mLoad;
    uint32_t loadLimit = 0;
    if (mTxDataStreams == 0) {
        loadLimit = TruncateLimit(q * interval / ((v + kFrameOverheadBits) * 100.0));
    } else {
        const double g = (d + kFrameOverheadBits) * 100.0 / q - 64.0 - d;
        loadLimit = TruncateLimit(q * interval / ((2.0 * g + v + d + 128.0) * 100.0));
    }
    if (mTxVoiceStreams > loadLimit) {
        std::ostringstream text;
        text << "With a load of " << q << "%, number of RTP streams on port, " << mName
             << ", has exceeded the maximum limit (" << loadLimit << ")\n"
             << kReduceRtp;
        RaiseVoiceError(text);
    }

    // 2. Voice streams against data streams, and data streams against voice streams.
    uint32_t limit = 0;
    if (VoiceLimitForData(mTxDataStreams, limit) && mTxVoiceStreams > limit) {
        RaiseStreamLimit("RTP", mName, limit, kReduceRtp);
    }
    switch (DataLimitForVoice(mTxVoiceStreams, limit)) {
    case DataLimit::kLimit:
        if (mTxDataStreams > limit) {
            RaiseStreamLimit("data", mName, limit,
                             "Please reduce the number of data streams for this port");
        }
        break;
    case DataLimit::kBetween490And512: {
        std::ostringstream text;
        text << "Number of RTP streams on port, " << mName
             << ", cannot be greater than 490 and smaller than 512\n"
             << "Please change the number of RTP streams for this port";
        RaiseVoiceError(text);
        break;
    }
    case DataLimit::kAbove512: {
        std::ostringstream text;
        text << "Number of RTP streams on port, " << mName << ", cannot be greater than 512\n"
             << kReduceRtp;
        RaiseVoiceError(text);
        break;
    }
    }

    // 3. Voice streams of 100 Mbps ports.
    if (mSpeed != kSpeed100) {
        return;
    }
    for (const Voice100Limit& row : kVoice100Limits) {
        if (row.codec == mCodecType && row.framesPerPacket == mCodecFramesPerPacket &&
            mTxVoiceStreams > row.limit) {
            RaiseStreamLimit("RTP", mName, row.limit, kReduceRtp);
        }
    }
}

double CEthernetPort::MinimumVoiceLoad() {
    if (!IsVoiceCapableCard(this) || mTxVoiceStreams == 0) {
        return 0.0;
    }
    bool tagged = false;
    for (CFlow* flow : mTxFlows) {
        if (flow->IsVoiceFlow()) {
            tagged = flow->FlowType() == kFlowVlanRtp;
            break;
        }
    }
    const double bitRate = mSpeed == kSpeed100 ? kVoiceBitRate100 : kVoiceBitRate10;
    return CodecFrameRate() * mTxVoiceStreams / mCodecFramesPerPacket *
           ((VoicePacketLength(tagged) + mLengthAdjust) * 8.0) / bitRate * 100.0;
}

void CEthernetPort::CheckVoiceLoadBounds(double intendedLoad) {
    if (!IsVoiceCapableCard(this) || mTxVoiceStreams == 0) {
        return;
    }
    const double minimum = MinimumVoiceLoad();
    if (minimum > intendedLoad) {
        std::ostringstream text;
        text << "The intended load, " << intendedLoad
             << "%, is lower than the the minimum allowed (" << minimum << "%) for port " << mName
             << "\nThis voice port will not transmit below " << minimum << "%";
        RaiseVoiceError(text);
    }
    if (minimum > 100.0) {
        std::ostringstream text;
        text << "The intended voice load, " << minimum
             << "%, is higher than the the maximum allowed for port " << mName
             << "\nPlease reduce voice load";
        RaiseVoiceError(text);
    }
}

// ----- loads -----

void CEthernetPort::AlignFrameLength(uint32_t& length) {
    constexpr int16_t kFibre = 0;
    if (IsDualMediaCard() && mRecordWord == kFibre && mSpeed == kSpeed1000 && length % 2 != 0) {
        ++length;
    }
}

void CEthernetPort::SplitLoadOverFlows() {
    if (mTxStreamCount == 0) {
        return;
    }
    const auto alignedLength = [this](CFlow* flow) {
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        return static_cast<double>(length);
    };
    double s = 0.0;
    for (CFlow* flow : mTxFlows) {
        if (!flow->IsVoiceFlow()) {
            s += flow->StreamCount() * (alignedLength(flow) + kGapBytes);
        }
    }
    const double voiceLoad = mTxVoiceStreams != 0 ? MinimumVoiceLoad() : 0.0;
    const double dataLoad = mLoad - voiceLoad;
    const double w = mTxDataStreams * kMinimumGapBits + s * 8.0;
    for (CFlow* flow : mTxFlows) {
        const double n = flow->StreamCount();
        if (flow->IsVoiceFlow()) {
            flow->SetLoadShare(n * voiceLoad / mTxVoiceStreams);
        } else {
            flow->SetLoadShare(n * (alignedLength(flow) + kFrameAndGapPadBytes) * 8.0 / w *
                               dataLoad);
        }
    }
}

int32_t CEthernetPort::BurstGapBits(double load) {
    double s = 0.0;
    for (CFlow* flow : mTxFlows) {
        if (!flow->IsVoiceFlow()) {
            uint32_t length = flow->FrameLength();
            AlignFrameLength(length);
            s += flow->StreamCount() * static_cast<double>(length + kFrameAndGapPadBytes);
        }
    }
    const double g = (100.0 / load - 1.0) * (s * 8.0) / mTxDataStreams + kMinimumGapBits;
    if (!(g >= kMinimumGapBits)) {
        return static_cast<int32_t>(kMinimumGapBits);
    }
    // A load of 0 asks for an endless gap: the largest the result holds.
    if (g >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(RoundToNearest(g));
}

double CEthernetPort::GetLineRate() {
    double rate = 0.0;
    if (!FindLineRate(mSpeed, rate)) {
        RaiseFlowError("Internal Error: Unsupported LAN Card speed", kSeverityError, kErrorInternal,
                       true);
    }
    return rate;
}

void CEthernetPort::RoundFlowFrameLengths() {
    for (CFlow* flow : mTxFlows) {
        uint32_t length = flow->FrameLength() + mLengthAdjust;
        AlignFrameLength(length);
        flow->SetWireSize(length + kPreambleBytes + kGapBytes);
    }
}

void CEthernetPort::ComputeOfferedLoads() {
    CTestCore* test = CurrentTest();
    if (mTxStreamCount == 0 || test == nullptr || test->OfferedLoadFlag() == 0) {
        return;
    }
    // The iteration's duration, else the frame-count mode's transmit time, else 1 ms.
    double durationMs = test->Duration();
    if (durationMs == 0.0) {
        durationMs = std::trunc(test->LongestPortTransmitTime());
    }
    if (durationMs == 0.0) {
        durationMs = 1.0;
    }
    double rate = kFallbackOfferedRate;
    FindLineRate(mSpeed, rate);
    double portBits = 0.0;
    bool unknown = false;
    for (CFlow* flow : mTxFlows) {
        if (!flow->TakesPartInTest()) {
            flow->SetLoadShare(-1.0);
            unknown = true;
            continue;
        }
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        const double bits = (length + mLengthAdjust + kPreambleAndGapBytes) * 8.0 *
                            static_cast<double>(test->FlowTxCount(flow));
        flow->SetLoadShare(bits / (durationMs * 0.001 * rate) * 100.0);
        portBits += bits;
    }
    mOfferedLoad = unknown ? -1.0 : portBits / (rate * durationMs * 0.001) * 100.0;
}

int32_t CEthernetPort::ConvertLoadInPlace(double& value, int32_t unit) {
    enum : int32_t { kPercent, kMbits, kKbits, kBits, kFramesPerSecond };
    if (mTxStreamCount == 0) {
        value = 0.0;
        return 0;
    }
    if (value < 0.0) {
        return kLoadNegative;
    }
    if (unit < kPercent || unit > kFramesPerSecond) {
        return kLoadUnknownUnit;
    }
    if (unit == kMbits) {
        value *= 1'000'000.0;
    } else if (unit == kKbits) {
        value *= 1000.0;
    }
    if (unit != kFramesPerSecond) {
        if (unit != kPercent) {
            value = value / GetLineRate() * 100.0;
        }
        return 0;
    }

    const double framesPerSecond = value;
    value = 0.0;
    double fullRate = 0.0;
    const auto alignedLength = [this](CFlow* flow) {
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        return static_cast<double>(length);
    };
    if (mRecordFlag) {
        if (CTestCore* test = CurrentTest()) {
            test->GetLoadStepIndex();
        }
        double sum = 0.0;
        for (CFlow* flow : mTxFlows) {
            if (!flow->IsVoiceFlow()) {
                sum += GetLineRate() /
                       ((alignedLength(flow) + kFrameAndGapPadBytes * flow->StreamCount()) * 8.0);
            }
        }
        if (mTxDataStreams == 0) {
            return 0;
        }
        fullRate = std::floor(sum / mTxStreamCount);
    } else {
        double s = 0.0;
        for (CFlow* flow : mTxFlows) {
            if (!flow->IsVoiceFlow()) {
                s += flow->StreamCount() * (alignedLength(flow) + kGapBytes);
            }
        }
        if (mTxDataStreams == 0) {
            return 0;
        }
        const double bitsPerFrame = (mTxDataStreams * kMinimumGapBits + s * 8.0) / mTxDataStreams;
        if (bitsPerFrame > 0.0) {
            fullRate = std::floor(GetLineRate() / bitsPerFrame);
        }
    }
    if (fullRate > 0.0) {
        value = framesPerSecond / fullRate * 100.0;
    }
    return 0;
}

double CEthernetPort::ConvertLoad(double value, int32_t unit) {
    const int32_t status = ConvertLoadInPlace(value, unit);
    return status != 0 ? status : value;
}

bool CEthernetPort::IsLoadAbove100(double value, int32_t unit) {
    ConvertLoadInPlace(value, unit);
    return !(value <= 100.0);
}

} // namespace RillwayApi
