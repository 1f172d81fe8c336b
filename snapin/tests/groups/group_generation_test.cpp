// The group wizard's flow generation: flow names from the end points (cut at 79 characters),
// flow types by medium, protocol and card, frame lengths fitted to the transmitting card, the
// fallbacks with their warnings, and the addresses of non-cyclic multiple flows.
#include "core/imix.h"
#include "core/multicast_group.h"
#include "core/rand15.h"
#include "core/wan_port.h"
#include "flows/group_generation.h"
#include "group_wizard_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;

TEST(GeneratedFlowName, LongNamesCutThePrefixThenTheName) {
    struct Case {
        size_t prefix, sides; // lengths; the sides' text is " tx->rx" with tx and rx equal
        size_t name, keptPrefix;
        bool cut;
    };
    const Case cases[] = {
        {1, 7, 8, 1, false},   {72, 7, 79, 72, false}, // 79 characters are kept
        {73, 7, 79, 72, true},                         // 80 cut the prefix by one
        {10, 79, 79, 0, true},                         // the sides alone are 79: no prefix left
        {10, 85, 79, 0, true}, // longer still: the prefix empty, the name cut
    };
    for (const Case& c : cases) {
        const std::string side((c.sides - 3) / 2, 'x');
        std::string prefix(c.prefix, 'P');
        bool cut = false;
        const std::string name = GeneratedFlowName(prefix, side, side, cut);
        EXPECT_EQ(name.size(), c.name) << c.prefix << "+" << c.sides;
        EXPECT_EQ(prefix.size(), c.keptPrefix) << c.prefix << "+" << c.sides;
        EXPECT_EQ(cut, c.cut) << c.prefix << "+" << c.sides;
        EXPECT_EQ(name.substr(0, prefix.size() + 1), prefix + " ");
    }
}

TEST(MapFlowTypeToMedium, TypesFollowTheTransmittersMediumAndCard) {
    struct Case {
        int32_t type, protocol, portClass, model;
        bool tagged;
        int32_t wantType, wantProtocol;
    };
    const Case cases[] = {
        {kFlowIp, 0, kFlowPortPos, 41, false, kFlowPosIp, 0},
        {kFlowRtp, 17, kFlowPortPos, 41, false, kFlowPosUdp, 17},
        {kFlowTcp, 6, kFlowPortPos, 41, false, kFlowPosTcp, 6},
        {kFlowIcmp, 1, kFlowPortPos, 30, false, kFlowPosIp, 4},
        {kFlowIcmp, 1, kFlowPortPos, 41, false, kFlowPosIcmp, 1},
        {kFlowTcp, 6, kFlowPortWan, 34, false, kFlowWanIp, 4},
        {kFlowUdp, 17, kFlowPortWan, 34, false, kFlowWanUdp, 17},
        {kFlowCustomFrame, 0, kFlowPortWan, 34, false, kFlowWanIp, 4},
        {kFlowCustomFrame, 0, kFlowPortPos, 41, false, kFlowCustomFrame, 0},
        {kFlowIcmp, 1, kFlowPortAtm, 59, false, kFlowAtmIcmp, 1},
        {kFlowIp, 0, kFlowPortAtm, 59, false, kFlowAtmIp, 0},
        {kFlowIp, 9, kFlowPortAtm, 59, false, kFlowAtmIp, 4},
        {kFlowRtp, 17, kFlowPortAtm, 59, false, kFlowAtmUdp, 17},
        {kFlowTcp, 6, kFlowPortAtm, 59, false, kFlowAtmTcp, 6},
        {kFlowIcmp, 1, kFlowPortEthernet, 32, false, kFlowIp, 4},
        {kFlowIcmp, 1, kFlowPortEthernet, 49, true, kFlowVlanIp, 1},
        {kFlowRtp, 17, kFlowPortEthernet, 49, false, kFlowUdp, 17}, // RTP only on voice cards
        {kFlowRtp, 17, kFlowPortEthernet, 23, false, kFlowRtp, 17},
        {kFlowRtp, 17, kFlowPortEthernet, 130, true, kFlowVlanRtp, 17},
        {kFlowRtp, 17, kFlowPortEthernet, 49, true, kFlowVlanUdp, 17},
        {kFlowTcp, 6, kFlowPortEthernet, 49, true, kFlowVlanTcp, 6},
    };
    for (const Case& c : cases) {
        int32_t type = c.type;
        int32_t protocol = c.protocol;
        MapFlowTypeToMedium(type, protocol, c.portClass, c.model, c.tagged);
        EXPECT_EQ(std::pair(type, protocol), std::pair(c.wantType, c.wantProtocol))
            << c.type << " on class " << c.portClass << " card " << c.model;
    }
}

