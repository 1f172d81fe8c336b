// The test's set-up from the set-up record, the flow definition on the ports (or the deferred
// preparation when the flows were defined in an earlier step), the MPLS labels report, the
// pre-run steps of the iterations and the clean-up after the run.
#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "bgp/bgp_proxy.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace RillwayApi {

namespace {

constexpr char kSeparator[] = "--------------------------------------------------\n";
constexpr int32_t kStreamResultsTest = 6;
constexpr int32_t kQosTrackerTest = 12;
constexpr int32_t kLinkValueType = 2;
constexpr int32_t kReportGroupFlag = 1;
constexpr int32_t kReportFlowFlag = 2;
constexpr int32_t kReportStreamFlag = 4;
constexpr int32_t kReportPortFlag = 8;
constexpr uint32_t kDefaultMplsSetupWait = 30000;
constexpr uint32_t kFlowConstructionStreams = 100;
constexpr uint32_t kFlowConstructionWaitMs = 1500;
constexpr int32_t kDutLayer3 = 3;
constexpr uint8_t kSamplingModeMask = 7;
constexpr char kDefaultMplsLabelsName[] = "MplsLabels.txt";
constexpr char kQosTrackerPrefix[] = "Flow-";
// Card type codes of the WAN cards with histograms.
constexpr int32_t kWanHistogramCards[] = {34, 43, 44};
constexpr int16_t kAverageLatencyMode = 1;
constexpr uint16_t kPosAverageLatencyMajor = 3;
constexpr uint16_t kOtherAverageLatencyMajor = 2;

// Override mask bits: a set bit keeps the settings' value.
constexpr uint8_t kKeepArpExtraWait = 1;
constexpr uint8_t kKeepCyclicArpingWait = 2;
constexpr uint8_t kKeepAlternateKeyHash = 4;
constexpr uint8_t kKeepPreLearningDelay = 8;
constexpr uint8_t kUseFlowCoreDeficitIdleCount = 16;

template <size_t N> std::string_view RecordText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

template <size_t N> void CopyText(char (&target)[N], std::string_view text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// "Setting up ..." framed by separator lines in the message log, then posted as status 2.
void PostFramedText(const char* text) {
    MessageLog().WriteText(kSeparator).WriteText(text).WriteText("\n").WriteText(kSeparator);
    PostStatusMessage(kStatusText, text);
}

void Raise(const std::string& text, int32_t severity, int32_t code) {
    RaiseFlowError(text, severity, code, true);
}

// A report file in the results directory; null after an error (too long, or not opened).
std::FILE* OpenReportFile(std::string_view directory, const std::string& name,
                          const char* tooLong) {
    const std::string path = JoinEnginePath(directory, name);
    if (!directory.empty() && path.size() > kMaxEnginePath) {
        Raise(tooLong, kSeverityError, kErrorOutOfRange);
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        Raise("Cannot open file for writing: " + name, kSeverityError, kErrorProtocol);
    }
    return file;
}

} // namespace

void CTestCore::Setup(FlowSetupRecord* record) {
    const FlowSetupRecord& r = *record;
    PostFramedText("Setting up test parameters...");
    mTestName = std::string(RecordText(r.TestName));
    mOfferedLoad = r.offeredLoad != 0 ? 1 : 0;
    mContinuousMode = r.continuousMode != 0 ? 1 : 0;
    mDuration = r.Duration;
    mTransmitByFrameCount = r.transmitByFrameCount;
    mLongestPortTransmitTime = 0.0;
    if (r.Duration == 0 && r.transmitByFrameCount == 0) {
        Raise("Invalid configuration. Please specify test duration or frame count.", kSeverityError,
              kErrorOutOfRange);
    }
    mCustomFrameSizeTableInUse = r.customFrameSizeTableInUse == 1 ? 1 : 0;
    mStepCount = r.stepCount;
    mCustomLoadTableInUse = r.customLoadTableInUse == 1 ? 1 : 0;
    mTestType = r.TestType;
    mLearningFlag = r.learningFlag == 1 ? 1 : 0;
    TakeLinks(r);
    TakeReportFlags(r);
    TakeLibraryVersion();
    OpenResultFiles(r);
    mMplsSetupWait =
        static_cast<int32_t>(r.mplsSetupWait != 0 ? r.mplsSetupWait : kDefaultMplsSetupWait);
    mMplsAllowRetry = r.mplsAllowRetry;
    CopyText(mLogFileName, RecordText(r.LogFileName));
    CopyText(mDebugFileName, RecordText(r.DebugFileName));
    CopyText(mResultsDirectory, RecordText(r.resultsDirectory));
    TakeRunOptions(r);
    mResultRows = nullptr;
    SetStatusAttachment(nullptr);
    TakeSettingsOverrides(r);
    mNoCyclicArpOption = 0;
    mSampleIterationBetweenIterations = r.sampleIterationBetweenIterations == 1 ? 1 : 0;
}

void CTestCore::TakeLinks(const FlowSetupRecord& r) {
    mLinkType = r.LinkType;
    mLinkEntryCount = r.linkEntryCount;
    mLinkValues.clear();
    mLinkPointers.clear();
    if (r.LinkType == kLinkValueType) {
        if (r.linkValues != nullptr) {
            mLinkValues.assign(r.linkValues, r.linkValues + r.linkEntryCount);
        }
    } else if (r.linkPointers != nullptr) {
        mLinkPointers.assign(r.linkPointers, r.linkPointers + r.linkEntryCount);
    }
}

void CTestCore::TakeReportFlags(const FlowSetupRecord& r) {
    mReportFlags = 0;
    mReportFlags |= r.reportGroupRecords != 0 ? kReportGroupFlag : 0;
    mReportFlags |= r.reportFlowRecords != 0 ? kReportFlowFlag : 0;
    if (r.reportStreamRecords != 0) {
        if (mTestType == kStreamResultsTest) {
            mReportFlags |= kReportStreamFlag;
        } else {
            Raise("Reporting stream results is no longer supported", kSeverityWarning,
                  kErrorConfiguration);
        }
    }
    mReportFlags |= r.reportPortRecords != 0 ? kReportPortFlag : 0;
}

void CTestCore::TakeLibraryVersion() {
    BKLibVersionRecord version{};
    BKGetDetailedLibVersion(&version);
    static_assert(sizeof(version) == kLibraryVersionRecordSize);
    std::memcpy(mLibraryVersion.data(), &version, sizeof(version));
    mMultiVlanIgmpSupport =
        version.packed >= FlowOptions().ToolvaneVerSupportDelta110IgmpMultiVlan ? 1 : 0;
}

void CTestCore::OpenResultFiles(const FlowSetupRecord& r) {
    const std::string_view directory = RecordText(r.resultsDirectory);
    CopyText(mResultReportFileName, RecordText(r.LogReportFileName));
    const std::string_view reportName = RecordText(r.LogReportFileName);
    if (!reportName.empty()) {
        const std::string name =
            (mTestType == kQosTrackerTest ? kQosTrackerPrefix : "") + std::string(reportName);
        mResultReportFile =
            OpenReportFile(directory, name, "Absolute path of test result report file is too long");
    }
    mSamplingInterval = r.packetRateSamplingInterval;
    mSamplingMode = r.packetRateSamplingMode & kSamplingModeMask;
    CopyText(mPacketRateReportName, RecordText(r.packetRateReportName));
    if (mPacketRateReportName[0] != '\0' && mSamplingMode != 0) {
        mPacketRateReportFile =
            OpenReportFile(directory, mPacketRateReportName,
                           "Absolute path of packet rate report file is too long");
    }
    // The histogram dump lies with the results, not in whatever folder the program runs in.
    if (FlowOptions().DumpHistogram) {
        const std::string path = JoinEnginePath(directory, FlowOptions().historyFileName);
        mHistogramFile = std::fopen(path.c_str(), "w");
    }
    const std::string_view labelsName = RecordText(r.mplsLabelsFileName);
    CopyText(mMplsLabelsFileName, labelsName.empty() ? kDefaultMplsLabelsName : labelsName);
    const std::string labelsPath = JoinEnginePath(directory, mMplsLabelsFileName);
    if (labelsPath.size() > kMaxEnginePath && !directory.empty()) {
        Raise("Absolute path of MPLS labels file is too long", kSeverityError, kErrorOutOfRange);
    } else {
        mMplsLabelsFile = std::fopen(labelsPath.c_str(), "w");
        if (mMplsLabelsFile == nullptr) {
            Raise(std::string("Cannot open file for writing: ") + mMplsLabelsFileName,
                  kSeverityError, kErrorProtocol);
        }
    }
    CopyText(mPortCountersReportName, RecordText(r.portCountersReportName));
    if (mPortCountersReportName[0] != '\0') {
        mPortCountersReport.open(JoinEnginePath(directory, mPortCountersReportName),
                                 std::ios::out | std::ios::trunc);
    }
}

void CTestCore::TakeRunOptions(const FlowSetupRecord& r) {
    mBgpInUse = r.bgp.enabled != 0 ? 1 : 0;
    mCloseBgpSession = r.bgp.closeSessionAfterRun != 0 ? 1 : 0;
    LoadStepTables(r.stepTables);
    mTestStopWaitingTime = r.testStopWaitingTime;
    mAddressResolutionOptions = r.addressResolutionOptions;
    mBeforeTransmitWaitingTime = r.beforeTransmitWaitingTime;
    mSampleIterationEnabled = r.sampleIterationEnabled != 0 ? 1 : 0;
    mConfirmPacketReceipt = r.confirmPacketReceipt != 0 ? 1 : 0;
    mSampleIterationPortLoad = std::abs(r.sampleIterationPortLoad);
    mSampleIterationDuration = r.sampleIterationDuration;
    if (mDuration != 0 && mDuration < mSampleIterationDuration) {
        mSampleIterationDuration = mDuration;
    }
    mKeepIgmpMemberships = r.keepIgmpMemberships != 0 ? 1 : 0;
    PortSet::Instance().SetIgmpTiming(r.igmpJoinDelay, r.igmpPacing);
    mReceiveTriggerOption = r.receiveTriggerOption;
    mAllowOversizedFrames = r.allowOversizedFrames;
    mStaggerStart = r.staggerStart;
    mSignatureDetectionOption = r.signatureDetectionOption;
    LoadCustomHeaders(r.customFrames);
}

void CTestCore::TakeSettingsOverrides(const FlowSetupRecord& r) {
    FlowCoreOptions& options = FlowOptions();
    if ((r.overrideMask & kKeepArpExtraWait) == 0) {
        options.ArpExtraWaitTime = static_cast<int32_t>(r.ArpExtraWaitTime);
    }
    if ((r.overrideMask & kKeepCyclicArpingWait) == 0) {
        options.CyclicArpingWaitTime = r.CyclicArpingWaitTime;
    }
    if ((r.overrideMask & kKeepAlternateKeyHash) == 0) {
        options.AlternateKeyHash = r.AlternateKeyHash != 0;
    }
    if ((r.overrideMask & kKeepPreLearningDelay) == 0) {
        options.PreLearningPhaseDelay = r.PreLearningPhaseDelay;
    }
    if ((r.overrideMask & kUseFlowCoreDeficitIdleCount) != 0) {
        options.useFlowCoreDeficitIdleCount = 1;
    }
}

void CTestCore::PrepareReportDatabase() {
    if (mReportDatabase) {
        mReportDatabase->mReportMask = static_cast<uint32_t>(mReportFlags) & kReportMaskLowByte;
        mReportDatabase->CountTestStreams();
        mResultRowCount = mReportDatabase->mTotalRows;
    }
}

void CTestCore::PrepareRun() {
    ThrowIfStopRequested();
    PrepareReportDatabase();
    for (const auto& port : PortSet::Instance().Ports()) {
        ThrowIfStopRequested();
        port->CheckTxStreamCount();
    }
    if (mResultReportFile != nullptr) {
        WritePortStatisticsHeader();
    }
}

void CTestCore::DefineFlows() {
    PostFramedText("Defining test flows...");
    ThrowIfStopRequested();
    mMplsFlowsPresent = 0;
    for (const auto& flow : FlowList::Instance()) {
        mMplsFlowsPresent = mMplsFlowsPresent != 0 || flow->IsMplsFlow() ? 1 : 0;
    }
    if (mMplsFlowsPresent != 0 && mStepwise != 0) {
        Raise("MPLS mode is not supported in stepwise execution", kSeverityError, kErrorLimit);
    }
    if (!SetUpMplsPaths()) {
        PostStatusText("MPLS LSP setup failed (See MPLS Log)");
    }
    PrepareReportDatabase();
    HGSetGroup(nullptr);
    PortSet& ports = PortSet::Instance();
    ports.ClearPorts();
    ports.SetL3ModeForFlows();
    mLongestFlowConstructionWait = 0;
    for (const auto& port : ports.Ports()) {
        ThrowIfStopRequested();
        DefinePortFlows(*port);
    }
    if (mLongestFlowConstructionWait != 0) {
        PostStatusText("Flow construction is in progress...");
        WaitWithProgress(mLongestFlowConstructionWait);
    }
    if (mResultReportFile != nullptr) {
        WritePortStatisticsHeader();
    }
}

void CTestCore::DefinePortFlows(RW_CPort& port) {
    port.CheckTxStreamCount();
    if (!port.IdleInStep() && (port.HasTxFlows() || !port.RxFlows().empty())) {
        PostStatusText("Setting up test flows on port: %s", port.Name().c_str());
        // A run after an earlier definition gives the same streams their ids again.
        for (CFlow* flow : port.TxFlows()) {
            flow->ForgetStreamIds();
        }
        port.DefineStreams();
        if (port.IsAtmPort()) {
            static_cast<CAtmPort&>(port).ModifyStreams();
        }
        uint32_t wait = 0;
        if (port.IsDelta160FamilyCard() && port.DutType() == kDutLayer3) {
            wait = port.TxStreamCount() / kFlowConstructionStreams * kFlowConstructionWaitMs;
        }
        mLongestFlowConstructionWait = std::max(mLongestFlowConstructionWait, wait);
    }
    if (!StopRequested()) {
        const int32_t hub = static_cast<int32_t>(port.Hub());
        const int32_t slot = static_cast<int32_t>(port.Slot());
        const int32_t number = static_cast<int32_t>(port.Port());
        ChassisCall("HGAddtoGroup((*it)->Hub(), (*it)->Slot(), (*it)->Port())",
                    [&] { return HGAddtoGroup(hub, slot, number); });
    }
    SyncChassisLinks();
}

void CTestCore::CheckIterations() {
    if (mStepCount == 0) {
        Raise("The number of iterations for test " + mTestName + " is 0.", kSeverityWarning,
              kErrorOutOfRange);
    }
    mAutomationIndex = 0;
    if (mBgpInUse != 0 && mBgpController != nullptr) {
        mBgpController->Start();
        mBgpStarted = 1;
    }
    PortSet& ports = PortSet::Instance();
    ports.ResetStreamCounters();
    ports.WriteStatistics(mResultReportFile);
    if (mSamplingMode != 0) {
        SetupPacketRateSampling();
    }
    ports.ResolveAddresses(false);
    if (mStreamEnableRequest != 0) {
        for (const auto& port : ports.Ports()) {
            if (port->IsEthernetPort()) {
                port->SetStreamRangeState(true, 1, port->TxStreamCount());
            }
        }
    }
    if (!FlowOptions().ProbeDuringNeighborDiscovery) {
        FlowList::Instance().RunNeighborDiscovery();
    }
    ports.ConfigureIgmpAll();
    ports.SendIgmpJoins();
    if (mSampleIterationEnabled != 0) {
        mSampleIterationsRun = 0;
        ConfirmPacketReceipt();
    }
}

void CTestCore::EndRun() {
    while (true) {
        int32_t result = -1;
        for (int attempt = 0; attempt < kChassisCallTries && result < 0; ++attempt) {
            if (attempt != 0) {
                SleepMs(kChassisRetryDelayMs);
            }
            result = HGSetGroupBehavior(ALLOW_LATENCY_COUNTER_RESET);
        }
        if (result >= 0 || !detail::RetryFailedChassisCall(
                               "HGSetGroupBehavior(ALLOW_LATENCY_COUNTER_RESET)", result)) {
            break;
        }
    }
    PortSet& ports = PortSet::Instance();
    ports.StopPendingArps();
    ports.TearDownMpls();
    if (mKeepIgmpMemberships == 0) {
        ports.SendIgmpLeaves();
    }
    ports.RestoreSignatureAndPadding();
    if (mLearningFlag != 0) {
        ports.DisableArpConfig();
    }
    if (mTestType == kQosTrackerTest) {
        ports.ResetQosTrackerTriggers();
    }
    if (mBgpInUse != 0 && mBgpController != nullptr && mCloseBgpSession != 0) {
        mBgpController->Stop();
    }
    CloseReport();
    ClearPortFamilyFlags();
    SetTrackableStreamLimit(kTrackableStreamLimitAfterRun);
}

void CTestCore::SetupWanHistograms(RW_CPort* port) {
    const int32_t card = port->CardType();
    if (std::find(std::begin(kWanHistogramCards), std::end(kWanHistogramCards), card) ==
            std::end(kWanHistogramCards) ||
        StopRequested()) {
        return;
    }
    WNFeatureCtrlAll featureCtrl{};
    featureCtrl.ucEnableFeature = 1;
    const int32_t hub = static_cast<int32_t>(port->Hub());
    const int32_t slot = static_cast<int32_t>(port->Slot());
    const int32_t number = static_cast<int32_t>(port->Port());
    ChassisCall("HTSetStructure(WN_HIST_CTRL_ALL, 0, 0, 0, &featureCtrl, sizeof(WNFeatureCtrlAll), "
                "p.Hub(), p.Slot(), p.Port())",
                [&] {
                    return HTSetStructure(WN_HIST_CTRL_ALL, 0, 0, 0, &featureCtrl,
                                          sizeof(WNFeatureCtrlAll), hub, slot, number);
                });
}

void CTestCore::SetLatencyOption(RW_CPort* port) {
    const PortFirmwareVersion& version = port->FirmwareVersion();
    if (port->LatencyOption() == kAverageLatencyMode) {
        if (port->IsPosPort() && version.major < kPosAverageLatencyMajor) {
            Raise("Need firmware 3.0 or above for POS card to support Average latency!",
                  kSeverityError, kErrorInternal);
        } else if (!port->IsPosPort() && version.major < kOtherAverageLatencyMajor) {
            Raise("Need firmware 2.0 or above for non-POS Gigaloft card to support Average "
                  "latency!",
                  kSeverityError, kErrorInternal);
        }
    }
    BKHistLatencyOption latencyOption{};
    latencyOption.uiOption = static_cast<uint16_t>(port->LatencyOption());
    const uint8_t families = PortFamilyFlags();
    const bool gigaloftOnly =
        (families & kFamilyGigaloft) != 0 && (families & kFamilyNotGigaloft) == 0;
    if (!gigaloftOnly) {
        const int32_t hub = static_cast<int32_t>(port->Hub());
        const int32_t slot = static_cast<int32_t>(port->Slot());
        const int32_t number = static_cast<int32_t>(port->Port());
        ChassisCall("HTSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption, p.Hub(), "
                    "p.Slot(), p.Port())",
                    [&] {
                        return HTSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption, hub,
                                            slot, number);
                    });
    } else if (mLatencyOptionSent == 0) {
        ChassisCall("HGSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption)",
                    [&] { return HGSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption); });
    }
    mLatencyOptionSent = 1;
}

} // namespace RillwayApi
