// The received packet rate test (test type 7), which the engine no longer runs: a set-up that
// names it is accepted, and the run is refused with a clear message.
#pragma once

#include "testcore/test_core.h"

namespace RillwayApi {

class CFlowRxRateTest : public CTestCore {
public:
    // Refuses the run: "Received packet rate test is no longer supported" (severity 1, -504),
    // then the run ends whatever the answer.
    void Validate() override;
    // The set-up record is ignored.
    void Setup(FlowSetupRecord* record) override;
    // A run that reaches the flow definition or the run itself without validating again (a
    // repeated run) is refused the same way.
    void DefineFlows() override;
    void Run() override;
    void CollectRxRecords(RW_CPort* port) override;
    void WriteReportHeader() override;
};

} // namespace RillwayApi
