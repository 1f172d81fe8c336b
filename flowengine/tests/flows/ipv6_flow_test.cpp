// The IPv6 flow itself: its copy of the header chain, its frame length limits and base stream,
// its networks, checks and receiving records.
#include "ipv6_flow_fixture.h"

#include "core/flow_settings.h"

namespace ipv6_flow_test {
namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::ranges::find(texts, text) != texts.end();
}

constexpr uint8_t kHopByHop = 0, kRouting = 43, kFragment = 44, kEsp = 50, kAuthentication = 51,
                  kDestinationOptions = 60, kTcp = 6, kUdp = 17, kUnknown = 41;

struct ChainCase {
    const char* name;
    std::vector<ChainEntry> headers;
    int32_t type;
    int32_t extensionLength;
    std::vector<std::string> errors;
};

TEST_F(IPv6FlowTest, ConfigureCopiesTheHeaderChain) {
    const std::string upper =
        "Upper layer protocol header cannot be placed before extension headers.";
    const ChainCase cases[] = {
        {"no headers", {}, kFlowIPv6, 0, {}},
        {"hop-by-hop, fragment, UDP",
         {Header(kHopByHop, {{1, 1}}), Header(kFragment), UdpHeader(5000, 6000)},
         kFlowIPv6Udp,
         16,
         {}},
        {"TCP then UDP", {TcpHeader(1, 2), UdpHeader(3, 4)}, kFlowIPv6Udp, 0, {}},
        {"routing after UDP",
         {UdpHeader(3, 4), Header(kRouting, {{1, 2}})},
         kFlowIPv6Udp,
         16,
         {upper}},
        {"unsupported type goes on",
         {Header(kUnknown), TcpHeader(1, 2)},
         kFlowIPv6Tcp,
         0,
         {"Unsupported Next Header"}},
        {"authentication and ESP lengths",
         {Header(kAuthentication, {{1, 3}}), Header(kEsp, {{12, 3}, {268, 4}, {524, 5}}),
          Header(kDestinationOptions, {{1, 2}})},
         kFlowIPv6,
         12 + 20 + 16,
         {}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        IPv6FlowRecord source("V6A", "V6B", c.headers);
        CIPv6Flow* flow = AddFlow(source, false);
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->FlowType(), c.type);
        EXPECT_EQ(flow->ExtensionLength(), c.extensionLength);
        EXPECT_EQ(ErrorTexts(), c.errors);
        EXPECT_EQ(flow->Chain().size(), c.headers.size());
    }
}

TEST_F(IPv6FlowTest, ChainWithoutItsEndNodeStopsAtTheMissingLink) {
    IPv6FlowRecord source("V6A", "V6B", {});
    HeaderChain open({Header(kHopByHop, {{1, 1}}), UdpHeader(1, 2)}, false);
    source.record.protocol.ethernetIPv6.headerBlock = &open.block;
    CIPv6Flow* flow = AddFlow(source, false);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Next Header Pointer is NULL"});
    EXPECT_EQ(errors.front().code, kErrorConfiguration);
    EXPECT_EQ(flow->Chain().size(), 2U);
    EXPECT_EQ(flow->FlowType(), kFlowIPv6Udp);
}

TEST_F(IPv6FlowTest, AddressLengthOtherThanSixteenIsRefused) {
    IPv6FlowRecord source("V6A", "V6B", {});
    source.record.protocol.ethernetIPv6.sourceAddressLength = 4;
    CIPv6Flow* flow = AddFlow(source, false);
    ASSERT_EQ(errors.size(), 2U); // the refusal, then the source address outside its network
    EXPECT_EQ(errors[0].text,
              "Flow: v6flow has an IPv6 address length of 4 bytes; only 16 is supported.");
    EXPECT_EQ(errors[0].code, kErrorConfiguration);
    EXPECT_EQ(errors[0].severity, kSeverityError);
    EXPECT_TRUE(flow->Chain().empty());
}

struct LimitCase {
    const char* name;
    std::vector<ChainEntry> headers;
    uint16_t vlanId;
    size_t stacked;
    uint8_t signature;
    uint32_t minimum;
    uint8_t protocol;
};