class Generation : public GroupWizardTest {};

TEST_F(Generation, NamesTellTheSidesAndTheirNetworks) {
    Ports(3);
    const auto names = [&](int32_t style) {
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Groups().clear();
        Wizard().MultipleFlows().nameStyle = style;
        Pairs({{0, 1}, {1, 2}});
        Generate();
        return FlowNames();
    };
    EXPECT_EQ(names(kShortFlowNames), (std::vector<std::string>{"A 1->2", "A 2->3"}));
    EXPECT_EQ(names(kLongFlowNames),
              (std::vector<std::string>{"A Port 1->Port 2", "A Port 2->Port 3"}));
    Object().GetSetup().Ports().aliases["Port 2"] = "Core";
    EXPECT_EQ(names(kLongFlowNames),
              (std::vector<std::string>{"A Port 1->Core", "A Core->Port 3"}));

    // Slot numbering, with the chassis link in front once the host has two controllers.
    for (const auto& v : vantas_) {
        v->nController = 1;
        v->nLinkIndex = 1;
    }
    EXPECT_EQ(names(kShortFlowNames), (std::vector<std::string>{"A 1->2", "A 2->3"}));
    host_.controllerId = 2;
    EXPECT_EQ(names(kShortFlowNames), (std::vector<std::string>{"A 2:1->2:2", "A 2:2->2:3"}));
    host_.controllerId = 0;
    for (const auto& v : vantas_) {
        v->nController = 0;
    }

    // A second network on the first port: its end points carry the network's number.
    CPortData& first = *Object().GetSetup().Ports().entries[0];
    FlowIPv4NetworkEntry other = first.ipv4Networks[0];
    other.network[1] = 9;
    first.ipv4Networks.Append(other);
    Object().GetSetup().Flows().flows.clear();
    Wizard();
    Pairs({{0, 2}, {1, 2}, {2, 0}});
    Generate();
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1-0->2", "A 1-1->2", "A 2->1-0"}));

    // One network with VLANs: the VLAN end points name their VLAN.
    Object().GetSetup().Flows().flows.clear();
    first.ipv4Networks.Erase(1);
    first.ipv4Networks.SetVlanIds(0, {10, 20});
    first.ipv4Networks[0].vlanListPresent = 1;
    Wizard();
    Pairs({{1, 2}, {2, 0}});
    Generate();
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1-0-v20->2", "A 2->1-0-v10"}));
    EXPECT_EQ(Flow(0).GetFlowType(), kFlowVlanIp);
    EXPECT_EQ(Flow(0).txVlanId, 20);
    EXPECT_EQ(Flow(1).rxVlanId, 10);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Generation, AnOverlongNameIsCutAndWarnedOnce) {
    Ports(3);
    Wizard();
    Pairs({{0, 1}, {1, 2}, {2, 0}});
    Generate("A Group", std::string(76, 'P'));
    const std::string cut = std::string(74, 'P') + " 1->2";
    EXPECT_EQ(FlowNames()[0], cut);
    EXPECT_EQ(FlowNames()[1], std::string(74, 'P') + " 2->3") << "the cut prefix stays";
    EXPECT_EQ(std::string(Flow(0).GetFlowRecordName()), cut);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNamesCutWarning}));
}

