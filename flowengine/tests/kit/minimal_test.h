// A minimal concrete test: its set-up creates the result doubles and takes the record's identity,
// and it records the operations the engine calls on it, for tests that need a current test
// without the real tests.
#pragma once

#include "kit/result_doubles.h"
#include "testcore/test_core.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flowkit {

class MinimalTest : public RillwayApi::CTestCore {
public:
    // Reset, then new result doubles, then the record's test type, name, duration, step count,
    // file names and results directory.
    void Setup(FlowSetupRecord* record) override;
    void Validate() override;
    void Reset() override;
    void EndRun() override;
    void CollectRxRecords(RillwayApi::RW_CPort* port) override;
    void WriteReportHeader() override;

    ReportDatabaseDouble* Database() const;
    RogueDatabaseDouble* RogueDatabase() const;
    ResultDouble* ResultObject() const;
    // The record the last set-up took.
    const FlowSetupRecord* SetupRecord() const { return record_; }

    // Operations called, in order ("Setup", "Reset", "EndRun", ...).
    std::vector<std::string> calls;

    // Makes the factory create a minimal test for the test type, or gives the type back.
    static void InstallFor(int32_t testType);
    static void UninstallFor(int32_t testType);

private:
    static std::unique_ptr<RillwayApi::CTestCore> Create();

    const FlowSetupRecord* record_ = nullptr;
};

// A set-up record of the test type with a training rate of 100, everything else zero.
std::unique_ptr<FlowSetupRecord> MakeSetupRecord(int32_t testType);

} // namespace flowkit
