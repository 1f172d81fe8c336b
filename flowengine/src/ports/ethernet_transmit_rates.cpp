// Transmit rates of Ethernet ports whose flows have rates of their own: one port transmit record
// and a frame rate per flow on stream-object cards, and a frame rate, frame count and start
// offset per stream on the gigabit stream-rate cards.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "ports/ethernet_line.h"
#include "ports/ethernet_port.h"
#include "ports/ethernet_transmit.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

// The rate a flow is programmed with in the iteration: an IMIX flow's share of its IMIX's rate,
// which the IMIX conversion left as its first rate; any other flow's rate of the iteration.
double ProgrammedRate(CFlow& flow, uint32_t iteration) {
    if (flow.IsImixFlow() && !flow.RateList().empty()) {
        return flow.RateList().front();
    }
    return flow.RateForIteration(iteration);
}

// Frames per burst and bursts a port transmit record may hold.
constexpr uint32_t kMaxRecordBursts = 268435455;

constexpr uint8_t kRecordModeMultiBurst = 2;
constexpr uint8_t kRecordModeContinuousBurst = 3;

// Cards whose timestamp mode 3 is sent as 1.
constexpr int32_t kTimestampRemapCards[] = {42, 47, 49, 50, 63};
constexpr uint8_t kTimestampModeRemapped = 3;
constexpr uint8_t kTimestampModeSent = 1;

// The per-stream rate cards' lowest rate and the bit rate their rates refer to.
constexpr uint32_t kMinimumStreamRate = 31;
constexpr double kStreamRateLine = 1e9;
// Start offsets: the first one is this many clock factors; each stream adds its bits.
constexpr double kFirstOffsetFactors = 16.0;
constexpr uint32_t kOffsetFrameBytes = 24;
constexpr uint32_t kStartOffsetField = 29;

// The stream card's bytes per stream besides the frame: check sequence, preamble, minimum gap.
constexpr uint32_t kStreamOverheadBytes = kFrameCheckBytes + kPreambleBytes + kMinimumGapBytes;

bool IsTimestampRemapCard(int32_t code) {
    return std::find(std::begin(kTimestampRemapCards), std::end(kTimestampRemapCards), code) !=
           std::end(kTimestampRemapCards);
}

std::string Text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

std::vector<StreamRange> StartOffsetPieces(uint32_t count) { return StreamArrayPieces(1, count); }