TEST_F(Generation, IcmpFromATaggedEndPointTurnsTheRunsProtocolToZero) {
    Ports(3);
    CPortData& tagged = *Object().GetSetup().Ports().entries[0];
    tagged.ipv4Networks.SetVlanIds(0, {10});
    tagged.ipv4Networks[0].vlanListPresent = 1;
    Wizard().Traffic().protocol = 1;
    Pairs({{1, 2}, {0, 1}, {1, 2}});
    Generate();
    EXPECT_EQ(Flow(0).GetFlowType(), kFlowIcmp) << "before the tagged transmitter";
    EXPECT_EQ(Flow(1).GetFlowType(), kFlowVlanIp);
    EXPECT_EQ(Flow(1).GetIpProtocol(), 0);
    EXPECT_EQ(Flow(2).GetFlowType(), kFlowIp);
    EXPECT_EQ(Flow(2).GetIpProtocol(), 0);
    EXPECT_EQ(wizard_->Traffic().protocol, 0) << "for the later groups of the run too";
}

TEST_F(Generation, FrameLengthsFitTheTransmittingCard) {
    struct Case {
        int32_t model, protocol;
        bool rtp;
        int32_t wanted, type, length;
        bool adjusted;
    };
    const Case cases[] = {
        {42, 6, false, 128, kFlowTcp, 124, false}, {24, 17, false, 9000, kFlowUdp, 1600, true},
        {23, 17, true, 128, kFlowRtp, 214, true},  {40, 17, true, 128, kFlowRtp, 124, false},
        {49, 0, false, 50, kFlowIp, 52, true},     {32, 0, false, 9000, kFlowIp, 8996, false},
    };
    for (const Case& c : cases) {
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().state.clear();
        vantas_.clear();
        Ports(2, c.model);
        CWizTraffic& traffic = Wizard().Traffic();
        traffic.protocol = c.protocol;
        traffic.rtpVoiceFlow = c.rtp;
        traffic.frameLength = c.wanted;
        Pairs({{0, 1}});
        Page().frameLengthAdjusted = false;
        Generate();
        EXPECT_EQ(Flow(0).GetFlowType(), c.type) << "card " << c.model;
        EXPECT_EQ(Flow(0).GetFlowRecord()->frameLength, c.length) << "card " << c.model;
        EXPECT_EQ(Flow(0).crcLength, 4);
        EXPECT_EQ(Page().frameLengthAdjusted, c.adjusted) << "card " << c.model;
    }
}

TEST_F(Generation, IPv6ToAReceiverWithoutItMakesIPv4OnTheFirstNetworks) {
    Port(49).engine.ipv6Enable = 1;
    Port(49);
    Port(23);
    for (const auto& port : Object().GetSetup().Ports().entries) {
        ASSERT_EQ(port->ipv6Networks.size(), 1u) << "one IPv6 network a port";
    }
    Wizard(kPatternPair, kWizIPv6);
    Pairs({{0, 1}, {0, 2}});
    Generate();
    EXPECT_EQ(Flow(0).GetFlowType(), kFlowIPv6);
    EXPECT_EQ(Flow(1).GetFlowType(), kFlowIp);
    EXPECT_EQ(Flow(1).txIPv6, 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kIpv4InsteadWarning}));
}