TEST_F(IPv6FlowTest, FrameLengthLimitsAndBaseStream) {
    const LimitCase cases[] = {
        {"plain", {}, kFlowNoVlanId, 0, 1, 72, 16},
        {"plain without signature", {}, kFlowNoVlanId, 0, 0, 54, 16},
        {"extension headers, UDP",
         {Header(kHopByHop, {{1, 1}}), Header(kFragment), UdpHeader(1, 2)},
         kFlowNoVlanId,
         0,
         1,
         96,
         17},
        {"extension headers, UDP, tagged",
         {Header(kHopByHop, {{1, 1}}), Header(kFragment), UdpHeader(1, 2)},
         100,
         0,
         1,
         100,
         17},
        {"tagged plain with three stacked tags", {}, 100, 3, 1, 76 + 12, 19},
        {"tagged TCP", {TcpHeader(1, 2)}, 100, 0, 1, 96, 18},
        {"VLAN id 4096 is no tag", {TcpHeader(1, 2)}, 4096, 2, 1, 92, 18},
    };
    bool flagged = false;
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlowList::Instance().Clear();
        IPv6FlowRecord source("V6A", "V6B", c.headers, c.vlanId);
        source.record.tagField = c.signature;
        source.StackTags(c.stacked);
        CIPv6Flow* flow = AddFlow(source);
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        const StreamIPv6& common = flow->Common();
        EXPECT_EQ(common.ucProtocolType, c.protocol);
        EXPECT_EQ(common.ucActive, 1);
        EXPECT_EQ(common.ucTrafficClass, 0xB8);
        EXPECT_EQ(common.ulFlowLabel, 0x12345U);
        EXPECT_EQ(common.ucNextHeader,
                  c.headers.empty() ? uint8_t{kIPv6NoNextHeader} : c.headers[0].type);
        EXPECT_EQ(common.RouterIP[15], 1); // the source network's gateway
        EXPECT_EQ(flow->VlanId(), IsValidVlanId(c.vlanId) ? c.vlanId : 4096);
        EXPECT_EQ(flow->VlanPriority(), IsValidVlanId(c.vlanId) ? 5 : 0);
        flagged = flagged || (c.stacked != 0 && IsValidVlanId(c.vlanId));
        EXPECT_EQ(FindPortByName("V6A")->TestPortFlag(6), flagged); // the stacked-tags flag 0x40
    }
}

TEST_F(IPv6FlowTest, UdpAndTcpPortsReachTheBaseStream) {
    IPv6FlowRecord udp("V6A", "V6B", {UdpHeader(5000, 6000)}, 100);
    CIPv6Flow* flow = AddFlow(udp);
    EXPECT_EQ(flow->BaseStream().statefulUdpVlan.UDPSrc, 5000);
    EXPECT_EQ(flow->BaseStream().statefulUdpVlan.UDPDest, 6000);
    EXPECT_EQ(flow->BaseStream().statefulUdpVlan.VLAN_Vid, 100);
    IPv6FlowRecord tcp("V6A", "V6B", {Header(kHopByHop), TcpHeader(80, 8080)});
    flow = AddFlow(tcp);
    EXPECT_EQ(flow->BaseStream().statefulTCP.SourcePort, 80);
    EXPECT_EQ(flow->BaseStream().statefulTCP.DestPort, 8080);
    EXPECT_EQ(flow->BaseStream().statefulTCP.Flags, 0x18);
    EXPECT_TRUE(errors.empty());
}

TEST_F(IPv6FlowTest, WithoutIPv6OnTheRxPortNothingIsBuiltOrDefined) {
    IPv6FlowRecord source("V6A", "D110R", {UdpHeader(1, 2)}, 100);
    CIPv6Flow* flow = AddFlow(source);
    EXPECT_EQ(flow->Common().ucActive, 0);
    EXPECT_EQ(flow->HeaderRecord(), &flow->BaseStream());
    const size_t before = RequestCount();
    flow->DefineStreams(1);
    flow->DefineStreamObjects(1);
    EXPECT_EQ(RequestCount(), before);
    flow->Validate();
    EXPECT_TRUE(Contains(ErrorTexts(),
                         "Flow v6flow: cannot generate VLAN flow without embedded IPv6 support"));
}

