#include "flowtests/jitter_test.h"

#include "flowengine/flow_test_tails.h"
#include "model/object_factories.h"

#include <algorithm>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateJitterTest() { return std::make_unique<CFlowJitterTest>(); }
const TestClassRegistration kJitterTestClass{"CFlowJitterTest", CreateJitterTest};

} // namespace

void CFlowJitterTest::ReadTail(const FlowSetupRecord& record) {
    const auto& block = reinterpret_cast<const FlowJitterSetupRecord&>(record).jitter;
    std::transform(std::begin(block.buckets), std::end(block.buckets), mBounds.begin(),
                   [](int32_t bound) { return static_cast<uint32_t>(std::max(bound, 0)); });
    CJitterTestResult::SetBounds(mBounds);
}

void CFlowJitterTest::FillRogueRow(tagJitterRogueStreamResult& row,
                                   const CJitterTestResult& stream) {
    std::copy(stream.mBuckets.begin(), stream.mBuckets.end(), row.buckets);
    row.deviationTenths = stream.DeviationTenths();
}

} // namespace RillwayApi
