// The throughput test's result operations: its result objects, the collection of every port's
// receive records, the judgement of a trial and its rows and report text, through the trial's
// results (ThroughputTrialResults).
#include "flowtests/collection_log.h"
#include "flowtests/throughput_test.h"

#include "core/text_log.h"
#include "flowengine/throughput_test_rows.h"
#include "ports/port_base.h"
#include "results/report_database.h"
#include "results/rogue_database.h"

#include <algorithm>
#include <memory>

namespace RillwayApi {

namespace {

constexpr int32_t kReportGroupResults = 0x1;
constexpr int32_t kReportFlowResults = 0x2;

} // namespace

void CFlowThroughputTest::CreateResultObjects() {
    mResult = std::make_unique<CThroughputTestResult>();
    mReportDatabase = std::make_unique<CReportDatabase<tagThroughputResult>>();
    mRogueDatabase = std::make_unique<CRogueDatabase<tagThroughputRogueStreamResult>>();
}

void CFlowThroughputTest::ReleaseResultObjects() { mTrial.ReleasePool(); }

ThroughputTrialState CFlowThroughputTest::TrialState() const {
    ThroughputTrialState state;
    state.lossFlags = mLossFlags;
    state.overallLoss = mOverallLoss;
    state.currentLoad = mCurrentLoad;
    state.throughput = mThroughput;
    state.throughputRxFrameRate = mThroughputRxFrameRate;
    state.throughputRxBitRate = mThroughputRxBitRate;
    state.hasFrameLengthList = HasFrameLengthList();
    if (state.hasFrameLengthList) {
        const size_t index = std::min<size_t>(mAutomationIndex, mAutomationValues.size() - 1);
        state.frameLength = static_cast<int32_t>(mAutomationValues[index]);
    }
    return state;
}

void CFlowThroughputTest::PromptBeforeTransmit() {
    CTestCore::PromptBeforeTransmit();
    mTrial.ResetPool(TotalStreams());
    CThroughputTestResult::Rows().Reset(mResultRows, mResultRowCount);
    mMulticastRowsAt = mResultRows != nullptr && mReportDatabase
                           ? static_cast<tagThroughputResult*>(mResultRows) +
                                 (mReportDatabase->mTotalRows - mReportDatabase->mMulticastRows)
                           : nullptr;
}

void CFlowThroughputTest::CheckIterations() {
    CTestCore::CheckIterations();
    CThroughputTestResult::Rows().overflowWarned = false;
}

void* CFlowThroughputTest::GetStrayRecords() {
    return mResultRows != nullptr ? mMulticastRowsAt : nullptr;
}

void CFlowThroughputTest::CollectTrialResults() {
    mTrial.ClearTrial();
    CollectResults();
}

void CFlowThroughputTest::CollectRxRecords(RW_CPort* receiver) {
    // The ports report no sequence-tracking option of their own: the tracked count is kept.
    mTrial.CollectRxRecords(*this, *receiver, mRogueDatabase.get(), mCurrentLoad, true,
                            [this, receiver] { CheckPortAlarms(*receiver); });
}

void CFlowThroughputTest::CheckPortAlarms(RW_CPort& port) {
    PortErrorRecord record{};
    std::ostream* dump = mPortCountersReport.is_open() ? &mPortCountersReport : nullptr;
    if (port.WriteCountersReport(record, static_cast<int32_t>(mTrialCount + 1), dump)) {
        mPortErrorRecords.push_back(record);
    }
    if (dump == nullptr) {
        LogAlarmDumpMissing(DebugLog(), mPortCountersReportName);
    }
}

void CFlowThroughputTest::WriteTrialHeader() {
    WriteThroughputTrialHeader(mResultReportFile, GetIteration());
}

void CFlowThroughputTest::WriteTrialRows() {
    const ThroughputTrialState state = TrialState();
    if ((mReportFlags & kReportGroupResults) != 0) {
        mTrial.WriteGroupRows(mResultReportFile, state);
    }
    if ((mReportFlags & kReportFlowResults) != 0) {
        mTrial.WriteFlowRows(mResultReportFile, state);
    }
    // Rows the block does not count (the one group's row when no flow is active) may have taken
    // the multicast rows' place: these start where all of them still fit.
    mMulticastRowsAt = CThroughputTestResult::Rows().FitRows(
        mReportDatabase ? mReportDatabase->mMulticastRows : 0);
    mTrial.WriteMulticastRows(*this, mResultReportFile, state);
}

void CFlowThroughputTest::HistogramInfoHook(RW_CPort* port) {
    mTrial.CollectStrayRecords(*this, *port, mRogueDatabase.get(), mCurrentLoad);
}

bool CFlowThroughputTest::JudgeFlows() { return mTrial.JudgeFlows(*this, TrialState()); }

bool CFlowThroughputTest::JudgeGroups() { return mTrial.JudgeGroups(*this, TrialState()); }

} // namespace RillwayApi