// A WAN end point on a PVC other than the first, or on another channel, gives its flows that
// PVC's or channel's address, DLCI and channel, not those of the port's first channel.
TEST_F(Generation, WanFlowsTakeTheAddressAndCircuitOfTheirEndPoint) {
    constexpr int32_t kWanCard = 34;
    Port(kEthernetCard);
    CPortData& wanPort = Port(kWanCard);
    Object().GetSetup().Ports().wan.push_back(
        std::make_unique<CWANPort>("WAN", 0, int32_t(wanPort.engine.slot), 0, kWanCard));
    CT1E1Defn& line = *Object().GetSetup().Ports().wan.back()->lines.front();
    CChannel& relay = *line.channels.front(); // PVC16, 10.1.1.2
    relay.dataLink = kDataLinkFrameRelay;
    auto second = std::make_unique<CFRDefn>("PVC17", 17);
    second->address = {10, 7, 7, 2};
    relay.AddPvc(std::move(second));
    auto ppp = std::make_unique<CChannel>(&line);
    ppp->dataLink = kDataLinkPpp;
    const uint8_t pppAddress[4] = {10, 9, 9, 2};
    std::memcpy(ppp->ppp.block.localAddress, pppAddress, 4);
    line.AddChannel(std::move(ppp));
    Object().GetSetup().Ports().wan.back()->RebuildChannelList();
    Wizard();
    // End points: the Ethernet port's network, then PVC16, PVC17 and the PPP channel.
    ASSERT_EQ(Wizard().Pattern().EndPoints().size(), 4u);
    Pairs({{2, 0}, {3, 0}});
    Generate();
    ASSERT_EQ(Object().GetSetup().Flows().size(), 2u);
    const struct {
        std::array<uint8_t, 4> source;
        uint16_t channel, dlci;
    } expected[] = {{{10, 7, 7, 2}, 0, 17}, {{10, 9, 9, 2}, 1, 0}};
    for (size_t f = 0; f < 2; ++f) {
        const CFlowData& flow = Flow(f);
        ASSERT_TRUE(flow.GetIPv4Header()) << f;
        EXPECT_EQ(0, std::memcmp(flow.GetIPv4Header().source, expected[f].source.data(), 4)) << f;
        ASSERT_NE(const_cast<CFlowData&>(flow).GetWanHeader(), nullptr) << f;
        EXPECT_EQ(const_cast<CFlowData&>(flow).GetWanHeader()->channel, expected[f].channel) << f;
        EXPECT_EQ(const_cast<CFlowData&>(flow).GetWanHeader()->dlci, expected[f].dlci) << f;
    }
}

