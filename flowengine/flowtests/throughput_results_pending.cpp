// The throughput test's result operations (collection, judgement, rows and report text, and its
// result objects) that arrive with the test's result machinery: until then a run that reaches
// one stops with a message.
#include "flowtests/throughput_test.h"

#include "model/not_built.h"

namespace RillwayApi {

void CFlowThroughputTest::CreateResultObjects() {}

void CFlowThroughputTest::ReleaseResultObjects() {}

void CFlowThroughputTest::CollectRxRecords(RW_CPort* /*port*/) {
    RaiseOperationNotBuilt("CFlowThroughputTest::CollectRxRecords");
}

void CFlowThroughputTest::CollectTrialResults() {
    RaiseOperationNotBuilt("CFlowThroughputTest::CollectResults");
}

void CFlowThroughputTest::WriteTrialRows() {
    RaiseOperationNotBuilt("CFlowThroughputTest::WriteTrialRows");
}

void CFlowThroughputTest::WriteTrialHeader() {
    RaiseOperationNotBuilt("CFlowThroughputTest::WriteTrialHeader");
}

bool CFlowThroughputTest::JudgeFlows() {
    RaiseOperationNotBuilt("CFlowThroughputTest::JudgeFlows");
    return false;
}

bool CFlowThroughputTest::JudgeGroups() {
    RaiseOperationNotBuilt("CFlowThroughputTest::JudgeGroups");
    return false;
}

} // namespace RillwayApi
