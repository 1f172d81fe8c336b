// The measuring loop of every flow test: the frame-length passes and their load steps, each
// iteration's loads, histograms, grouping, transmission and report pass, and the status posts of
// an iteration's results.
#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace RillwayApi {

namespace {

constexpr int16_t kResolveEveryIteration = 0x1;
constexpr int16_t kResolveEveryPass = 0x2;
constexpr int32_t kLatencySnapshotTest = 6;
constexpr int32_t kLatencyOverTimeTest = 11;
constexpr uint32_t kGigaloftFreeStreams = 256;
constexpr uint32_t kStreamsPerDelayUnit = 50;
constexpr uint32_t kTransmitStartLimitMs = 3000;
// The pause between two polling rounds, so that the search does not spin.
constexpr uint32_t kTransmitStartPollMs = 10;
constexpr int32_t kSlowStartCards[] = {23, 24, 34, 43, 44};
constexpr char kIterationRule[] =
    "\n===========================================================================\n";
constexpr char kDetectionRule[] =
    "\n============================================================================\n";

bool IsSlowStartCard(int32_t code) {
    return std::find(std::begin(kSlowStartCards), std::end(kSlowStartCards), code) !=
           std::end(kSlowStartCards);
}

void WriteProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

void ResolveBeforeIteration() {
    PortSet::Instance().ResolveAddresses(true);
    if (PortSet::Instance().NeighborDiscoveryPending()) {
        SleepMs(FlowOptions().NeighborDiscoveryWaitTime);
    }
}

} // namespace

void CTestCore::Run() {
    CheckIterations();
    mFrameSizeIndex = 0;
    mLoadStepIndex = 0;
    bool first = true;
    const uint32_t passes = static_cast<uint32_t>(mAutomationValues.size());
    for (;;) {
        PortSet::Instance().SetLoadModes(mCustomLoadTableInUse != 0);
        PortSet::Instance().ResetLoads();
        if (mLoadStepIndex != 0 || mFrameSizeIndex != 0) {
            first = false;
        }
        if ((mAddressResolutionOptions & kResolveEveryPass) != 0 &&
            (mAddressResolutionOptions & kResolveEveryIteration) == 0 && !first) {
            ResolveBeforeIteration();
        }
        for (mLoadStepIndex = 0; mLoadStepIndex < mStepCount; ++mLoadStepIndex) {
            if (mLoadStepIndex != 0 || mFrameSizeIndex != 0) {
                first = false;
            }
            if ((mAddressResolutionOptions & kResolveEveryIteration) != 0 && !first) {
                ResolveBeforeIteration();
            }
            if (passes != 0 && !first && mLoadStepIndex == 0) {
                ModifyFrameLengths(mAutomationValues[mFrameSizeIndex]);
                mAutomationIndex = mFrameSizeIndex;
                ResetPortFlags();
            }
            WriteIterationHeading();
            FlowList::Instance().ClearResultRecords();
            PortSet::Instance().ForEachUntilStop2();
            RunIteration();
            if (mContinuousMode == 0) {
                PostIterationResults();
                if (mRogueDatabase) {
                    PostStrayResults();
                }
                PostPortErrorRecords();
                if (mLoadStepIndex + 1 < mStepCount && mSampleIterationEnabled != 0 &&
                    mSampleIterationBetweenIterations != 0) {
                    RevalidateBetweenIterations();
                }
            }
            ThrowIfStopRequested();
            if (mResultReportFile != nullptr) {
                std::fflush(mResultReportFile);
            }
        }
        ++mFrameSizeIndex;
        if (mContinuousMode != 0) {
            if (mFrameSizeIndex >= passes) {
                mFrameSizeIndex = 0;
            }
            // Without steps no iteration reaches a stop check: the loop looks itself.
            ThrowIfStopRequested();
            continue;
        }
        if (mFrameSizeIndex >= std::max<uint32_t>(passes, 1)) {
            break;
        }
    }
    EndRun();
}

void CTestCore::WriteIterationHeading() {
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    std::fputs(kIterationRule, file);
    std::fprintf(file, "Iteration = %lu     ", static_cast<unsigned long>(GetIteration() + 1));
    if (!mAutomationValues.empty() &&
        (mTestType == kLatencySnapshotTest || mTestType == kLatencyOverTimeTest)) {
        std::fprintf(file, "Framesize = %lu     ",
                     static_cast<unsigned long>(mAutomationValues[mAutomationIndex]));
    }
    std::tm now{};
    if (LocalTimeNow(now)) {
        std::fprintf(file, "Time: %s", LocalTimeZeroFilled(now).c_str());
    }
    std::fputs("\n\n", file);
}

