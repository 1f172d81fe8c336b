// Switching a port's transmit streams on and off (all, a range, the streams of one cast type),
// the frame-count burst set-up and the wait for the end of transmission on one port.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/frame_split.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint32_t kStreamArrayValues = 8192; // values one Layer3ModifyStreamArray holds
constexpr uint32_t kSplitLimit = kMaxBurstUnits - 1;
constexpr double kMaxDurationFrames = 4294967295.0;
constexpr uint32_t kIdlePollMs = 100;
constexpr uint32_t kLinkSyncIntervalMs = 899999;
constexpr uint32_t kIdleRxRateLimit = 10;
constexpr double kMsPerSecond = 1000.0;
constexpr uint8_t kOfferedLoadByTime = 1;

FrameSplit gLastSplit;

} // namespace

FrameSplit SplitFrameTotal(double total) {
    // The smallest i with total / i below 16777215 is the whole part of total / 16777215, plus 1;
    // the loops mend what rounding of the division may have moved; no card counts more than
    // 16777214 bursts of a split.
    double i = std::min(std::floor(total / kMaxBurstUnits) + 1.0, double{kSplitLimit});
    while (i > 1.0 && std::floor(total / (i - 1.0)) <= kSplitLimit) {
        i -= 1.0;
    }
    while (i < kSplitLimit && std::floor(total / i) > kSplitLimit) {
        i += 1.0;
    }
    if (std::floor(total / i) > kSplitLimit) {
        gLastSplit = {kMaxBurstUnits, static_cast<uint32_t>(std::floor(total / kMaxBurstUnits))};
        RaiseFlowError("Test duration is too long", kSeverityError, kErrorOutOfRange, true);
        return gLastSplit;
    }
    gLastSplit = {static_cast<uint32_t>(i), static_cast<uint32_t>(std::floor(total / i))};
    return gLastSplit;
}

const FrameSplit& LastFrameSplit() { return gLastSplit; }

std::vector<StreamRange> StreamArrayPieces(uint32_t first, uint32_t count) {
    std::vector<StreamRange> pieces;
    for (uint32_t done = 0; done < count;) {
        const uint32_t piece = std::min(kStreamArrayValues, count - done);
        pieces.push_back({first + done, piece});
        done += piece;
    }
    return pieces;
}

int32_t RW_CPort::SetStreamRangeState(bool enable, uint32_t first, uint32_t count) {
    if (count == 0) {
        return 0;
    }
    std::unique_ptr<Layer3ModifyStreamArray> arr(new (std::nothrow) Layer3ModifyStreamArray);
    if (arr == nullptr) {
        RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
        return -1;
    }
    // A longer range than one array holds goes in pieces.
    int32_t result = 0;
    for (const StreamRange& piece : StreamArrayPieces(first, count)) {
        *arr = Layer3ModifyStreamArray{};
        arr->ulIndex = piece.first;
        arr->ulCount = piece.count;
        arr->ulField = L3MS_FIELD_STREAM_ACTIVE;
        arr->ulFieldCount = piece.count;
        arr->ulFieldRepeat = 1;
        std::fill_n(arr->ulData, piece.count, enable ? 1U : 0U);
        result = ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                             "sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort)",
                             [&] {
                                 return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                                       sizeof(Layer3ModifyStreamArray), mHub, mSlot,
                                                       mPort);
                             });
    }
    return result;
}

void RW_CPort::SetAllTxStreamsState(bool enable) {
    if (mTxStreamCount == 0) {
        return;
    }
    const bool change = enable ? mEnabledTxStreams != mTxStreamCount : mEnabledTxStreams != 0;
    if (change) {
        SetStreamRangeState(enable, 1, mTxStreamCount);
        mEnabledTxStreams = enable ? mTxStreamCount : 0;
    }
}

void RW_CPort::SetCastStreamsState(uint32_t castType, bool enable) {
    if (mTxFlows.empty()) {
        return;
    }
    std::vector<StreamRange> runs;
    uint32_t stream = 1;
    for (CFlow* flow : mTxFlows) {
        const uint32_t streams = flow->StreamCount();
        if (flow->CastType() == castType) {
            if (!runs.empty() && runs.back().first + runs.back().count == stream) {
                runs.back().count += streams;
            } else {
                runs.push_back({stream, streams});
            }
        }
        stream += streams;
    }
    uint32_t sum = 0;
    for (const StreamRange& run : runs) {
        SetStreamRangeState(enable, run.first, run.count);
        sum += run.count;
    }
    if (enable) {
        mEnabledTxStreams = std::min(mEnabledTxStreams + sum, mTxStreamCount);
    } else {
        mEnabledTxStreams = sum > mEnabledTxStreams ? 0 : mEnabledTxStreams - sum;
    }
}

