// The set-up record's parts a run fills from the parameters and settings, the load's entry that
// shows what stops it, and the two callbacks through which the engine reports errors and
// progress while it loads.
#include "core/message_box.h"
#include "groups/rate_rules.h"
#include "object/wickmere_in.h"
#include "runners/run_fields.h"
#include "runners/run_load.h"
#include "runners/test_runners.h"

#include "flowengine/flow_exports.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace wickmere {

namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kDefaultErrorAnswer = 1; // go on
constexpr uint8_t kPacketRateAll = 7;
constexpr int32_t kFlapOff = 1;
constexpr int32_t kFlapOnce = 2;
constexpr int32_t kFlapRepeated = 3;
constexpr const char* kLogFile = "log.txt";
constexpr const char* kReportFile = "report.csv";
// Copies a text into a fixed field, cut to the field with its terminator.
template <size_t N> void CopyName(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

int32_t FlapMode(int32_t enabled, int32_t count) {
    if (enabled == 0) {
        return kFlapOff;
    }
    return count == 1 ? kFlapOnce : kFlapRepeated;
}

// Seconds as the engine's 32-bit milliseconds: the product in 64 bits, held to the record's range.
uint32_t MillisecondsOf(uint32_t seconds) {
    return uint32_t(
        std::min<uint64_t>(uint64_t(seconds) * kMsPerSecond, std::numeric_limits<uint32_t>::max()));
}

} // namespace

void CWickmereIn::FillCommonSetup(FlowSetupRecord& record) const {
    const TestParameters& p = setup_.Parameters().test;
    record.Duration = p.frameCountOrDuration == 1 ? 0 : MillisecondsOf(p.duration);
    SelectReports(record, {.overall = 1, .groupRecords = 1, .flowRecords = 1});
    CopyName(record.LogFileName, m_settings.general.log != 0 ? kLogFile : "");
    CopyName(record.LogReportFileName, m_settings.general.report != 0 ? kReportFile : "");
    CopyName(record.resultsDirectory, FilesDirectory());
    record.stepCount = uint32_t(RunStepCount());
    record.customLoadTableInUse = p.steppedLoading == 1 ? 0 : 1;
    record.customFrameSizeTableInUse = p.frameLenTabeling != 0 ? 1 : 0;
    record.TrainingCount = uint32_t(setup_.Parameters().learning.count);
    record.TrainingRate = setup_.Parameters().learning.delta;
    record.TrainingMethod = uint32_t(setup_.Parameters().learning.mode);
    record.trainingCustomLength = setup_.Parameters().learning.useCustomized;
    record.trainingFrameLength = uint32_t(setup_.Parameters().learning.frameLength);
    record.addressResolutionOptions = setup_.Parameters().learning.arpFrequency;
    record.learningFlag = uint32_t(setup_.Parameters().learning.cyclicArp);
    record.testStopWaitingTime = setup_.Parameters().options.txToCounterDelayMs;
    record.beforeTransmitWaitingTime = uint32_t(setup_.Parameters().options.delayBeforeTransmitMs);
    record.snapinValue = uint32_t(setup_.Parameters().options.respondToArp);
    record.errorCallbackMode = uint32_t(setup_.Parameters().options.stopOnError);
    record.presetErrorAnswer = kDefaultErrorAnswer;
    record.offeredLoad = uint32_t(p.offeredLoadFlag);
    record.continuousMode = uint32_t(p.continuous);
    record.mplsSetupWait = uint32_t(setup_.Parameters().options.mplsSetupTimerMs);
    record.mplsAllowRetry = uint32_t(setup_.Parameters().options.mplsRetry);
    record.receiveTriggerOption = setup_.Parameters().options.dataIntegrity == 1 ? 1 : 0;
    record.allowOversizedFrames = p.allowJumboFrame == 1 ? 1 : 0;
    record.staggerStart = uint32_t(setup_.Parameters().options.staggerStartMs);
    record.transmitByFrameCount = p.frameCountOrDuration == 1 ? 1 : 0;
    record.ArpExtraWaitTime = MillisecondsOf(setup_.Parameters().learning.arpDelay);
    record.CyclicArpingWaitTime = MillisecondsOf(setup_.Parameters().learning.cyclicArpDelay);
    record.AlternateKeyHash = setup_.Parameters().options.alternateKey == 0 ? 1 : 0;
    record.PreLearningPhaseDelay = MillisecondsOf(setup_.Parameters().learning.preLearningDelay);
    record.noCyclicArpOption = setup_.Parameters().learning.fastArp != 0 ? 1 : 0;
}

