// A high-density IPv6 flow on the Delta-400A, read back frame by frame: the card steps the
// window of the source address and the UDP source port that the flow's variable fields describe.
#include "ipv6_flow_fixture.h"

#include "cyclic_fields.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

namespace ipv6_flow_test {
namespace {

TEST_F(IPv6FlowTest, TheDelta400AStepsACyclicIpv6FlowFrameByFrame) {
    IPv6FlowRecord source("V6C", "V6D", {UdpHeader(5000, 6000)});
    source.record.highDensity = 1;
    source.record.variableCount = 5;
    source.record.secondVariableCount = 3;
    source.record.stutterCount = 2;
    source.record.variableSteps[CFlow::kStepSourceIp] = 1;
    source.record.variableSteps[CFlow::kStepSourcePort] = 3;
    CIPv6Flow* flow = AddFlow(source);
    flow->SetFrameLength(200, 0);
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("V6C"));
    ASSERT_NE(port, nullptr);
    port->AddTxFlow(flow);
    errors.clear();
    port->CheckTxStreamCount();
    port->DefineStreams();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());

    const std::vector<chassis_sim::StreamEntry> streams = Streams({0, 2, 2});
    ASSERT_EQ(streams.size(), 1U);
    // Two frames a value (the stutter), five values each; the rest of both addresses stays.
    for (uint64_t n = 0; n < 24; ++n) {
        SCOPED_TRACE(n);
        const chassis_sim::StreamEntry frame = chassis_sim::FrameOf(streams[0], n);
        const uint64_t k = (n / 2) % 5;
        EXPECT_EQ(frame.frame.ipv6.source, Address(kSourceNet, 0x10 + k));
        EXPECT_EQ(frame.frame.ipv6.destination, source.destination);
        EXPECT_EQ(frame.frame.source_port, 5000 + 3 * k);
        EXPECT_EQ(frame.frame.destination_port, 6000);
    }
}

} // namespace
} // namespace ipv6_flow_test