void CTestCore::RevalidateBetweenIterations() {
    const uint32_t step = mLoadStepIndex;
    const auto clearAll = [] {
        PortSet::Instance().ForEachUntilStop();
        FlowList::Instance().ClearResultRecords();
        PortSet::Instance().ForEachUntilStop2();
    };
    mValidationReruns = 0;
    clearAll();
    const uint32_t wait = mBeforeTransmitWaitingTime;
    mBeforeTransmitWaitingTime = 0;
    ConfirmPacketReceipt();
    mBeforeTransmitWaitingTime = wait;
    clearAll();
    for (const auto& port : PortSet::Instance().Ports()) {
        port->SetHistogramConfigured(false);
    }
    mIterationTransmitted = 0;
    mLoadStepIndex = step;
}

uint32_t CTestCore::GetIteration() { return mFrameSizeIndex * mStepCount + mLoadStepIndex; }

void CTestCore::RunIteration() {
    mLongestLoadSetupDelay = 0;
    PreRunHook();
    if (mCustomFrameSizeTableInUse != 0) {
        ApplyFrameLengthAutomation();
        ResetPortFlags();
    }
    HGSetGroup(nullptr);
    std::vector<RW_CPort*> toGroup;
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort* port = owned.get();
        ThrowIfStopRequested();
        if (!port->IdleInStep() && port->HasTxFlows()) {
            WriteProgress("Setting load for: " + port->Name());
            SetupVoiceTest(port);
            LoadSetupDelay(port);
        }
        if (!port->InGroup()) {
            toGroup.push_back(port);
        }
    }
    if (FlowOptions().OLoadPacketBased || mOfferedLoad == 0) {
        ChassisCall("HGTransmitMode(MULTI_BURST_MODE)",
                    [] { return HGTransmitMode(MULTI_BURST_MODE); });
    } else {
        ChassisCall("HGTransmitMode(CONTINUOUS_BURST_MODE)",
                    [] { return HGTransmitMode(CONTINUOUS_BURST_MODE); });
    }
    for (RW_CPort* port : toGroup) {
        ChassisCall("HGAddtoGroup(p->Hub(),p->Slot(),p->Port())",
                    [&] { return HGAddtoGroup(port->Hub(), port->Slot(), port->Port()); });
        port->SetInGroup(true);
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        SetPortHistograms(port.get());
        port->SetInGroup(false);
    }
    ChassisCall("HGSetCommand(L3_HIST_START, 0, 0, 0, NULL)",
                [] { return HGSetCommand(L3_HIST_START, 0, 0, 0, nullptr); });
    mIterationTransmitted = 1;
    if (mTransmitByFrameCount != 0) {
        ComputeLongestTransmit();
    }
    Transmit();
    FormatReport();
}

void CTestCore::SetPortHistograms(RW_CPort* port) {
    WriteProgress("Setting histograms for: " + port->Name());
    ApplySignatureDetection(port);
    if (!port->HistogramConfigured()) {
        SetupWanHistograms(port);
    }
    if (!port->IsGigaloftCard()) {
        if (port->HistogramConfigured()) {
            PortHistogramHook(port);
        }
        StartPortHistogram(port);
    }
    port->SetHistogramConfigured(true);
}

void CTestCore::StartPortHistogram(RW_CPort* port) {
    ChassisCall("HTSetCommand(L3_HIST_START, 0, 0, 0, NULL, p.Hub(), p.Slot(), p.Port())", [&] {
        return HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, port->Hub(), port->Slot(),
                            port->Port());
    });
}

void CTestCore::LoadSetupDelay(RW_CPort* port) {
    uint32_t delay = 0;
    const uint32_t streams = port->TxStreamCount();
    if (port->IsGigaloftCard() && streams > kGigaloftFreeStreams) {
        const auto unit = static_cast<uint32_t>(std::max(FlowOptions().DelayForLoadSetupTm, 0));
        delay = unit * ((streams - kGigaloftFreeStreams) / kStreamsPerDelayUnit + 1);
    }
    mLongestLoadSetupDelay = std::max(mLongestLoadSetupDelay, delay);
}

void CTestCore::ComputeLongestTransmit() {
    double longest = 0.0;
    for (const auto& port : PortSet::Instance().Ports()) {
        if (port->FrameCount() != 0) {
            longest = std::max(longest, port->FrameDurationMs());
        }
    }
    mLongestPortTransmitTime = longest;
    if (mSamplingMode != 0 && mSamplingInterval != 0) {
        mSamplesPerIteration = static_cast<uint32_t>(longest / (mSamplingInterval * 1000.0));
    }
    if (mTestType == kLatencySnapshotTest || mTestType == kLatencyOverTimeTest) {
        IterationHook();
    }
}