void CWickmereIn::FillBgpBlock(BgpSetupRecord& block) const {
    const BgpSettings& b = m_settings.bgp;
    block = b.block;
    block.routeFlapMode = FlapMode(b.routeFlappingEnabled, b.routeFlapCount);
    block.routeFlapDelay = b.routeFlapDelay;
    block.routeUnflapDelay = b.routeUnFlapDelay;
    block.additionalFlapMode =
        FlapMode(b.additionalRouteFlappingEnabled, b.additionalRouteFlapCount);
    block.additionalFlapDelay = b.additionalRouteFlapDelay;
    block.additionalUnflapDelay = b.additionalRouteUnFlapDelay;
}

void CWickmereIn::FillSampleFields(FlowSetupRecord& record) const {
    const SampleIteration& s = setup_.Parameters().sampleIteration;
    record.sampleIterationEnabled = s.enabled;
    record.confirmPacketReceipt = s.confirmReceipt;
    record.sampleIterationPortLoad = s.load;
    record.sampleIterationDuration = MillisecondsOf(s.duration);
    record.igmpJoinDelay = s.delayAfterIgmpJoin;
    record.igmpPacing = uint32_t(s.delayBetweenIgmpEvents);
    record.keepIgmpMemberships = s.noLastIgmpLeave;
    record.packetRateSamplingMode = s.packetRateEnabled != 0 ? kPacketRateAll : 0;
    record.packetRateSamplingInterval = uint32_t(s.packetRateInterval);
    record.sampleIterationBetweenIterations = uint32_t(s.betweenIterations);
}

bool CWickmereIn::BuildEngineSetup(FlowSetupRecord& record, RunLoad& load, bool clear) {
    // The largest frame the rate lists convert frames/s with, before the tables take it.
    UpdateMaxFrameLength(setup_);
    LoadOutcome outcome = load.BuildTables(record, clear);
    if (outcome.loaded) {
        FillRunFields(setup_, RunFieldSettingsOf());
        outcome = load.AddRecords(record);
    }
    return ShowLoadOutcome(outcome);
}

RunFieldSettings CWickmereIn::RunFieldSettingsOf() const {
    return {.advancedScheduler = m_settings.advancedScheduler != 0,
            .collectAllPorts = m_settings.general.collectAllPorts == 1};
}

std::shared_ptr<RunLoad> CWickmereIn::NewRunLoad() {
    return std::make_shared<RunLoad>(setup_, *this, m_currentTest);
}

void CWickmereIn::FreeRateTables(RunLoad& load, FlowStepTables& tables) {
    load.FreeRateLists(tables);
}

void CWickmereIn::FreeGroups(RunLoad& load) { load.FreeGroups(); }

bool CWickmereIn::IsEmptyFrameSequence(int32_t row) const {
    return wickmere::IsEmptyFrameSequence(setup_, row);
}

CFlowData* CWickmereIn::FlowOfEngineId(uint32_t id) const {
    if (id >= m_engineFlows.size()) {
        return nullptr;
    }
    return setup_.Flows().FindByEngineRecord(reinterpret_cast<uintptr_t>(m_engineFlows[id]));
}

int32_t CWickmereIn::OnEngineError(FlowErrorRecord* error) {
    if (error == nullptr) {
        return 1;
    }
    CWickmereIn* self = FromContext(error->callerContext);
    if (self == nullptr) {
        return 1;
    }
    int32_t type = kBoxOk;
    if (error->severity >= 1 && error->severity <= 3) {
        type = kBoxError;
    } else if (error->severity == 4 || error->severity == 5) {
        type = kBoxAbortRetryIgnore;
    } else if (error->severity == 6) {
        type = kBoxYesNoWarning;
    }
    error->text[sizeof error->text - 1] = '\0';
    const int32_t answer = self->Ask(error->text, type);
    if (answer == kAnswerOk || answer == kAnswerAbort || answer == kAnswerNo) {
        self->m_runError = 1;
        return -2;
    }
    return answer == kAnswerRetry ? -1 : 1;
}

CWickmereIn* CWickmereIn::FromContext(uintptr_t context) {
    // The set-up record's context is the object that loaded it; the engine hands it back, and
    // keeps handing back the last one it was given, also after that object is gone.
    auto* object = reinterpret_cast<CWickmereIn*>(context); // NOLINT(performance-no-int-to-ptr)
    return object != nullptr && IsLive(object) ? object : Current();
}

int32_t CWickmereIn::OnEngineStatus(FlowStatusRecord* status, void*) {
    if (status == nullptr) {
        return 1;
    }
    CWickmereIn* self = FromContext(status->callerContext);
    status->text[sizeof status->text - 1] = '\0';
    if (self != nullptr && status->text[0] != '\0') {
        self->SetStatus(status->text);
    }
    return 1;
}

} // namespace wickmere