void CEthernetPort::SetRatesPerFlow() {
    SetAllTxStreamsState(false);
    if (!IsStreamObjectCard()) {
        mRatesFlag = false;
        RaiseFlowError("Rates per flow is not supported on port " + mName, kSeverityWarning,
                       kErrorConfiguration, true);
    }
    if (mTxFlows.empty()) {
        return;
    }
    CTestCore* test = CurrentTest();
    const uint32_t iteration = test != nullptr ? test->GetLoadStepIndex() : 0;
    if ((test != nullptr && test->Duration() == 0) || mFrameCount != 0) {
        RaiseFlowError("Rates per flow not supported packet count (instead of time duration) is "
                       "used for the test\n",
                       kSeverityWarning, kErrorConfiguration, true);
    }
    const double durationMs = IterationDurationMs();
    const std::optional<double> lineRate = LineRateOf(mSpeed);
    if (!lineRate) {
        RaiseFlowError("Internal Error: Unsupported card speed", kSeverityError, kErrorInternal,
                       true);
        return;
    }
    const double portBits = *lineRate * mLoad * 0.01;

    double rateSum = 0.0;
    double frames = 0.0;
    bool equalLengths = true;
    const uint32_t firstLength = mTxFlows.front()->FrameLength();
    for (CFlow* flow : mTxFlows) {
        const double rate = ProgrammedRate(*flow, iteration);
        flow->SetLoadShare(rate * mLoad * 0.01);
        equalLengths = equalLengths && flow->FrameLength() == firstLength;
        if (rate == 0.0) {
            continue;
        }
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        rateSum += rate;
        const double bits = rate * durationMs * portBits * 0.00001;
        frames += bits / ((mLengthAdjust + length + kPreambleBytes + kMinimumGapBytes) *
                          static_cast<double>(kBitsPerByte));
    }
    const bool tenGigabitEqual = IsTenGigabitCard() && (mTxFlows.size() == 1 || equalLengths);
    if (tenGigabitEqual) {
        double perSecond = 0.0;
        for (CFlow* flow : mTxFlows) {
            const double rate = ProgrammedRate(*flow, iteration);
            uint32_t length = flow->FrameLength();
            AlignFrameLength(length);
            perSecond += std::trunc(LoadToFrameRate(static_cast<int32_t>(length + mLengthAdjust),
                                                    rate * mLoad * 0.0001));
        }
        frames = durationMs * 0.001 * perSecond;
    }
    // No frame left (every rate 0): an idle port with the minimum gap.
    const double idleBits = frames > 0.0 ? (1.0 - mLoad * 0.01 * rateSum * 0.01) * durationMs *
                                               *lineRate * 0.001 / frames
                                         : 0.0;

    uint32_t bursts = 1;
    while (std::floor(frames / bursts) > kMaxRecordBursts && bursts < kMaxRecordBursts) {
        ++bursts;
    }
    const auto framesPerBurst = static_cast<uint32_t>(std::floor(frames / bursts));
    if (framesPerBurst == 0) {
        RaiseFlowError("Load is too low to generate 1 packet per flow on port " + mName,
                       kSeverityError, kErrorConfiguration, true);
    }
    CheckBurstCount(bursts);
    CheckBurstSize(framesPerBurst);

    BKPortTransmit config{};
    config.ucTransmitMode =
        !FlowOptions().OLoadPacketBased && test != nullptr && test->OfferedLoadFlag() != 0
            ? kRecordModeContinuousBurst
            : kRecordModeMultiBurst;
    if (IsTimestampRemapCard(mCardType) && mTimestampMode == kTimestampModeRemapped) {
        mTimestampMode = kTimestampModeSent;
    }
    config.ucScheduleMode = mTimestampMode;
    config.ulInterFrameGap = static_cast<uint32_t>(idleBits + kMinimumGapBits);
    config.ulInterBurstGap = mBurstSize > 1 ? kMinimumGapBits : config.ulInterFrameGap;
    config.ulBurstCount = framesPerBurst;
    config.ulMultiBurstCount = bursts;
    if (mRandomLengths != nullptr) {
        config.ulRandomSeed = NextRandomSeed();
        config.ulMinRandomLength =
            static_cast<uint32_t>(static_cast<int32_t>(mRandomLengths->minimum));
        config.ulMaxRandomLength =
            static_cast<uint32_t>(static_cast<int32_t>(mRandomLengths->maximum));
    }
    config.ucEnableExtendedPayload = HasLargeHeaderFlow() ? 1 : 0;
    SendPortTransmit(config);

    uint32_t streamIndex = 1;
    for (CFlow* flow : mTxFlows) {
        const double rate = ProgrammedRate(*flow, iteration);
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        const uint32_t streams = flow->StreamCount();
        double frameRate = 0.0;
        if (tenGigabitEqual) {
            frameRate = LoadToFrameRate(static_cast<int32_t>((length + mLengthAdjust) * streams),
                                        rate * mLoad * 0.0001);
        } else {
            const double size = (length + kFrameCheckBytes + kPreambleBytes) * streams;
            frameRate = rate * portBits * 0.01 /
                        (streams * static_cast<double>(kMinimumGapBits) + size * kBitsPerByte);
        }
        if (frameRate < 1.0) {
            RaiseFlowError("Frame rate (" + Text(frameRate) + ") for flow (" + flow->Name() +
                               ") is less than 1 fps.\n"
                               "It may cause no packets to be transmitted for the flow. \n"
                               "Increase the rate for the flow on the Groups tab or reduce the\n"
                               "Variable count on the Rillways/Traffic tab.\n",
                           kSeverityWarning, kErrorConfiguration, true);
        }
        flow->WriteStreamExtension(std::trunc(frameRate), streamIndex);
        streamIndex += streams;
    }
    SetAllTxStreamsState(true);
}

CEthernetPort::WeightedCycle CEthernetPort::TxWeightedCycle() {
    WeightedCycle cycle;
    for (CFlow* flow : mTxFlows) {
        const uint32_t streams = flow->StreamCount();
        uint32_t length = flow->FrameLength();
        AlignFrameLength(length);
        const auto weight = static_cast<uint32_t>(flow->RateWeight());
        cycle.cycleBits +=
            (static_cast<double>(streams) * length + kStreamOverheadBytes * streams) * weight *
            kBitsPerByte;
        cycle.weightSum += flow->RateWeight() * streams;
        cycle.lowestWeight = std::min(cycle.lowestWeight, weight);
    }
    return cycle;
}

