#include "flowtests/frame_loss_test.h"

#include "testcore/object_factories.h"

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateFrameLossTest() { return std::make_unique<CFlowFrameLossTest>(); }
const TestClassRegistration kFrameLossTestClass{"CFlowFrameLossTest", CreateFrameLossTest};

} // namespace

void CFlowFrameLossTest::FillRogueRow(tagFrameLossRogueStreamResult& row,
                                      const CFrameLossTestResult& stream) {
    row.inSequence = stream.mInSequence;
    row.duplicated = stream.mDuplicated;
}

} // namespace RillwayApi
