#include "kit/minimal_test.h"

#include "model/flow_record_readers.h"
#include "testcore/object_factories.h"

#include <cstring>

namespace flowkit {

void MinimalTest::Setup(FlowSetupRecord* record) {
    Reset();
    calls.emplace_back("Setup");
    record_ = record;
    mResult = std::make_unique<ResultDouble>();
    mReportDatabase = std::make_unique<ReportDatabaseDouble>();
    mRogueDatabase = std::make_unique<RogueDatabaseDouble>();
    mTestType = record->TestType;
    mTestName = RillwayApi::ReadRecordText(record->TestName, sizeof(record->TestName));
    mDuration = record->Duration;
    mStepCount = record->stepCount;
    std::memcpy(mLogFileName, record->LogFileName, sizeof(mLogFileName));
    std::memcpy(mDebugFileName, record->DebugFileName, sizeof(mDebugFileName));
    std::memcpy(mResultReportFileName, record->LogReportFileName, sizeof(mResultReportFileName));
    std::memcpy(mResultsDirectory, record->resultsDirectory, sizeof(mResultsDirectory));
    mLogFileName[sizeof(mLogFileName) - 1] = '\0';
    mDebugFileName[sizeof(mDebugFileName) - 1] = '\0';
    mResultReportFileName[sizeof(mResultReportFileName) - 1] = '\0';
    mResultsDirectory[sizeof(mResultsDirectory) - 1] = '\0';
}

void MinimalTest::Validate() { calls.emplace_back("Validate"); }

void MinimalTest::Reset() {
    calls.emplace_back("Reset");
    CTestCore::Reset();
}

void MinimalTest::EndRun() { calls.emplace_back("EndRun"); }

void MinimalTest::CollectRxRecords(RillwayApi::RW_CPort* /*port*/) {
    calls.emplace_back("CollectRxRecords");
}

void MinimalTest::WriteReportHeader() { calls.emplace_back("WriteReportHeader"); }

ReportDatabaseDouble* MinimalTest::Database() const {
    return static_cast<ReportDatabaseDouble*>(ReportDatabase());
}

RogueDatabaseDouble* MinimalTest::RogueDatabase() const {
    return static_cast<RogueDatabaseDouble*>(CTestCore::RogueDatabase());
}

ResultDouble* MinimalTest::ResultObject() const { return static_cast<ResultDouble*>(Result()); }

std::unique_ptr<RillwayApi::CTestCore> MinimalTest::Create() {
    return std::make_unique<MinimalTest>();
}

void MinimalTest::InstallFor(int32_t testType) {
    RillwayApi::InstallTestClass(testType, &MinimalTest::Create);
}

void MinimalTest::UninstallFor(int32_t testType) {
    RillwayApi::InstallTestClass(testType, nullptr);
}

constexpr int32_t kKitTrainingRate = 100;

std::unique_ptr<FlowSetupRecord> MakeSetupRecord(int32_t testType) {
    auto record = std::make_unique<FlowSetupRecord>();
    std::memset(record.get(), 0, sizeof(FlowSetupRecord));
    record->TestType = testType;
    record->TrainingRate = kKitTrainingRate; // a set-up refuses a rate of 0
    return record;
}

} // namespace flowkit
