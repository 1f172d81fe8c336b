#include "flowtests/jitter_test.h"

#include "flowengine/flow_test_tails.h"
#include "testcore/object_factories.h"

#include <algorithm>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateJitterTest() { return std::make_unique<CFlowJitterTest>(); }
const TestClassRegistration kJitterTestClass{"CFlowJitterTest", CreateJitterTest};

} // namespace

void CFlowJitterTest::ReadTail(const FlowSetupRecord& record) {
    // The caller passes the shared part with the jitter block behind it.
    mBounds =
        SetupBucketBounds(reinterpret_cast<const FlowJitterSetupRecord&>(record).jitter.buckets);
    CJitterTestResult::SetBounds(mBounds);
}

void CFlowJitterTest::FillRogueRow(tagJitterRogueStreamResult& row,
                                   const CJitterTestResult& stream) {
    std::copy(stream.mBuckets.begin(), stream.mBuckets.end(), row.buckets);
    row.deviationTenths = stream.DeviationTenths();
}

} // namespace RillwayApi
