// The test-wide checks of the configuration against its ports and flows, run once per
// configuration by the pre-run validation before any traffic is sent.
#include "bgp/bgp_proxy.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "ports/pos_wan.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kLongestSamplingInterval = 4294967; // seconds
constexpr uint32_t kShortestSampleIterationMs = 1000;
constexpr int32_t kThroughputTest = 10;
constexpr int32_t kAsymmetricThroughputTest = 13;
constexpr char kIllegalFrameLength[] = "Illegal frame length is found in Flow: ";

// The process-wide limit of streams a test can track with the alternate key hash.
uint32_t gTrackableStreamLimit = kTrackableStreamLimitAtLoad;

void RaiseChecked(const std::string& text, int32_t severity, int32_t code) {
    RaiseFlowError(text, severity, code, true);
}

const char* IterationWord(size_t count) { return count == 1 ? " iteration" : " iterations"; }

// The shortest length a flow's automation value or table cell may have: the CRC unless the
// lengths exclude it.
uint32_t MinimumLength(CFlow& flow, bool excludeCrc) { return excludeCrc ? 0 : flow.GetCrcSize(); }

// A length the flow is to send: below the minimum is illegal, else the flow checks the length
// without the CRC.
void CheckFlowLength(CFlow& flow, uint32_t length, uint32_t minimum) {
    if (length < minimum) {
        RaiseChecked(kIllegalFrameLength + flow.Name() + "\n", kSeverityError, kErrorOutOfRange);
        return;
    }
    flow.ValidatePacketLength(length - minimum);
}

// Frame-length automation takes one CRC size per port: the first WAN port whose channels differ
// in it is reported.
void CheckWanChannelCrcSizes() {
    for (const auto& port : PortSet::Instance().Ports()) {
        ThrowIfStopRequested();
        if (port->IsWanPort() && WanHasLineSetUp(*port) && !WanChannelsShareCrcSize(*port)) {
            RaiseChecked("Different CRC sizes are found among the channels on at least one of the "
                         "transmitting WAN ports, for example Port " +
                             port->Name() +
                             ".\nFrame size automation is not supported in this case.",
                         kSeverityWarning, kErrorConfiguration);
            return;
        }
    }
}

} // namespace

uint32_t TrackableStreamLimit() { return gTrackableStreamLimit; }
void SetTrackableStreamLimit(uint32_t limit) { gTrackableStreamLimit = limit; }

void CTestCore::Validate() {
    if (mBgpInUse != 0 && mBgpController != nullptr) {
        mBgpController->ValidateRoutes();
    }
    if (mOfferedLoad != 0 && mHasDelta160FamilyCards != 0) {
        RaiseChecked("160 card(s) are part of this test. They may not give correct latency values "
                     "in Offered Load mode.\nDo you want to continue ? ",
                     kSeverityWarning, kErrorConfiguration);
    }
    if (FlowOptions().Express) {
        RaiseChecked("Express mode is no longer supported", kSeverityError, kErrorConfiguration);
    }
    if (mSamplingMode != 0 &&
        (mSamplingInterval == 0 || mSamplingInterval > kLongestSamplingInterval)) {
        RaiseChecked("Please set the packet rate reporting time interval to be in between 1 and " +
                         std::to_string(kLongestSamplingInterval),
                     kSeverityError, kErrorOutOfRange);
    }
    if (mSampleIterationEnabled != 0) {
        if (mSampleIterationPortLoad == 0.0) {
            RaiseChecked("Port load in sample iteration is 0%", kSeverityError,
                         kErrorConfiguration);
        }
        if (mSampleIterationDuration < kShortestSampleIterationMs) {
            RaiseChecked("Duration of sample iteration is less than 1 second", kSeverityError,
                         kErrorConfiguration);
        }
    }
    if (!mAutomationValues.empty() && mLengthsExcludeCrc == 0) {
        CheckWanChannelCrcSizes();
    }
    ValidateAutomationLengths();
    if (!ValidateCustomLoadTable() || !ValidateCustomFrameSizeTable()) {
        return;
    }
    if (UsesAlternateKeyHash() && mTotalStreams > TrackableStreamLimit()) {
        RaiseChecked("Number of configured streams is " + std::to_string(mTotalStreams) +
                         ", greater than supported " + std::to_string(TrackableStreamLimit()) +
                         "\n",
                     kSeverityError, kErrorOutOfRange);
    }
    if (mTransmitByFrameCount != 0 &&
        (mTestType == kThroughputTest || mTestType == kAsymmetricThroughputTest)) {
        RaiseChecked("Transmit by packet count mode is not supported for Throughput test",
                     kSeverityError, kErrorOutOfRange);
    }
}

void CTestCore::ValidateAutomationLengths() {
    const bool excludeCrc = mLengthsExcludeCrc != 0;
    if (mAutomationValues.size() < 2) {
        return;
    }
    for (const auto& flow : FlowList::Instance()) {
        const uint32_t minimum = MinimumLength(*flow, excludeCrc);
        for (const uint32_t value : mAutomationValues) {
            if (value < minimum) {
                RaiseChecked(kIllegalFrameLength + flow->Name() + "\n", kSeverityError,
                             kErrorOutOfRange);
            } else if (!flow->ExemptFromLengthChanges()) {
                flow->ValidatePacketLength(value - minimum);
            }
        }
    }
}