void CEthernetPort::SetStreamRates() {
    SetAllTxStreamsState(false);
    if (mTxFlows.empty()) {
        return;
    }
    const auto [cycleBits, weightSum, lowestWeight] = TxWeightedCycle();
    // Every weight 0: no frame to send, an idle port instead of an infinite rate.
    const double unit = cycleBits > 0.0 ? mLoad * kStreamRateLine * 0.01 / cycleBits : 0.0;
    const double factor = LowRateFactor(lowestWeight * unit);
    double achievable = 0.0;
    if (unit > 0.0 && mBurstSize == 1) {
        achievable = FrameGapForRate(static_cast<uint32_t>(unit), static_cast<uint32_t>(factor));
    } else if (unit > 0.0 && mBurstSize >= 2) {
        achievable = AchievableBurstRate(unit, mBurstSize, factor);
    }
    if (std::fabs(unit - achievable) > 1.0 && !mInexactRateWarned) {
        mInexactRateWarned = true;
        RaiseFlowError("Requested transmit rate cannot be set exactly on the Delta-160 at "
                       "hub:slot:port " +
                           std::to_string(mHub) + ":" + std::to_string(mSlot) + ":" +
                           std::to_string(mPort) + " .\nThe transmit rate can be set to : " +
                           Text(achievable * cycleBits * 100.0 / kStreamRateLine) +
                           "% for this test iteration. Do you want to continue running the "
                           "test ?\n(Please note that this warning message will show only once "
                           "for a port during the test.)\n",
                       kSeverityQuestion, kErrorConfiguration, true);
    }

    // Frame counts per flow: c each, one more for the first m flows.
    const uint32_t dataStreams = std::max<uint32_t>(mTxDataStreams, 1);
    uint32_t perFlow = std::max<uint32_t>(mFrameCount / dataStreams, 1);
    auto remainder = static_cast<uint16_t>(mFrameCount % dataStreams);
    if (remainder != 0) {
        const auto askCount = [&](uint64_t total) {
            if (!mFrameCountWarned) {
                RaiseFlowError("The packet count specified does not divide evenly among the "
                               "various streams on the port: " +
                                   mName +
                                   "  'Ignore' to change the total packet count for the "
                                   "port to : " +
                                   std::to_string(total) + ".",
                               kSeverityWarning, kErrorConfiguration, true);
            }
        };
        if (dataStreams != mTxFlows.size()) {
            remainder = 0;
            askCount(uint64_t{dataStreams} * perFlow);
        } else if (mBurstSize > 1) {
            perFlow = std::max<uint32_t>((mFrameCount - remainder) / dataStreams / mBurstSize, 1);
            askCount(uint64_t{mBurstSize} * perFlow * dataStreams);
            remainder = 0;
            perFlow *= mBurstSize;
        }
    }
    if (mBurstSize == 1) {
        mFrameCountWarned = true;
    }

    uint32_t streamIndex = 1;
    for (CFlow* flow : mTxFlows) {
        auto rate = static_cast<uint32_t>(std::floor(flow->RateWeight() * unit));
        uint32_t count = perFlow;
        if (remainder != 0) {
            ++count;
            --remainder;
        }
        if (rate < kMinimumStreamRate) {
            RaiseFlowError("Transmitting rate is less than " + std::to_string(kMinimumStreamRate) +
                               " pps for Port " + mName +
                               "\nPlease increase load or reduce stream count for this port",
                           kSeverityError, kErrorConfiguration, true);
        }
        if (mBurstSize == 1) {
            if (rate * cycleBits > kStreamRateLine) {
                rate = static_cast<uint32_t>(std::floor(kStreamRateLine / cycleBits));
            }
        } else if (rate * cycleBits * 100.0 / mLoad > kStreamRateLine) {
            rate = static_cast<uint32_t>(std::floor(mLoad * kStreamRateLine / (cycleBits * 100.0)));
        }
        flow->SetPacketsPerStream(count);
        flow->ApplyLoad(rate, streamIndex, mLoad, mBurstSize, factor);
        streamIndex += flow->StreamCount();
    }

    const double idle = mBurstSize == 1 && unit * weightSum > 0.0
                            ? (100.0 - mLoad) * kStreamRateLine * 0.01 / (unit * weightSum)
                            : 0.0;
    std::vector<uint32_t> offsets;
    double offset = kFirstOffsetFactors * factor;
    for (CFlow* flow : mTxFlows) {
        for (uint32_t s = 0; s < flow->StreamCount(); ++s) {
            offsets.push_back(static_cast<uint32_t>(std::floor(offset / factor)));
            offset += std::floor((flow->FrameLength() + kOffsetFrameBytes) *
                                     static_cast<double>(kBitsPerByte) +
                                 idle);
        }
    }
    SendStreamStartOffsets(offsets);
    SetAllTxStreamsState(true);
}

void CEthernetPort::SendStreamStartOffsets(const std::vector<uint32_t>& offsets) {
    // The record is large; it lives on the heap.
    auto arr = std::make_unique<Layer3ModifyStreamArray>();
    for (const StreamRange& piece : StartOffsetPieces(static_cast<uint32_t>(offsets.size()))) {
        *arr = Layer3ModifyStreamArray{};
        arr->ulIndex = piece.first;
        arr->ulCount = piece.count;
        arr->ulField = kStartOffsetField;
        arr->ulFieldCount = piece.count;
        arr->ulFieldRepeat = 1;
        std::copy_n(offsets.begin() + (piece.first - 1), piece.count, arr->ulData);
        ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                    "sizeof(Layer3ModifyStreamArray), port.Hub(), port.Slot(), port.Port())",
                    [&] {
                        return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                              sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort);
                    });
    }
}

} // namespace RillwayApi