TEST_F(Generation, NonCyclicMultipleFlowsStepTheSourceOverTheSubnet) {
    Ports(2);
    CMultipleFlows& multiple = Wizard().MultipleFlows();
    multiple.flowCount = 3;
    multiple.cyclicChoice = kNonCyclicFlows;
    multiple.variableField = kVarySourceIp;
    const auto sources = [&](uint8_t start) {
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Ports().entries[0]->ipv4Networks[0].address[3] = start;
        Pairs({{0, 1}});
        Generate();
        std::vector<int32_t> last;
        for (const auto& flow : Object().GetSetup().Flows().flows) {
            last.push_back(flow->GetIPv4Header().source[3]);
            EXPECT_EQ(flow->GetIPv4Header().destination[3], 2);
        }
        return last;
    };
    EXPECT_EQ(sources(10), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1->2-0", "A 1->2-1", "A 1->2-2"}));
    EXPECT_EQ(Flow(2).addressOffset, 2);
    EXPECT_EQ(Flow(2).offsetSource, 1);
    EXPECT_EQ(sources(254), (std::vector<int32_t>{254, 3, 4})) << "hosts 255, 0, 1, 2 skipped";
}

TEST_F(Generation, CyclicFlowsVaryOneAddressInTheEngineRecord) {
    Ports(2);
    CMultipleFlows& multiple = Wizard().MultipleFlows();
    multiple.flowCount = 5;
    multiple.cyclicChoice = kCyclicFlows;
    multiple.variableField = kVaryDestIp;
    Pairs({{0, 1}});
    Generate();
    ASSERT_EQ(Object().GetSetup().Flows().size(), 1u) << "one cyclic flow a pair";
    const FlowFlowRecord& r = *Flow(0).GetFlowRecord();
    EXPECT_EQ(r.highDensity, 1);
    EXPECT_EQ(std::vector<int32_t>(r.variableSteps, r.variableSteps + 4),
              (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(std::pair(r.variableCount, r.secondVariableCount), std::pair(0, 5));
    EXPECT_EQ(Object().GetSetup().Parameters().learning.cyclicArp, 1);

    // A card without cyclic IPv4 flows gets a plain one, and the user is told.
    Object().GetSetup().Flows().flows.clear();
    Object().GetSetup().Ports().entries[0]->SetCardType(24);
    Generate();
    EXPECT_EQ(Flow(0).GetFlowRecord()->highDensity, 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNonCyclicInsteadWarning}));
}

TEST_F(Generation, TheGroupHoldsItsFlowsWithTheirHeaderAnswers) {
    Ports(2);
    CWizTraffic& traffic = Wizard().Traffic();
    traffic.protocol = 17;
    traffic.sourcePortChoice = kPortSpecific;
    traffic.sourcePort = 5004;
    traffic.destPortChoice = kPortRandom;
    traffic.priorityKind = kPriorityDiffserv;
    Pairs({{0, 1}, {1, 0}});
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("old", kFlowIp, 0, 1));
    Generate("A DIFF0", "A D0", 0xb8);
    ASSERT_EQ(Object().GetSetup().Groups().size(), 1u);
    const CGroupData& group = *Object().GetSetup().Groups()[0];
    EXPECT_EQ(group.name, "A DIFF0");
    EXPECT_EQ(group.flowIndexes, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(group.dataFlowCount, 2);
    EXPECT_EQ(Page().controls().itemText(IDC_GROUP_LIST, 0), "A DIFF0");
    EXPECT_EQ(Page().controls().state(IDC_GROUP_LIST).items.at(0).check, 1);
    for (size_t k : {1u, 2u}) {
        CFlowData& flow = Flow(k);
        EXPECT_EQ(flow.GetFlowType(), kFlowUdp);
        EXPECT_EQ(*flow.GetIPv4Header().typeOfService, 0xb8);
        EXPECT_EQ(*flow.GetIPv4Header().protocol, 17);
        EXPECT_EQ(*flow.GetUdpHeader().source, 5004);
        EXPECT_LT(*flow.GetUdpHeader().destination, 2000);
        EXPECT_EQ(flow.tosStyle, 1);
    }
    EXPECT_EQ(Flow(1).GetIPv4Header().source[2], 0);
    EXPECT_EQ(Flow(1).GetIPv4Header().destination[2], 1);
    EXPECT_TRUE(Page().newFlows.empty());
}

TEST_F(Generation, RandomPortsDrawFromTheSeededGenerator) {
    Ports(2);
    Port(23);
    CWizTraffic& traffic = Wizard().Traffic();
    traffic.protocol = 17;
    Pairs({{0, 1}});
    wickmere::srand(1); // the draws 41, 18467, 6334, 26500, 19169, ...
    Generate();
    EXPECT_EQ(*Flow(0).GetUdpHeader().source, 41);
    EXPECT_EQ(*Flow(0).GetUdpHeader().destination, 467);
    // RTP: even numbers from 1024 to 65534.
    traffic.rtpVoiceFlow = true;
    Pairs({{2, 1}, {2, 1}});
    wickmere::srand(1);
    Generate("B Group");
    EXPECT_EQ(Flow(1).GetFlowType(), kFlowRtp);
    EXPECT_EQ(*Flow(1).GetUdpHeader().source, 1024) << "41 raised to 1024";
    EXPECT_EQ(*Flow(1).GetUdpHeader().destination, 18468) << "odd 18467 raised by one";
    EXPECT_EQ(*Flow(2).GetUdpHeader().source, 6334);
    EXPECT_EQ(*Flow(2).GetUdpHeader().destination, 26500);
    EXPECT_EQ(Flow(2).extraValue1, 1);
}

TEST_F(Generation, TheOldPlatformsLimitStopsTheGroupOnce) {
    Ports(2);
    Object().GetSetup().Parameters().oldPlatformFlowLimit = true;
    for (int32_t i = 0; i < kOldPlatformFlowCount - 1; ++i) {
        Object().GetSetup().Flows().flows.push_back(std::make_unique<CFlowData>());
    }
    Wizard().MultipleFlows().flowCount = 3;
    Pairs({{0, 1}, {1, 0}});
    Generate();
    EXPECT_EQ(Object().GetSetup().Flows().size(), size_t(kOldPlatformFlowCount));
    EXPECT_EQ(Object().GetSetup().Flows().flows.back()->name, "A 1->2-0");
    EXPECT_EQ(Object().GetSetup().Groups().at(0)->flowIndexes.size(), 1u) << "what was made stays";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kFlowCountLimit}));
}