void CTestCore::ApplyFrameLengthAutomation() {
    for (const auto& port : PortSet::Instance().Ports()) {
        ApplyCustomFrameSizes(port.get());
    }
}

uint32_t CTestCore::DetectTransmitStart() {
    const uint32_t limit = FlowOptions().StartOfTxSamplingDelay;
    const uint32_t start = ClockMs();
    uint32_t result = 0;
    for (bool found = false; !found;) {
        const uint32_t now = ClockMs();
        if (now - start >= kTransmitStartLimitMs) {
            result = now;
            TestLog().WriteText("start of TX undetected:         ").WriteUnsigned(now);
            TestLog().WriteText("\n");
            break;
        }
        for (const auto& port : PortSet::Instance().Ports()) {
            if (IsSlowStartCard(port->CardType()) && now - start < limit) {
                continue;
            }
            if (port->ActiveTxStreams() != 0 || port->ActiveRxStreams() != 0) {
                uint64_t first = 0;
                uint64_t second = 0;
                if (port->ReadCounters(first, second)) {
                    result = ClockMs();
                    TestLog().WriteText("first signature frame detected: ").WriteUnsigned(result);
                    TestLog().WriteText("\n");
                    found = true;
                    break;
                }
                continue;
            }
            uint32_t tx = 0;
            uint32_t rx = 0;
            if (port->ReadRates(tx, rx) && (tx > 0 || rx > 0)) {
                result = ClockMs();
                TestLog().WriteText("first rate detected:            ").WriteUnsigned(result);
                TestLog().WriteText("\n");
                found = true;
                break;
            }
        }
        if (!found) {
            SleepMs(kTransmitStartPollMs);
        }
    }
    TestLog().WriteText(kDetectionRule);
    return result;
}

void CTestCore::PostIterationResults() {
    const std::string text = "Iteration = " + std::to_string(GetIteration() + 1);
    const uint32_t rows = mReportDatabase ? mReportDatabase->mTotalRows : 0;
    if (rows == 0) {
        const std::string none = text + ".  No results available.";
        MessageLog().WriteText("\n").WriteText(none).WriteText("\n");
        PostStatusMessage(kStatusText, none);
        return;
    }
    const uint32_t stray = mReportDatabase->mMulticastRows;
    const auto post = [&](int32_t code, void* attachment, uint32_t number4) {
        FlowStatusRecord& status = StatusRecord();
        status.number1 = static_cast<int32_t>(mStepCount);
        status.number2 = static_cast<int32_t>(GetLoadStepIndex() + 1);
        status.number3 = static_cast<int32_t>(GetFrameSizeIndex() + 1);
        status.number4 = static_cast<int32_t>(number4);
        status.number5 = static_cast<int32_t>(mReportDatabase->mGroupRows);
        status.number6 = static_cast<int32_t>(mReportDatabase->mFlowRows);
        SetStatusAttachment(attachment);
        PostStatusMessage(code, text);
    };
    post(kStatusIteration, mResultRows, rows - stray);
    if (stray != 0) {
        post(kStatusStrayRows, GetStrayRecords(), stray);
    }
}

void CTestCore::PostStrayResults() {
    void* rows = mRogueDatabase ? mRogueDatabase->GetPorts() : nullptr;
    if (rows == nullptr) {
        return;
    }
    FlowStatusRecord& status = StatusRecord();
    status.number1 = static_cast<int32_t>(mStepCount);
    status.number2 = static_cast<int32_t>(GetLoadStepIndex() + 1);
    status.number3 = static_cast<int32_t>(GetFrameSizeIndex() + 1);
    status.number4 = mRogueDatabase->PortCount();
    status.code = kStatusStrayStreams;
    SetStatusAttachment(rows);
    PostFlowStatus();
}

void CTestCore::PostPortErrorRecords() {
    if (mPortErrorRecords.empty()) {
        return;
    }
    FlowStatusRecord& status = StatusRecord();
    status.number1 = static_cast<int32_t>(mStepCount);
    status.number2 = static_cast<int32_t>(GetLoadStepIndex() + 1);
    status.number3 = static_cast<int32_t>(GetFrameSizeIndex() + 1);
    status.number4 = static_cast<int32_t>(mPortErrorRecords.size());
    status.code = kStatusPortErrors;
    SetStatusAttachment(mPortErrorRecords.front().data());
    PostFlowStatus();
    mPortErrorRecords.clear();
}

} // namespace RillwayApi
