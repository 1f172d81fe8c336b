// The port's own checks before a run: stream counts, load range, networks, address, IGMP, cyclic
// address resolution, random frame length ranges, frame lengths and the expected packet count.
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kMaxTrackedRxStreams = 65536;
constexpr double kMaxLoad = 100.0;
constexpr double kFinalLoadTolerance = 0.00001;
constexpr uint8_t kLoopbackNetwork = 127;
constexpr uint32_t kMaxJumboIgmpGroups = 300;
constexpr uint32_t kCounterWidth32 = 32;
constexpr uint64_t kTrackableLimit = 4294967295U;

uint32_t FlowStreamCount(const CFlow* flow) { return flow->GetVariableCount() + 1; }

void CountStreams(const std::vector<CFlow*>& flows, uint32_t& all, uint32_t& active) {
    all = 0;
    active = 0;
    for (const CFlow* flow : flows) {
        all += FlowStreamCount(flow);
        if (flow->IsActive()) {
            active += FlowStreamCount(flow);
        }
    }
}

void RaiseError(const std::string& text, int32_t severity, int32_t code) {
    RaiseFlowError(text, severity, code, true);
}

} // namespace

void RW_CPort::CheckTxStreamCount() {
    CountStreams(mTxFlows, mTxStreamCount, mActiveTxStreams);
    CountStreams(mRxFlows, mRxStreamCount, mActiveRxStreams);
    if (mMaxTxStreams < mTxStreamCount) {
        RaiseError("Tx stream count is more than " + std::to_string(mMaxTxStreams) + " for Port " +
                       mName,
                   kSeverityError, kErrorConfiguration);
    }
}

void RW_CPort::Validate() {
    if (mRxStreamCount > kMaxTrackedRxStreams) {
        RaiseError("The number of streams received at port " + mName +
                       "exceeds its maximum tracking capability which is 65536 streams. "
                       "Please reduce the number of streams.",
                   kSeverityError, kErrorConfiguration);
    }
    if (mLoadMode == kOwnLoadMode) {
        if (!(mStartLoad >= 0)) {
            RaiseError("Starting load is less than 0% at Port " + mName, kSeverityError,
                       kErrorOutOfRange);
        }
        if (mStartLoad > kMaxLoad) {
            RaiseError("Starting load is more than 100% at Port " + mName, kSeverityError,
                       kErrorOutOfRange);
        }
        if (mLoadStep > kMaxLoad) {
            RaiseError("Load step is more than 100% at Port" + mName, kSeverityError,
                       kErrorOutOfRange);
        }
        const CTestCore* test = CurrentTest();
        const uint32_t steps = test != nullptr ? test->StepCount() : 0;
        if (steps != 0) {
            const double finalLoad = (steps - 1) * mLoadStep + mStartLoad;
            if (finalLoad - kMaxLoad > kFinalLoadTolerance) {
                RaiseError("Final load is more than 100% at port " + mName, kSeverityError,
                           kErrorOutOfRange);
            }
            if (!(finalLoad >= 0)) {
                RaiseError("Final load is less than 0% at Port" + mName, kSeverityError,
                           kErrorOutOfRange);
            }
        }
    }
    if (!IsAtmPort()) {
        CheckNetworks();
        CheckAddress();
    }
    CheckIgmp();
    CheckCyclicArp();
}

void RW_CPort::CheckNetworks() {
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        const uint8_t* g = entry->gateway;
        const uint8_t* m = entry->mask;
        bool broadcast = true;
        bool zero = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t masked = g[i] & m[i];
            broadcast = broadcast && masked == m[i];
            zero = zero && masked == 0;
        }
        if (g[0] == kLoopbackNetwork) {
            RaiseError("Port " + mName + " has a loopback interface", kSeverityError2,
                       kErrorConfiguration);
        }
        if (broadcast) {
            RaiseError("Port " + mName + " has a limited broadcast network", kSeverityError2,
                       kErrorConfiguration);
        }
        if (zero) {
            RaiseError("Port " + mName + " has a zero network, network", kSeverityError,
                       kErrorOutOfRange);
        }
    }
}

void RW_CPort::CheckAddress() {
    if (IsWanPort() || AllFlowsIpv6()) {
        return;
    }
    for (const FlowIPv4NetworkEntry* entry : mNetworks) {
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            inside =
                inside && (mIpAddress[i] & entry->mask[i]) == (entry->network[i] & entry->mask[i]);
        }
        if (inside) {
            return;
        }
    }
    RaiseError("IPv4 address of Port " + mName +
                   " does not belong to network defined for this port",
               kSeverityError, kErrorConfiguration);
}

void RW_CPort::CheckIgmp() {
    if (!SupportsIgmp()) {
        return;
    }
    const uint32_t memberships = GetIgmpMembershipCount();
    if (memberships == 0) {
        return;
    }
    if (mIgmpVersion == 0 || mIgmpVersion > 2) {
        RaiseError("Please set the IGMP version to be either 1 or 2 for Port " + mName,
                   kSeverityError, kErrorOutOfRange);
    }
    const uint32_t limit = MaxIgmpGroups();
    if (limit < memberships) {
        RaiseError("Number of multicast group / VLAN ID combinations being associated with "
                   "receiving port " +
                       mName + " is " + std::to_string(memberships) + ".\n" +
                       "This exceeds the maximum limit, " + std::to_string(limit) +
                       ", of this port.",
                   kSeverityError, kErrorOutOfRange);
    }
    const CTestCore* test = CurrentTest();
    if (IsDelta110Card() && memberships > kMaxJumboIgmpGroups && test != nullptr &&
        test->AllowsOversizedFrames()) {
        RaiseError("When Jumbo Frame turns on,\nthe maximum number of multicast groups on "
                   "Delta-110 can not exceed 300.\nPlease delete some groups from \"Groups\" "
                   "tab.",
                   kSeverityError, kErrorConfiguration);
    }
}

