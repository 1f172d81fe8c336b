// The first typed stream's extension of an IPv6 flow on the Delta-110 (card code 40): the data
// check of the test reaches a plain IPv6 stream, while a UDP or TCP flow on this card leaves the
// checks out of its extension.
#include "ipv6_flow_fixture.h"

#include <gtest/gtest.h>

namespace ipv6_flow_test {
namespace {

constexpr chassis_sim::PortAddress kV6A{0, 0, 2};

TEST_F(IPv6FlowTest, TransportFlowsOnCard40LeaveTheChecksOutOfTheFirstExtension) {
    struct Case {
        const char* name;
        std::vector<ChainEntry> chain;
        bool dataCheck;
    };
    const std::vector<Case> cases = {
        {"plain", {}, true},
        {"UDP", {UdpHeader(5000, 6000)}, false},
        {"TCP", {TcpHeader(5000, 6000)}, false},
    };
    test.SetDataIntegrity(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPv6FlowRecord source("V6A", "V6B", c.chain);
        CIPv6Flow* flow = AddFlow(source);
        flow->SetFrameLength(200, 0);
        errors.clear();
        flow->DefineStreams(1);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
        const auto streams = Streams(kV6A);
        ASSERT_FALSE(streams.empty());
        EXPECT_EQ(streams[0].extension.data_check, c.dataCheck);
    }
}

} // namespace
} // namespace ipv6_flow_test
