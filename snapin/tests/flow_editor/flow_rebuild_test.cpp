#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/wan_port.h"
#include "flow_editor/flow_rebuild.h"
#include "records/records_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

using Mac = std::array<uint8_t, 6>;
using Address = std::array<uint8_t, 4>;

constexpr Mac kDestinationMac{0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
constexpr Mac kSourceMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr Address kSource{10, 1, 1, 2};
constexpr Address kDestination{10, 2, 2, 3};

void SetAddresses(CFlowData& flow) {
    const MacView mac = flow.GetMacHeader();
    ASSERT_TRUE(mac);
    std::memcpy(mac.destination, kDestinationMac.data(), 6);
    std::memcpy(mac.source, kSourceMac.data(), 6);
    const Ipv4View ip = flow.GetIPv4Header();
    ASSERT_TRUE(ip);
    std::memcpy(ip.source, kSource.data(), 4);
    std::memcpy(ip.destination, kDestination.data(), 4);
}

void ExpectAddresses(const CFlowData& flow) {
    const MacView mac = flow.GetMacHeader();
    ASSERT_TRUE(mac);
    EXPECT_EQ(0, std::memcmp(mac.destination, kDestinationMac.data(), 6));
    EXPECT_EQ(0, std::memcmp(mac.source, kSourceMac.data(), 6));
    const Ipv4View ip = flow.GetIPv4Header();
    ASSERT_TRUE(ip);
    EXPECT_EQ(0, std::memcmp(ip.source, kSource.data(), 4));
    EXPECT_EQ(0, std::memcmp(ip.destination, kDestination.data(), 4));
}

TypeChangeContext TaggingNetworks(uint16_t id) {
    TypeChangeContext context;
    context.txIPv4 = {true, {id}};
    context.rxIPv4 = {true, {id}};
    return context;
}

TEST(FlowRebuild, TaggingNetworkKeepsIdAddressesAndCommonPart) {
    CFlowData flow("F1", kFlowTcp, 0, 1);
    SetAddresses(flow);
    flow.txVlanId = 100;
    flow.rxVlanId = 100;
    flow.flowId = 7;
    flow.crcLength = 4;
    flow.GetFlowRecord()->frameLength = 250;
    const TypeChangeContext context = TaggingNetworks(100);

    ASSERT_TRUE(ChangeFlowType(&flow, kFlowUdp, context));
    EXPECT_EQ(flow.GetFlowType(), kFlowVlanUdp);
    EXPECT_EQ(flow.GetFlowRecord()->flowType, kFlowVlanUdp);
    EXPECT_EQ(flow.txVlanId, 100);
    EXPECT_EQ(flow.rxVlanId, 100);
    EXPECT_EQ(flow.flowId, 7);
    EXPECT_EQ(flow.crcLength, 4);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 250);
    ExpectAddresses(flow);

    // An RTP voice flow from there: the VLAN twin, both UDP ports 5004.
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowRtp, context));
    EXPECT_EQ(flow.GetFlowType(), kFlowVlanRtp);
    const PortsView udp = flow.GetUdpHeader();
    ASSERT_TRUE(udp);
    EXPECT_EQ(*udp.source, kRtpPort);
    EXPECT_EQ(*udp.destination, kRtpPort);
    EXPECT_EQ(flow.extraValue2, 1); // the SSRC is drawn
    ExpectAddresses(flow);
}

// A UDP flow that a VLAN check tags or untags stays the same UDP flow and keeps its ports; a
// flow that becomes UDP, or changes between plain UDP and RTP, takes its kind's ports.
TEST(FlowRebuild, UdpPortsStayThroughATagChange) {
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        bool tagging;
        int32_t type;
        uint16_t source, destination;
    };
    const Case cases[] = {
        {"tagged UDP untagged", kFlowVlanUdp, kFlowVlanUdp, false, kFlowUdp, 1234, 5678},
        {"UDP tagged", kFlowUdp, kFlowUdp, true, kFlowVlanUdp, 1234, 5678},
        {"tagged RTP untagged", kFlowVlanRtp, kFlowVlanRtp, false, kFlowRtp, 1234, 5678},
        {"UDP to RTP", kFlowUdp, kFlowRtp, false, kFlowRtp, kRtpPort, kRtpPort},
        {"TCP to UDP", kFlowTcp, kFlowUdp, false, kFlowUdp, 0, 0},
    };
    for (const Case& c : cases) {
        CFlowData flow("F1", c.from, 0, 1);
        flow.txVlanId = flow.rxVlanId = 100;
        if (const PortsView udp = flow.GetUdpHeader()) {
            *udp.source = 1234;
            *udp.destination = 5678;
        }
        TypeChangeContext context;
        context.txIPv4 = context.rxIPv4 = {c.tagging, {100}};
        ASSERT_TRUE(ChangeFlowType(&flow, c.to, context)) << c.name;
        ASSERT_EQ(flow.GetFlowType(), c.type) << c.name;
        const PortsView udp = flow.GetUdpHeader();
        ASSERT_TRUE(udp) << c.name;
        EXPECT_EQ(*udp.source, c.source) << c.name;
        EXPECT_EQ(*udp.destination, c.destination) << c.name;
    }
}

