#include "testcore/test_core.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "model/learning_parameters.h"
#include "model/not_built.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <initializer_list>

namespace RillwayApi {

namespace {

constexpr char kDumpRule[] = "=========================\n";
constexpr char kLineEnd[] = "\n";

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

CTextLog& WriteUnsignedLine(CTextLog& log, const char* label, uint32_t value) {
    return log.WriteText(label).WriteUnsigned(value).WriteText(kLineEnd);
}

CTextLog& WriteTextLine(CTextLog& log, const char* label, std::string_view value) {
    return log.WriteText(label).WriteText(value).WriteText(kLineEnd);
}

} // namespace

CTestCore::CTestCore() = default;

CTestCore::~CTestCore() {
    CTestCore::Reset();
    // The histogram dump and the packet-rate report are the test's too; the report's close
    // normally ends them, but a test that goes without it must not leave them open.
    for (std::FILE** file : {&mHistogramFile, &mPacketRateReportFile}) {
        if (*file != nullptr) {
            std::fclose(*file);
            *file = nullptr;
        }
    }
}

CTextLog& CTestCore::Describe(CTextLog& log) {
    const FlowLearningParameters& learning = EngineLearningParameters();
    log.WriteText(kDumpRule);
    WriteTextLine(log, "TestName: ", mTestName);
    log.WriteText(kDumpRule);
    WriteUnsignedLine(log, "Duration: ", mDuration);
    log.WriteText("TestType: ").WriteInt(mTestType).WriteText(kLineEnd);
    WriteUnsignedLine(log, "LinkType: ", mLinkType);
    log.WriteText("ReportFlag").WriteInt(mReportFlags).WriteText(kLineEnd);
    WriteTextLine(log, "LogFileName: ", mLogFileName);
    WriteTextLine(log, "LogReportFileName: ", mResultReportFileName);
    WriteTextLine(log, "DebugFileName: ", mDebugFileName);
    WriteUnsignedLine(log, "Step Count: ", mStepCount);
    WriteUnsignedLine(log, "TrainingCount: ", learning.TrainingCount);
    WriteUnsignedLine(log, "TrainingRate: ", learning.TrainingRate);
    WriteUnsignedLine(log, "TrainingMethod: ", learning.TrainingMethod);
    WriteTextLine(
        log, "Training with customized frame length: ", TrueFalse(learning.customFrameLength != 0));
    WriteUnsignedLine(log, "Training's customized frame length: ", learning.frameLength);
    log.WriteText("Packet rate sampling interval: ")
        .WriteUnsigned(mSamplingInterval)
        .WriteText(" (sec)")
        .WriteText(kLineEnd);
    WriteTextLine(log, "Continuous mode: ", TrueFalse(mContinuousMode != 0));
    WriteUnsignedLine(log, "Before transmit waiting time: ", mBeforeTransmitWaitingTime);
    WriteTextLine(log, "Offered Load: ", TrueFalse(mOfferedLoad != 0));
    log.WriteText("Test stop waiting time: ").WriteInt(mTestStopWaitingTime).WriteText(kLineEnd);

    log.WriteText("Frame Length Automation Values:").WriteText(kLineEnd);
    for (size_t n = 0; n < mAutomationValues.size(); ++n) {
        log.WriteText("Test set ")
            .WriteUnsigned(static_cast<uint32_t>(n + 1))
            .WriteText(": ")
            .WriteUnsigned(mAutomationValues[n])
            .WriteText(kLineEnd);
    }
    if (mAutomationValues.empty()) {
        log.WriteText("None").WriteText(kLineEnd);
    }
    log.WriteText(kLineEnd);

    log.WriteText("Customized Frame Length table: ").WriteText(kLineEnd);
    for (const auto& row : mFrameSizeTable) {
        for (const CustomFrameSizeCell& cell : row) {
            log.WriteUnsigned(cell.length).WriteText(" ");
        }
        log.WriteText(kLineEnd);
    }
    if (mFrameSizeTable.empty()) {
        log.WriteText("None").WriteText(kLineEnd);
    }

    log.WriteText("Customized Load Utilization Table: ").WriteText(kLineEnd);
    for (const auto& row : mLoadTable) {
        for (const CustomLoadCell& cell : row) {
            log.WriteDouble(cell.load).WriteText(" ");
        }
        log.WriteText(kLineEnd);
    }
    if (mLoadTable.empty()) {
        log.WriteText("None").WriteText(kLineEnd);
    }
    return log.WriteText(kLineEnd);
}

void CTestCore::Stop() { EndRun(); }

void CTestCore::Reset() {
    mResult.reset();
    mReportDatabase.reset();
    mRogueDatabase.reset();
    CloseOwnedFiles();
    ClearStepTables();
    mAutomationIndex = 0;
    mLongestRateList = 0;
    mMonitoredPorts.clear();
    mSampleBuffer.clear();
    mSampleBuffer.shrink_to_fit();
    mPortsInBuffer = 0;
    mInSampleIteration = 0;
    mLibraryVersion.fill(0);
    mResetCounter = 0;
    mLoadStepIndex = 0;
    mFrameLengthWarnings.fill(0);
    mAlternateKeyHashAnswer = 0;
    mAlternateKeyHashValid = 0;
    mStreamEnableRequest = 0;
    mHasDelta160FamilyCards = 0;
    mLatencyOptionSent = 0;
    mCustomFrames.clear();
}

void CTestCore::CloseOwnedFiles() {
    if (mResultReportFile != nullptr) {
        std::fclose(mResultReportFile);
        mResultReportFile = nullptr;
    }
    if (mMplsLabelsFile != nullptr) {
        std::fclose(mMplsLabelsFile);
        mMplsLabelsFile = nullptr;
    }
    if (mPortCountersReport.is_open()) {
        mPortCountersReport.close();
    }
}

void CTestCore::PreRunHook() {}

uint32_t CTestCore::GetLoadStepIndex() { return mLoadStepIndex; }
double CTestCore::ThroughputFirstLoad() {
    RaiseOperationNotBuilt("CTestCore::ThroughputFirstLoad");
    return 0.0;
}
uint32_t CTestCore::GetFrameSizeIndex() { return mFrameSizeIndex; }

void CTestCore::IterationHook() {}
void CTestCore::AfterTransmitHook() {}

void CTestCore::PortHistogramHook(RW_CPort* /*port*/) {}

void CTestCore::HistogramInfoHook(RW_CPort* /*port*/) {}

void* CTestCore::GetStrayRecords() { return nullptr; }

void CTestCore::ResetPortFlags() {
    for (const auto& port : PortSet::Instance().Ports()) {
        if (auto* atm = dynamic_cast<CAtmPort*>(port.get())) {
            atm->ClearVcRatesReady();
        }
    }
}

} // namespace RillwayApi