TEST_F(IPv6FlowTest, PacketLengthChecks) {
    IPv6FlowRecord source("V6A", "V6B", {UdpHeader(1, 2)});
    CIPv6Flow* flow = AddFlow(source);
    flow->ValidatePacketLength(79);
    flow->ValidatePacketLength(1515);
    // The base check raises its own text first.
    ASSERT_GE(errors.size(), 3U);
    EXPECT_EQ(errors[1].text,
              "Flow: v6flow\nIts frame length: 79 bytes (without CRC), is less than "
              "minimum allowable frame length: 80 (without CRC)");
    EXPECT_EQ(errors[1].severity, kSeverityError2);
    EXPECT_EQ(errors[1].code, kErrorOutOfRange);
    EXPECT_TRUE(Contains(ErrorTexts(), "Flow: v6flow\nIts frame length, 1515 bytes (without "
                                       "CRC), is greater than maximum allowable frame length: "
                                       "1514 (without CRC)"));
}

TEST_F(IPv6FlowTest, DataIntegrityMinimumFollowsTheCard) {
    test.SetDataIntegrity(true);
    IPv6FlowRecord source("V6E", "V6F",
                          {Header(kHopByHop, {{1, 2}}), Header(kFragment), TcpHeader(1, 2)}, 100);
    CIPv6Flow* flow = AddFlow(source);
    errors.clear();
    flow->ValidatePacketLength(160);
    EXPECT_TRUE(
        std::ranges::none_of(errors, [](const auto& e) { return e.code == kErrorOutOfRange; }));
    flow->ValidatePacketLength(159);
    EXPECT_TRUE(Contains(ErrorTexts(),
                         "Flow: v6flow\nIts frame length: 159 bytes (without CRC), is less "
                         "than minimum allowable frame length: 160 (without CRC)"));
}

TEST_F(IPv6FlowTest, NetworksOfBothSides) {
    IPv6FlowRecord missing("V6A", "V6B", {});
    missing.record.protocol.ethernetIPv6.txNetworkIndex = 3;
    CIPv6Flow* flow = AddFlow(missing);
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{
                  "The flow: v6flow does not belong to any network defined for this port."});
    EXPECT_TRUE(flow->SourceGateway().empty());
    EXPECT_EQ(flow->SourcePrefixLength(), 0);
    EXPECT_EQ(flow->Common().RouterIP[15], 0);
    EXPECT_EQ(flow->DestinationPrefixLength(), 64);

    errors.clear();
    IPv6FlowRecord outside("V6A", "V6B", {});
    outside.source = Address(kSourceNet + 1, 5);
    flow = AddFlow(outside);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Source IP of flow: v6flow does not belong to any network defined "
                              "for this port. Do you want to continue?");
    EXPECT_EQ(errors[0].severity, kSeverityQuestion);
    EXPECT_EQ(flow->SourceGateway().size(), 16U);
    EXPECT_EQ(flow->SourcePrefixLength(), 64);

    errors.clear();
    IPv6FlowRecord noDestination("V6A", "V6B", {});
    noDestination.record.protocol.ethernetIPv6.rxNetworkIndex = 1;
    AddFlow(noDestination);
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>{"Destination IP of flow: v6flow does not "
                                       "belong to any network defined for the Rx port."});
}

