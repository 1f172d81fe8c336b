#include "flowtests/jumbo_test.h"

#include "flowengine/flow_test_tails.h"
#include "testcore/object_factories.h"

#include <algorithm>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateJumboTest() { return std::make_unique<CFlowJumboTest>(); }
const TestClassRegistration kJumboTestClass{"CFlowJumboTest", CreateJumboTest};

} // namespace

void CFlowJumboTest::ReadTail(const FlowSetupRecord& record) {
    // The caller passes the shared part with the jumbo block behind it.
    mBounds =
        SetupBucketBounds(reinterpret_cast<const FlowJumboSetupRecord&>(record).jumbo.buckets);
    CJitterTestResult::SetBounds(mBounds);
}

void CFlowJumboTest::FillRogueRow(tagJumboRogueStreamResult& row, const CJumboTestResult& stream) {
    row.latency = stream.Latency();
    std::copy(stream.mBuckets.begin(), stream.mBuckets.end(), row.buckets);
    row.deviationTenths = stream.DeviationTenths();
    row.inSequence = stream.mInSequence;
    row.duplicated = stream.mDuplicated;
}

} // namespace RillwayApi
