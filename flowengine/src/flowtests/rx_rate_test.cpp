#include "flowtests/rx_rate_test.h"

#include "core/flow_errors.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr char kRetiredTestText[] = "Received packet rate test is no longer supported";

std::unique_ptr<CTestCore> CreateRxRateTest() { return std::make_unique<CFlowRxRateTest>(); }
const TestClassRegistration kRxRateTestClass{"CFlowRxRateTest", CreateRxRateTest};

// The run ends here, also when the answer was retry or ignore: the test has nothing to run.
[[noreturn]] void RefuseRun() {
    RaiseFlowError(kRetiredTestText, kSeverityError, kErrorConfiguration, true);
    throw CStopOnError();
}

} // namespace

void CFlowRxRateTest::Validate() { RefuseRun(); }

void CFlowRxRateTest::Setup(FlowSetupRecord* /*record*/) {}

void CFlowRxRateTest::DefineFlows() { RefuseRun(); }

void CFlowRxRateTest::Run() { RefuseRun(); }

void CFlowRxRateTest::CollectRxRecords(RW_CPort* /*port*/) {}

void CFlowRxRateTest::WriteReportHeader() {}

} // namespace RillwayApi