void RW_CPort::CheckCyclicArp() {
    const CTestCore* test = CurrentTest();
    if (mDutType != kFlowDutLayer3Device || !IsGigaloftEthernetOrDelta110Card() ||
        (mPortFlags & kPortFlagStackedVlans) == 0 || test == nullptr ||
        !test->IsLearningFlagSet() || !HasVariableTxFlow()) {
        return;
    }
    std::ostringstream text;
    text << "Invalid Configuration: Cyclic ARPs for Cyclic VLAN stacking flows"
         << " is not supported for the port " << mName << " on card " << mCardModelName;
    RaiseStreamErrorNoResult(text, kSeverityError, kErrorConfiguration);
}

void RW_CPort::ValidateLoad(const CustomLoadCell& cell) {
    const double load = cell.load;
    if (load != kRandomGapLoad && !(load >= 0)) {
        RaiseError("Starting load is less than 0% at Port " + mName, kSeverityError,
                   kErrorOutOfRange);
        return;
    }
    if (load > kMaxLoad) {
        RaiseError("Load step is more than 100% at Port" + mName, kSeverityError, kErrorOutOfRange);
        return;
    }
    if (load != kRandomGapLoad) {
        return;
    }
    std::ostringstream text;
    if (!IsGigaloftCard()) {
        text << "Invalid Configuration: the card " << mCardModelName << " on port " << mName
             << " doesn't support random interframe gap.";
        RaiseStreamErrorNoResult(text, kSeverityError, kErrorConfiguration);
        return;
    }
    const CTestCore* test = CurrentTest();
    if (test != nullptr && test->TransmitsByFrameCount()) {
        text << "Transmit by Frame Count feature does not support random IFG on the port";
        RaiseStreamErrorNoResult(text, kSeverityError, kErrorInternal);
    }
}

void RW_CPort::CheckExpectedPacketCount() {
    if (mCardAttributes.counterWidth != kCounterWidth32) {
        return;
    }
    uint64_t total = 0;
    for (const CFlow* flow : mTxFlows) {
        total += static_cast<uint64_t>(FlowStreamCount(flow) * flow->PacketsPerStream());
    }
    if (total <= kTrackableLimit) {
        return;
    }
    RaiseError("The expected number of packets (" + std::to_string(total) + ")" +
                   " to be sent from Port " + mName + " is greater than the trackable limit of " +
                   std::to_string(kTrackableLimit) + ".\n" +
                   "Transmission packet count of flows that are originating " +
                   " from this port will not be correctly reported",
               kSeverityWarning, kErrorOutOfRange);
}

void RW_CPort::AddRandomLengthRange(const PortLengthRange& range) {
    if (range.minimum < 0 || range.maximum < 0) {
        RaiseError("Random value range is incorrectly set for IMIX flows on port: " + mName + ".",
                   kSeverityError, kErrorOutOfRange);
    }
    if (mRandomRangeSeen &&
        (range.minimum != mRandomLengthMin || range.maximum != mRandomLengthMax)) {
        mRandomLengthMin = std::min(mRandomLengthMin, range.minimum);
        mRandomLengthMax = std::max(mRandomLengthMax, range.maximum);
        mRandomRangeConflict = true;
    }
    if (mRandomLengthMin == -1) {
        mRandomLengthMin = range.minimum;
        mRandomLengthMax = range.maximum;
        mRandomRangeSeen = true;
    }
    const CTestCore* test = CurrentTest();
    const int32_t testType = test != nullptr ? test->TestType() : 0;
    if (testType == kFlowTestThroughput || testType == kFlowTestAsymmetricThroughput) {
        RaiseError("Throughput test is not supported for random frame sizes configured at port:" +
                       mName + ".\n",
                   kSeverityError, kErrorOutOfRange);
    }
}

void RW_CPort::AskRandomRangeMerge() {
    RaiseError("The port: " + mName + " can not have two different ranges for random frame " +
                   "lengths\nDo you want to run the test with the readjusted (min, max) range " +
                   "of : " + std::to_string(mRandomLengthMin) + " ," +
                   std::to_string(mRandomLengthMax) + " (without CRC).",
               kSeverityQuestion, kErrorProtocol);
}

int32_t RW_CPort::ValidateFrameLength(uint32_t length) {
    const std::string head = "Port: " + mName + "\nPacket length validation: \nframe size of " +
                             std::to_string(length) + " bytes ";
    if (length < mCardAttributes.minFrameLength) {
        throw head + " is less than the allowable minimum of " +
            std::to_string(mCardAttributes.minFrameLength) + " bytes (without CRC)\n";
    }
    if (length > mCardAttributes.maxFrameLength) {
        throw head + "is more than the allowable maximum of " +
            std::to_string(mCardAttributes.maxFrameLength) + " bytes (without CRC)\n";
    }
    return 0;
}

} // namespace RillwayApi