void RW_CPort::WaitForTransmitEnd() {
    PortSet& ports = PortSet::Instance();
    uint32_t t = ClockMs();
    bool idle = false;
    while (!StopRequested()) {
        if (idle) {
            if (ClockMs() - t > kLinkSyncIntervalMs) {
                SyncChassisLinks();
                t = ClockMs();
            }
        } else {
            HTCountStructure counter{};
            ChassisCall("HTGetCounters(&counter, mHub, mSlot, mPort)",
                        [&] { return HTGetCounters(&counter, mHub, mSlot, mPort); });
            if (counter.XmtPktRate == 0 && counter.RcvPktRate <= kIdleRxRateLimit &&
                (mTxStreamCount == 0 || counter.XmtPkt != 0)) {
                idle = true;
                t = ClockMs();
            }
        }
        if (ports.IsDrainBudgetSpent()) {
            if (!idle) {
                MessageLog().WriteText("Packets are still being transmitted or received at port " +
                                       mName + " after transmission time-out\n");
            }
            return;
        }
        SleepMs(kIdlePollMs);
        ports.ConsumeDrainBudget(kIdlePollMs);
    }
    throw CStopByUser();
}

double RW_CPort::FrameCountDuration(double flows, double rate) {
    const double framesPerFlow = mFrameCount / flows;
    CheckFrameCountDuration(framesPerFlow, rate);
    mFrameDurationMs = framesPerFlow * kMsPerSecond / rate;
    if (mBurstSize != 0 && mFrameCount % mBurstSize != 0) {
        RaiseFlowError("Illegal packet Count on port" + mName +
                           "packet count needs to be a multiple of Burst Size multiplied by "
                           "Burst count.",
                       kSeverityError, kErrorOutOfRange, true);
    }
    return mFrameDurationMs;
}

void RW_CPort::CheckFrameCountDuration(double framesPerFlow, double rate) {
    if (rate < 1.0 && framesPerFlow / rate > kMaxDurationFrames) {
        RaiseFlowError("Exceeded bounds on Time Duration for Port: " + mName +
                           " .Please either reduce the packet count or increase the frame rate.",
                       kSeverityError, kErrorOutOfRange, true);
    }
}

uint32_t RW_CPort::SetupFrameCountBursts(uint32_t flows, double rate, uint32_t& framesPerBurst) {
    const double perFlow = static_cast<double>(mFrameCount) / flows;
    CheckFrameCountDuration(perFlow, rate);
    mFrameDurationMs = perFlow * kMsPerSecond / rate;

    const FrameSplit split = SplitFrameTotal(perFlow);
    if (split.framesPerBurst == 0) {
        RaiseFlowError("Packet count is too low to generate 1 packet per flow on port " + mName,
                       kSeverityError, kErrorConfiguration, true);
    }
    const CTestCore* test = CurrentTest();
    if (FlowOptions().OLoadPacketBased || test == nullptr ||
        test->OfferedLoadFlag() != kOfferedLoadByTime) {
        ChassisCall("HTTransmitMode(MULTI_BURST_MODE, mHub, mSlot, mPort)",
                    [&] { return HTTransmitMode(MULTI_BURST_MODE, mHub, mSlot, mPort); });
    } else {
        ChassisCall("HTTransmitMode(CONTINUOUS_BURST_MODE, mHub, mSlot, mPort)",
                    [&] { return HTTransmitMode(CONTINUOUS_BURST_MODE, mHub, mSlot, mPort); });
    }
    CheckBurstCount(split.bursts);
    ChassisCall("HTMultiBurstCount(data.BurstCnt, mHub, mSlot, mPort)", [&] {
        return HTMultiBurstCount(static_cast<int32_t>(split.bursts), mHub, mSlot, mPort);
    });

    uint64_t burst = mFrameCount;
    if (split.bursts > 1) {
        burst = uint64_t{flows} * split.framesPerBurst;
        const uint64_t honoured = uint64_t{split.bursts} * burst;
        if (honoured != mFrameCount) {
            std::ostringstream text;
            text << "Port:" << mName
                 << " is unable to honor the packet count of: " << static_cast<double>(mFrameCount)
                 << "."
                 << "The frame count of:" << honoured << " can be honored."
                 << "Press 'ignore' to  continue running the test with the new frame count.";
            RaiseFlowError(text.str(), kSeverityWarning, kErrorConfiguration, true);
        }
    }
    CheckBurstSize(static_cast<double>(burst));
    ChassisCall("HTBurstCount(ulFrPerBurst, mHub, mSlot, mPort)",
                [&] { return HTBurstCount(static_cast<int32_t>(burst), mHub, mSlot, mPort); });
    framesPerBurst = split.framesPerBurst;
    return split.bursts;
}

} // namespace RillwayApi