TEST_F(IPv6FlowTest, RouterAddressChecks) {
    struct Case {
        const char* name;
        uint64_t address;
        int32_t step;
        int32_t values;
        std::vector<std::string> texts;
    };
    const std::string same =
        "For flow: v6flow source IP address is the same as the source Router address.";
    const std::string range = "One of the source IP addresses in the range for flow: v6flow is "
                              "the same as source gateway address.\nPlease check the range of "
                              "source IP address for this flow.\n";
    // V6G's gateway ends in ...0010.
    const Case cases[] = {
        {"step 0 at the gateway", 0x10, 0, 1, {}},
        {"step 1 at the gateway", 0x10, 1, 1, {same, range}},
        {"three copies reach it", 0x4, 4, 4, {range}},
        {"two copies stop short", 0x4, 4, 3, {}},
        {"steps pass beside it", 0x5, 4, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPv6FlowRecord source("V6G", "V6B", {});
        source.source = Address(kSourceNet, c.address);
        source.record.variableSteps[CFlow::kStepSourceIp] = c.step;
        source.record.variableCount = c.values;
        CIPv6Flow* flow = AddFlow(source);
        errors.clear();
        flow->CheckRouterAddresses();
        EXPECT_EQ(ErrorTexts(), c.texts);
        for (const auto& error : errors) {
            EXPECT_EQ(error.severity, error.text == same ? kSeverityError : kSeverityWarning);
        }
    }
}

TEST_F(IPv6FlowTest, VlanChecks) {
    IPv6FlowRecord seven("V6C", "V6D", {}, 100);
    seven.StackTags(7);
    CIPv6Flow* flow = AddFlow(seven);
    errors.clear();
    flow->Validate();
    EXPECT_TRUE(std::ranges::none_of(errors, [](const auto& e) {
        return e.text.find("VLAN") != std::string::npos;
    })) << ::testing::PrintToString(ErrorTexts());

    IPv6FlowRecord eight("V6C", "V6D", {}, 100);
    eight.StackTags(8);
    flow = AddFlow(eight);
    errors.clear();
    flow->Validate();
    EXPECT_TRUE(Contains(ErrorTexts(), "VLAN Stacking Layer contains more than 8 tags (9) on "
                                       "the flow :v6flow.\n"));

    IPv6FlowRecord refused("V6C", "V6D", {}, 101);
    flow = AddFlow(refused);
    errors.clear();
    flow->CheckVlanAgainstPrefix();
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Flow v6flow has an invalid VLAN Id 101\n"});
}

TEST_F(IPv6FlowTest, ReceivingRecords) {
    IPv6FlowRecord source("V6A", "V6B", {});
    source.destination = Address(kSourceNet, 0x99); // the same /64 as the source
    source.record.protocol.ethernetIPv6.rxNetworkIndex = 0;
    CIPv6Flow* flow = AddFlow(source);
    const auto fresh = [] {
        RxFlowRecord record;
        record.gateway.assign(16, 0xEE);
        record.ownIp.assign(16, 0);
        record.peerIp.assign(16, 0);
        record.ownMac.assign(6, 0);
        record.peerMac.assign(6, 0);
        return record;
    };
    RxFlowRecord layer2 = fresh();
    flow->FormRxFlow(layer2, 2);
    EXPECT_EQ(layer2.ownIp[15], 0x99);
    EXPECT_EQ(layer2.peerIp[15], 0x10);
    EXPECT_EQ(layer2.gateway[15], 1);
    EXPECT_EQ(layer2.ownMac[5], ip_flow_test::kDestinationMac[5]);

    RxFlowRecord layer3 = fresh();
    flow->FormReverseRxFlow(layer3, 3);
    EXPECT_EQ(layer3.gateway, std::vector<uint8_t>(16, 0)); // both ends in one /64
    EXPECT_EQ(layer3.ownIp[15], 0x10);

    RxFlowRecord other = fresh();
    errors.clear();
    flow->FormRxFlow(other, 5);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(other.gateway, std::vector<uint8_t>(16, 0xEE));
    flow->FormReverseRxFlow(other, 5);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"DUT type 5 is not currently supported."});
}

TEST_F(IPv6FlowTest, DescribeWritesNothing) {
    IPv6FlowRecord source("V6A", "V6B", {});
    CIPv6Flow* flow = AddFlow(source);
    const std::string path = (directory / "describe.txt").string();
    {
        CTextLog log;
        ASSERT_TRUE(log.Open(path));
        flow->Describe(log);
    }
    EXPECT_TRUE(ReadFile(path).empty());
}

} // namespace
} // namespace ipv6_flow_test