TEST(FlowRebuild, VlanIdsFollowTheNetworks) {
    struct Case {
        NetworkVlans network;
        int32_t keptId;
        int32_t type;
        int32_t id;
    };
    for (const Case& c : {Case{{true, {100, 200}}, 200, kFlowVlanUdp, 200},
                          Case{{true, {100, 200}}, 300, kFlowVlanUdp, 100},
                          Case{{false, {}}, 200, kFlowUdp, kUntagged}}) {
        CFlowData flow("F1", kFlowTcp, 0, 1);
        flow.txVlanId = c.keptId;
        flow.rxVlanId = c.keptId;
        TypeChangeContext context;
        context.txIPv4 = context.rxIPv4 = c.network;
        ChangeFlowType(&flow, kFlowUdp, context);
        EXPECT_EQ(flow.GetFlowType(), c.type) << c.keptId;
        EXPECT_EQ(flow.txVlanId, c.id) << c.keptId;
        EXPECT_EQ(flow.rxVlanId, c.id) << c.keptId;
    }
}

TEST(FlowRebuild, TagStackKeptForUnicastOnly) {
    const VlanTag stack[2] = {{100, 3, 0, kDefaultVlanEtype}, {200, 1, 0, kDefaultVlanEtype}};
    for (const int32_t mode : {kDestinationUnicast, kDestinationMulticast}) {
        CFlowData flow("F1", kFlowVlanTcp, 0, 1);
        flow.txVlanId = 100;
        flow.SetDestinationMode(mode);
        flow.SetVlanStack(stack, 2, 5, false);
        ChangeFlowType(&flow, kFlowUdp, TaggingNetworks(100));
        ASSERT_EQ(flow.GetFlowType(), kFlowVlanUdp);
        uint32_t count = 0;
        const VlanTag* kept = flow.GetVlanStack(&count);
        if (mode == kDestinationUnicast) {
            ASSERT_EQ(count, 2u);
            EXPECT_EQ(kept[1].id, 200);
            EXPECT_EQ(*flow.GetVlanRecord().priority, 5);
        } else {
            EXPECT_EQ(count, 0u) << "a multicast flow keeps no tag stack";
            EXPECT_TRUE(flow.IsMulticast());
        }
    }
}

TEST(FlowRebuild, IPv6FlowAndBack) {
    CFlowData flow("F1", kFlowTcp, 0, 1);
    SetAddresses(flow);
    *flow.GetIPv4Header().typeOfService = 0xB8;
    const TypeChangeContext context;

    SetFlowIPv6(flow, true, context);
    EXPECT_EQ(flow.GetFlowType(), kFlowIPv6);
    EXPECT_TRUE(flow.IPv6HasTcp());
    SetFlowIPv6(flow, false, context);
    EXPECT_EQ(flow.GetFlowType(), kFlowTcp);
    EXPECT_EQ(flow.GetIPv4Header() ? *flow.GetIPv4Header().protocol : -1, 6);
}

TEST(FlowRebuild, ShortHeadIPv6CarriesTheIPv4Addresses) {
    CFlowData flow("F1", kFlowTcp, 0, 1); // both sides IPv4: the IPv6 flow has 4-byte addresses
    SetAddresses(flow);
    *flow.GetIPv4Header().protocol = 6;
    const TypeChangeContext context;
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowIPv6, context));
    ASSERT_EQ(flow.IPv6SourceLength(), 4);
    ASSERT_NE(flow.IPv6ShortHeadRecord(), nullptr);
    EXPECT_EQ(flow.IPv6ShortHeadRecord()->protocol, 6);
    EXPECT_EQ(0, std::memcmp(flow.IPv6Source(), kSource.data(), 4));
    EXPECT_EQ(0, std::memcmp(flow.IPv6Destination(), kDestination.data(), 4));

    ASSERT_TRUE(ChangeFlowType(&flow, kFlowTcp, context));
    const Ipv4View ip = flow.GetIPv4Header();
    ASSERT_TRUE(ip);
    EXPECT_EQ(0, std::memcmp(ip.source, kSource.data(), 4));
    EXPECT_EQ(0, std::memcmp(ip.destination, kDestination.data(), 4));
    EXPECT_EQ(*ip.protocol, 6);
}

TEST(FlowRebuild, WanTypeChangeTakesThePvcAddresses) {
    CFlowData flow("F1", kFlowWanIp, 0, 1);
    TypeChangeContext context;
    context.txPvcAddress = Address{172, 16, 0, 1};
    context.rxPvcAddress = Address{172, 16, 0, 2};
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowWanUdp, context));
    const Ipv4View ip = flow.GetIPv4Header();
    ASSERT_TRUE(ip);
    EXPECT_EQ(0, std::memcmp(ip.source, context.txPvcAddress->data(), 4));
    EXPECT_EQ(0, std::memcmp(ip.destination, context.rxPvcAddress->data(), 4));
}