bool CTestCore::ValidateCustomLoadTable() {
    if (mCustomLoadTableInUse == 0) {
        return true;
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        if (!port->HasTxFlows() && port->RxFlows().empty()) {
            continue;
        }
        const int32_t index = port->LoadMode();
        const std::vector<CustomLoadCell>* row =
            index >= 0 && static_cast<size_t>(index) < mLoadTable.size() ? &mLoadTable[index]
                                                                         : nullptr;
        const size_t cells = row != nullptr ? row->size() : 0;
        if (cells < mStepCount) {
            RaiseChecked("Custom Load configuration table: the port " + port->Name() + " has " +
                             std::to_string(cells) + IterationWord(cells) +
                             "  but required number of iteration is " + std::to_string(mStepCount),
                         kSeverityError, kErrorInternal);
            return false;
        }
        for (const CustomLoadCell& cell : *row) {
            port->ValidateLoad(cell);
        }
    }
    return true;
}

bool CTestCore::ValidateCustomFrameSizeTable() {
    if (mCustomFrameSizeTableInUse == 0) {
        return true;
    }
    const bool excludeCrc = mLengthsExcludeCrc != 0;
    for (const auto& flowPointer : FlowList::Instance()) {
        CFlow& flow = *flowPointer;
        const uint32_t minimum = MinimumLength(flow, excludeCrc);
        const uint32_t index = flow.FrameSizeIndex();
        const std::vector<CustomFrameSizeCell>* row =
            index < mFrameSizeTable.size() ? &mFrameSizeTable[index] : nullptr;
        const size_t cells = row != nullptr ? row->size() : 0;
        if (cells < mStepCount) {
            RaiseChecked("Customize Frame Size Table: Number of iterations for flow " +
                             flow.Name() + " has " + std::to_string(cells) + IterationWord(cells) +
                             " while the minimum number of iterations per the test loads allowed "
                             "for flow is " +
                             std::to_string(mStepCount),
                         kSeverityError, kErrorInternal);
            return false;
        }
        if (flow.HasFixedSize()) {
            continue;
        }
        RW_CPort* port = flow.TxPort();
        const std::string portName = port != nullptr ? port->Name() : flow.TxPortName();
        if (port != nullptr && port->IsAtmPort()) {
            RaiseChecked("The frame size of flow " + flow.Name() + " on ATM port " + portName +
                             " uses Seq index " + std::to_string(index + 1) +
                             ". and can not be random. Please check the Custom Frame Size Table.",
                         kSeverityError, kErrorConfiguration);
        }
        if (!CheckFrameSizeRow(flow, *row, minimum)) {
            return false;
        }
    }
    return true;
}

bool CTestCore::CheckFrameSizeRow(CFlow& flow, const std::vector<CustomFrameSizeCell>& row,
                                  uint32_t minimum) {
    const uint32_t index = flow.FrameSizeIndex();
    RW_CPort* port = flow.TxPort();
    const std::string portName = port != nullptr ? port->Name() : flow.TxPortName();
    // The steps of the test; cells past the last step are never sent.
    const size_t steps = std::min<size_t>(row.size(), mStepCount);
    for (size_t r = 0; r < steps; ++r) {
        const CustomFrameSizeCell& cell = row[r];
        const bool random = cell.length == kRandomLengthCell;
        const bool firstRandom = row.front().length == kRandomLengthCell;
        if (random != firstRandom) {
            std::string text = "Customize Frame Size Table: the mode for flow " + flow.Name() +
                               " with index " + std::to_string(index + 1) + " for iteration " +
                               std::to_string(r + 1);
            text += random ? " has true random mode (R) while all previous iterations have "
                             "non-random mode.  This is illegal.  All iterations must have "
                             "either true random (R) setting or a number setting."
                           : " has non-random mode while all previous iterations have true "
                             "random mode (R).  This is illegal.  All iterations must have "
                             "either true random (R) setting or a number setting.";
            RaiseChecked(text, kSeverityError, kErrorConfiguration);
            return false;
        }
        if (!random) {
            CheckFlowLength(flow, cell.length, minimum);
            continue;
        }
        if (port != nullptr && !port->IsGigaloftCard()) {
            RaiseChecked("Frame Length Table: the flow " + flow.Name() + " on port " + portName +
                             " uses index " + std::to_string(index + 1) +
                             ". Only Gigaloft based cards support random frame sizes.",
                         kSeverityError, kErrorConfiguration);
        }
        if (port != nullptr) {
            for (CFlow* other : port->TxFlows()) {
                if (other == &flow || other->HasFixedSize() || other->FrameSizeIndex() == index) {
                    continue;
                }
                RaiseChecked("Frame Length Table: Random flows that transmitted from the same "
                             "port must  have the same index in the frame length table.\nOn port " +
                                 portName + " flow " + flow.Name() + " has index " +
                                 std::to_string(index + 1) + " while flow " + other->Name() +
                                 " on the same port has index " +
                                 std::to_string(other->FrameSizeIndex() + 1),
                             kSeverityError, kErrorConfiguration);
            }
        }
        if (cell.randomRange != nullptr) {
            CheckFlowLength(flow, cell.randomRange->minimum, minimum);
            CheckFlowLength(flow, cell.randomRange->maximum, minimum);
        }
    }
    return true;
}

} // namespace RillwayApi
