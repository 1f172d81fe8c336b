// The VLAN id an IPv6 flow checks against its source network and gives the learning trainer is
// the id of its record, also when the flow's base stream was never built (no embedded IPv6 on
// its receiving port).
#include "ipv6_flow_fixture.h"

#include <gtest/gtest.h>

namespace ipv6_flow_test {
namespace {

TEST_F(IPv6FlowTest, WithoutABaseStreamTheFlowKeepsItsRecordsVlanId) {
    IPv6FlowRecord source("V6A", "D110R", {UdpHeader(1, 2)}, 100);
    CIPv6Flow* flow = AddFlow(source);
    ASSERT_EQ(flow->Common().ucActive, 0); // no base stream
    errors.clear();
    flow->CheckVlanAgainstPrefix(); // 100 is one of the source network's VLAN ids
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    RxFlowRecord record;
    flow->FormReverseRxFlow(record, 2);
    EXPECT_EQ(record.vlanId, 100);
}

} // namespace
} // namespace ipv6_flow_test