TEST(FlowRebuild, WanHeaderTakesTheChosenChannels) {
    CWANPort port("WAN", 1, 2, 1, 28);
    ASSERT_GE(port.GetChannelCount(), 1);
    const CChannel* channel = port.GetChannel(0);
    CFlowData flow("F1", kFlowWanIp, 0, 1);
    TypeChangeContext context;
    context.txChannel = channel;
    context.txDlci = 300;
    context.rxChannel = channel;
    context.rxDlci = 400;
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowWanUdp, context));
    const FlowWanCircuit* header = flow.GetWanHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->dlci, 300);
    EXPECT_EQ(header->rxDlci, 400);
    EXPECT_EQ(header->line, uint16_t(channel->lineIndex));
}

TEST(FlowRebuild, MplsOnAndOff) {
    CFlowData flow("F1", kFlowUdp, 0, 1);
    SetAddresses(flow);
    const TypeChangeContext context;
    SetFlowMpls(flow, true, 42, context);
    EXPECT_EQ(flow.GetFlowType(), kFlowMplsIp);
    EXPECT_EQ(flow.mplsFlag, 1);
    ChooseMplsNextProtocol(flow, 17, 42, context);
    EXPECT_EQ(flow.GetFlowType(), kFlowMplsUdp);
    EXPECT_EQ(flow.GetIpProtocol(), 17);
    ChooseMplsNextProtocol(flow, 0, 42, context); // "NONE" keeps the type
    EXPECT_EQ(flow.GetFlowType(), kFlowMplsUdp);
    EXPECT_EQ(flow.GetIpProtocol(), 0);
    SetFlowMpls(flow, false, 42, context);
    EXPECT_EQ(flow.GetFlowType(), kFlowUdp);
    EXPECT_EQ(flow.mplsFlag, 0);
    ExpectAddresses(flow);
}

TEST(FlowRebuild, SameTypeStoresThePageValues) {
    CFlowData flow("F1", kFlowUdp, 0, 1);
    TypeChangeContext context;
    context.values = {.variableCount = 12,
                      .cyclic = true,
                      .skipSubnet = true,
                      .mpls = false,
                      .frameLength = 128,
                      .crcSize = 4,
                      .sequenceIndex = 3};
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowUdp, context));
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    EXPECT_EQ(r.variableCount, 12);
    EXPECT_EQ(r.highDensity, 1);
    EXPECT_EQ(r.skipSpecialAddress, 1);
    EXPECT_EQ(r.frameLength, 124);
    EXPECT_EQ(flow.crcLength, 4);
    EXPECT_EQ(flow.frameTableRow, 3);
    EXPECT_FALSE(ChangeFlowType(nullptr, kFlowUdp, context));
}

class FlowRebuildPorts : public wickmere_test::RecordsTest {
protected:
    void AddTaggingPorts(bool tagging) {
        for (int32_t n = 0; n < 2; ++n) {
            CPortData& port = AddPort({42, 1, 1, n + 1, {10, 0, uint8_t(n), 2}});
            port.ipv4Networks[0].vlanListPresent = tagging ? 1 : 0;
            port.ipv4Networks.SetVlanIds(0, {100, 200});
        }
    }
};

TEST_F(FlowRebuildPorts, ThePortsNetworksDecideTheVlanType) {
    for (const bool tagging : {true, false}) {
        AddTaggingPorts(tagging);
        CFlowData flow("F1", kFlowTcp, 0, 1);
        flow.txVlanId = 200;
        flow.rxVlanId = 300; // not on the network: its own id
        ASSERT_TRUE(ChangeFlowType(&flow, kFlowUdp, TypeChangeContextFor(flow)));
        EXPECT_EQ(flow.GetFlowType(), tagging ? kFlowVlanUdp : kFlowUdp);
        EXPECT_EQ(flow.txVlanId, tagging ? 200 : kUntagged);
        EXPECT_EQ(flow.rxVlanId, tagging ? 100 : kUntagged);
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
    }
}

TEST_F(FlowRebuildPorts, TagStackFollowsOnATaggingPort) {
    AddTaggingPorts(true);
    const VlanTag stack[2] = {{200, 3, 0, kDefaultVlanEtype}, {300, 1, 0, kDefaultVlanEtype}};
    CFlowData flow("F1", kFlowVlanTcp, 0, 1);
    flow.txVlanId = 200;
    flow.SetVlanStack(stack, 2, 6, false);
    ASSERT_TRUE(ChangeFlowType(&flow, kFlowUdp, TypeChangeContextFor(flow)));
    ASSERT_EQ(flow.GetFlowType(), kFlowVlanUdp);
    uint32_t count = 0;
    const VlanTag* kept = flow.GetVlanStack(&count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(kept[1].id, 300);
    EXPECT_EQ(*flow.GetVlanRecord().priority, 6);
}

TEST(FlowRebuildNetworks, MissingPortOrNetworkDoesNotTag) {
    EXPECT_FALSE(NetworkVlansOf(nullptr, 0, false).tagging);
    CPortData port(42);
    EXPECT_FALSE(NetworkVlansOf(&port, 5, false).tagging);
    EXPECT_FALSE(NetworkVlansOf(&port, -1, true).tagging);
}

} // namespace