TEST_F(Generation, CustomFramesTakeTheVaryingBytesWhereThePortHasThem) {
    Port(49);
    Port(49);
    Port(24); // no custom frames
    auto frame = std::make_unique<tagCustomFrameHdr>();
    frame->name = "F";
    frame->length = 60;
    Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    CFlowWizard& wizard = Wizard();
    wizard.Option().customFrames = true;
    wizard.Traffic().customFrameIndex = 0;
    wizard.Traffic().frameLength = 64;
    CGrpMultiFlows& panel = wizard.MultipleFlows().VaryingBytes();
    panel.numberOfFlows = 2;
    panel.cyclic = 0;
    panel.fields[0] = {1, 2, 14, 3, 5, 7};
    Pairs({{0, 1}, {2, 1}});
    Generate();
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1->2-0", "A 1->2-1", "A 3->2"}));
    for (size_t k = 0; k < 2; ++k) {
        CFlowData& flow = Flow(k);
        ASSERT_EQ(flow.GetFlowType(), kFlowCustomFrame);
        const FlowCustomPart& custom = *flow.GetCustomFrameRecord();
        EXPECT_EQ(custom.headerLength, 60);
        EXPECT_EQ(std::tuple(custom.firstFieldOn, custom.firstFieldOffset, custom.firstFieldWidth),
                  std::tuple(1, 14, 2));
        EXPECT_EQ(custom.firstFieldStart, 7u + k) << "the step moves on by the flow's number";
        EXPECT_EQ(flow.GetFlowRecord()->stutterCount, 3);
        EXPECT_EQ(flow.GetFlowRecord()->variableCount, 5);
        EXPECT_EQ(flow.GetFlowRecord()->frameLength, 60);
    }
    EXPECT_EQ(Flow(2).GetFlowType(), kFlowIp) << "the protocol's kind on card 24";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kNoCustomFramesWarning}));
}

TEST_F(Generation, MulticastFlowsNameAndAddressTheirGroup) {
    Ports(2);
    auto group = std::make_unique<CMulticastIPGroup>();
    group->SetAddress("225.0.0.7");
    Object().GetSetup().MulticastGroups().push_back(std::move(group));
    Wizard(kPatternPair, kWizIPv4, kWizMulticast);
    wizard_->Pattern().Pairs() = {{EndPoint(1), nullptr, 0}};
    Generate();
    ASSERT_EQ(FlowNames(), (std::vector<std::string>{"A 2->225.0.0.7"}));
    CFlowData& flow = Flow(0);
    EXPECT_TRUE(flow.IsMulticast());
    EXPECT_EQ(flow.GetMulticastGroupName(), "225.0.0.7");
    const Ipv4View ip = flow.GetIPv4Header();
    EXPECT_EQ(std::vector<int32_t>(ip.destination, ip.destination + 4),
              (std::vector<int32_t>{225, 0, 0, 7}));
    EXPECT_EQ(ip.source[2], 1);
}

TEST_F(Generation, ImixFlowsTakeOneFlowPerEntryOnRateCards) {
    Port(49);
    Port(23);
    Port(49);
    ImixTable table(true);
    CWizTraffic& traffic = Wizard().Traffic();
    traffic.imixFlow = true;
    traffic.imixTable = &table;
    Pairs({{0, 1}, {1, 2}});
    Generate();
    std::vector<std::string> expected;
    for (size_t k = 1; k <= table.steps.size(); ++k) {
        expected.push_back("A 1->2-F" + std::to_string(k));
    }
    expected.emplace_back("A 2->3"); // card 23 has no rates per flow
    EXPECT_EQ(FlowNames(), expected);
    EXPECT_EQ(Flow(0).imixFlag, 1);
    EXPECT_EQ(Flow(1).imixStep, table.steps[1].get());
    EXPECT_EQ(table.steps[1]->useCounts.at(0), 1);
    EXPECT_EQ(Object().GetSetup().Flows().flows.back()->imixFlag, 0);
}

} // namespace
} // namespace wickmere_test
