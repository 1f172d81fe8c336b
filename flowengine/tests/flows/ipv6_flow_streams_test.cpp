// An IPv6 flow's streams on the emulated cards: typed streams on the Delta-110, stream objects
// on the Delta-400A; the step range check and the step field.
#include "ipv6_flow_fixture.h"

namespace ipv6_flow_test {
namespace {

TEST_F(IPv6FlowTest, StepRangeRaisesForTheFirstStepThatLeavesThePrefix) {
    struct Case {
        const char* name;
        uint16_t prefix;
        std::array<uint8_t, 16> address;
        uint32_t step;
        uint32_t count;
        std::string text; // empty: no error
    };
    const Case cases[] = {
        {"prefix 120 from F0, step 8 twice", 120, Address(kSourceNet, 0xF0), 8, 2,
         "Out of Range for this variant of IPv6 (Step :8 Counter :2 IPv6 Addr "
         ":2001::0db8::0001::0000::0000::0000::0000::00f0"},
        {"prefix 120 from F0, step 1, 15 times", 120, Address(kSourceNet, 0xF0), 1, 15, ""},
        {"prefix 64, carry into the host bits of the high half", 64,
         Address(kSourceNet, 0xFFFFFFFFFFFFFFFCULL), 1, 10,
         "Out of Range for this variant of IPv6 (Step :1 Counter :10 IPv6 Addr : "
         "2001::0db8::0001::0000::ffff::ffff::ffff::fffc"},
        {"prefix 48 takes the carry", 48, Address(kSourceNet, 0xFFFFFFFFFFFFFFFCULL), 1, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        CheckIPv6StepRange(c.prefix, c.address.data(), c.step, c.count);
        if (c.text.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(ErrorTexts(), std::vector<std::string>{c.text});
            EXPECT_EQ(errors[0].code, kErrorConfiguration);
            EXPECT_EQ(errors[0].severity, kSeverityError);
        }
    }
}

TEST(IPv6StepField, StepGoesIntoTheLastFourBytes) {
    std::array<uint8_t, 16> field{};
    WriteIPv6Step(0, field.data());
    EXPECT_EQ(field, (std::array<uint8_t, 16>{}));
    field.fill(0xAA);
    WriteIPv6Step(0x01020304, field.data());
    EXPECT_EQ(field, (std::array<uint8_t, 16>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                              0xAA, 0xAA, 0xAA, 1, 2, 3, 4}));
}

} // namespace
} // namespace ipv6_flow_test

namespace ipv6_flow_test {
namespace {

constexpr chassis_sim::PortAddress kV6A{0, 0, 2};
constexpr chassis_sim::PortAddress kV6C{0, 2, 2};

TEST_F(IPv6FlowTest, TypedFirstStreamOnTheDelta110) {
    IPv6FlowRecord source("V6A", "V6B", {Header(0, {{1, 1}}), UdpHeader(5000, 6000)});
    CIPv6Flow* flow = AddFlow(source);
    flow->SetFrameLength(200, 0);
    errors.clear();
    flow->DefineStreams(1); // the modify form, also at index 1
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    const auto streams = Streams(kV6A);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].headers,
              (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv6,
                                     chassis_sim::kHeaderUdp}));
    EXPECT_EQ(streams[0].frame.source_port, 5000);
    EXPECT_EQ(streams[0].frame.destination_port, 6000);
    EXPECT_EQ(streams[0].frame.source_mac, ip_flow_test::Mac(ip_flow_test::kSourceMac));
    const chassis_sim::StreamIpv6Fields& ipv6 = streams[0].frame.ipv6;
    EXPECT_EQ(ipv6.source, source.source);
    EXPECT_EQ(ipv6.destination, source.destination);
    EXPECT_EQ(ipv6.router, Address(kSourceNet, 1)); // the source network's gateway
    EXPECT_EQ(ipv6.traffic_class, 0xB8);
    EXPECT_EQ(ipv6.hop_limit, 64);
    EXPECT_EQ(ipv6.next_header, 0); // hop-by-hop first
    EXPECT_EQ(flow->StreamIds().size(), 1U);
}

