// A flow whose streams are defined again drops the ids of its earlier streams: the flow list stops
// naming it for them, while an id another flow registered first stays with that flow.
#include "flow_test_support.h"

namespace {

using namespace flow_test;

TEST_F(FlowFixture, ForgottenStreamIdsLeaveTheFlowListAndAreGivenAgain) {
    tx.SetPlace(1, 2, 3);
    tx.SetCard(40);
    FlowFlowRecord record = MakeIpRecord("F", Ip(10, 0, 0, 9));
    record.variableCount = 3;
    TestIpFlow& flow = MakeFlow(record);
    FlowFlowRecord otherRecord = MakeIpRecord("O", Ip(10, 0, 0, 9));
    TestIpFlow& other = MakeFlow(otherRecord);
    const uint32_t shared = MakeStreamId(1, 2, 3, 2, 40);
    FlowList& list = FlowList::Instance();
    list.RegisterStreamId(shared, &other); // the other flow came first
    flow.AssignStreamIds(1);
    const std::vector<uint32_t> ids = flow.StreamIds();
    ASSERT_EQ(ids.size(), 3U);

    flow.ForgetStreamIds();
    EXPECT_TRUE(flow.StreamIds().empty());
    EXPECT_EQ(list.FindById(ids[0]), nullptr);
    EXPECT_EQ(list.FindById(ids[2]), nullptr);
    EXPECT_EQ(list.FindById(shared), &other);

    flow.AssignStreamIds(1);
    EXPECT_EQ(flow.StreamIds(), ids) << "each id once";
    EXPECT_EQ(list.FindById(ids[0]), &flow);
    EXPECT_EQ(list.FindById(shared), &other);
}

} // namespace