TEST_F(IPv6FlowTest, StreamObjectsWithCopiesOnTheDelta400) {
    IPv6FlowRecord source("V6C", "V6D", {Header(0, {{1, 1}}), UdpHeader(5000, 6000)}, 100);
    source.record.variableCount = 4;
    source.record.variableSteps[CFlow::kStepDestinationIp] = 1;
    source.record.variableSteps[CFlow::kStepSourcePort] = 2;
    CIPv6Flow* flow = AddFlow(source);
    flow->SetFrameLength(200, 0);
    errors.clear();
    flow->DefineStreamObjects(1);
    FindPortByName("V6C")->AddTxFlow(flow); // a port commits the streams of its own flows
    FindPortByName("V6C")->CommitStreams();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    const auto streams = Streams(kV6C);
    ASSERT_EQ(streams.size(), 4U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].frame.source_port, 5000 + 2 * k);
        EXPECT_EQ(streams[k].frame.destination_port, 6000);
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.ipv6.destination, Address(kDestinationNet, 0x20 + k));
        EXPECT_EQ(streams[k].frame.ipv6.source, source.source);
    }
    // The extension headers travel apart from the stream's own headers.
    EXPECT_EQ(streams[0].headers,
              (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderVlan,
                                     chassis_sim::kHeaderIpv6, chassis_sim::kHeaderUdp}));
    EXPECT_EQ(flow->StreamIds().size(), 4U);
}

// The record the card reads back for each extension header of a stream, as the flow gave it.
std::vector<uint8_t> Content(const std::vector<chassis_sim::StreamExtensionHeader>& headers,
                             size_t index, size_t count) {
    if (index >= headers.size()) {
        return {};
    }
    const std::vector<uint8_t>& bytes = headers[index].bytes;
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<uint8_t> First(const ChainEntry& entry, size_t count) {
    return {entry.content.begin(), entry.content.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST_F(IPv6FlowTest, ExtensionHeadersReachTheDelta400AInChainOrderOnEveryStream) {
    // An empty Hop-by-Hop as the snap-in stores it (six option bytes: a PadN of four), Routing
    // with one address, Fragment (offset 100, more fragments), Destination options and an
    // Authentication header with four ICV bytes, then UDP.
    ChainEntry hop = Header(0, {{0, 43}, {1, 1}, {2, 6}, {3, 1}, {4, 4}});
    ChainEntry route = Header(43, {{0, 44}, {1, 3}, {2, 1}, {3, 1}, {4, 0x20}, {19, 1}});
    ChainEntry fragment = Header(44, {{0, 60}, {2, 100}, {4, 1}, {8, 0x78}, {11, 0x12}});
    ChainEntry destination = Header(60, {{0, 51}, {1, 1}, {2, 6}, {3, 1}, {4, 4}});
    ChainEntry authentication =
        Header(51, {{0, 17}, {1, 4}, {4, 9}, {8, 2}, {12, 4}, {13, 0xAB}, {16, 0xCD}});
    IPv6FlowRecord source(
        "V6C", "V6D", {hop, route, fragment, destination, authentication, UdpHeader(5000, 6000)});
    source.record.variableCount = 2;
    source.record.variableSteps[CFlow::kStepSourcePort] = 1;
    CIPv6Flow* flow = AddFlow(source);
    flow->SetFrameLength(256, 0);
    errors.clear();
    flow->DefineStreamObjects(1);
    FindPortByName("V6C")->AddTxFlow(flow);
    FindPortByName("V6C")->CommitStreams();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());

    const auto streams = Streams(kV6C);
    ASSERT_EQ(streams.size(), 2U);
    for (const chassis_sim::StreamEntry& stream : streams) {
        const auto& headers = stream.extension_headers;
        ASSERT_EQ(headers.size(), 5U);
        EXPECT_EQ(headers[0].kind, chassis_sim::kExtensionHopByHop);
        EXPECT_EQ(Content(headers, 0, 9), (std::vector<uint8_t>{43, 1, 6, 1, 4, 0, 0, 0, 0}));
        EXPECT_EQ(headers[1].kind, chassis_sim::kExtensionRouting);
        EXPECT_EQ(Content(headers, 1, 20), First(route, 20));
        EXPECT_EQ(headers[2].kind, chassis_sim::kExtensionFragment);
        EXPECT_EQ(Content(headers, 2, 12), First(fragment, 12));
        EXPECT_EQ(headers[3].kind, chassis_sim::kExtensionDestination);
        EXPECT_EQ(Content(headers, 3, 9), (std::vector<uint8_t>{51, 1, 6, 1, 4, 0, 0, 0, 0}));
        EXPECT_EQ(headers[4].kind, chassis_sim::kExtensionAuthentication);
        EXPECT_EQ(Content(headers, 4, 17), First(authentication, 17));
    }
    EXPECT_EQ(streams[1].frame.source_port, 5001) << "the copy is the stepped stream";
}

TEST_F(IPv6FlowTest, AnExtensionHeaderTooLongForTheCardCommitsNothing) {
    // Routing with five addresses is 88 bytes; the card carries at most 74.
    ChainEntry route = Header(43, {{0, 17}, {1, 11}, {3, 5}});
    IPv6FlowRecord source("V6C", "V6D", {route, UdpHeader(5000, 6000)});
    CIPv6Flow* flow = AddFlow(source);
    flow->SetFrameLength(256, 0);
    errors.clear();
    flow->DefineStreamObjects(1);
    FindPortByName("V6C")->AddTxFlow(flow);
    FindPortByName("V6C")->CommitStreams();
    EXPECT_FALSE(errors.empty()) << "the refused commit is reported";
    EXPECT_TRUE(Streams(kV6C).empty());
}

} // namespace
} // namespace ipv6_flow_test
namespace ipv6_flow_test {
namespace {

TEST_F(IPv6FlowTest, TypedCopiesOnTheDelta110) {
    IPv6FlowRecord source("V6A", "V6B", {TcpHeader(80, 8080)});
    source.record.variableCount = 3;
    source.record.variableSteps[CFlow::kStepSourceIp] = 2;
    source.record.variableSteps[CFlow::kStepDestinationPort] = 1;
    CIPv6Flow* flow = AddFlow(source);
    errors.clear();
    flow->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    const auto streams = Streams(kV6A);
    ASSERT_EQ(streams.size(), 3U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv6,
                                         chassis_sim::kHeaderTcp}));
        EXPECT_EQ(streams[k].frame.ipv6.source, Address(kSourceNet, 0x10 + 2 * k));
        EXPECT_EQ(streams[k].frame.ipv6.destination, source.destination);
        EXPECT_EQ(streams[k].frame.destination_port, 8080 + k);
    }
    EXPECT_EQ(flow->StreamIds().size(), 3U);
}

TEST_F(IPv6FlowTest, TaggedTypedStreamsOnTheDelta110) {
    IPv6FlowRecord source("V6A", "V6B", {TcpHeader(80, 8080)}, 100);
    source.record.variableCount = 2;
    source.record.variableSteps[CFlow::kStepDestinationIp] = 1;
    CIPv6Flow* flow = AddFlow(source);
    errors.clear();
    flow->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(ErrorTexts());
    const auto streams = Streams(kV6A);
    ASSERT_EQ(streams.size(), 2U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.vlan_tag & 0x0FFF, 100);
        EXPECT_EQ(streams[k].frame.vlan_tag >> 13, 5);
        EXPECT_EQ(streams[k].frame.ipv6.destination, Address(kDestinationNet, 0x20 + k));
        EXPECT_EQ(streams[k].frame.source_port, 80);
    }
}

} // namespace
} // namespace ipv6_flow_test
