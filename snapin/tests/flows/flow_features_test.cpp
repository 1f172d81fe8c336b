// The flows page's feature commands: which cards vary which fields together, variable fields
// copied down, MPLS and IPv6 switched through the Traffic page's type change, extension headers
// copied where the frames hold them, DHCP, the signature and the next protocol.
#include "flows_fixture.h"

#include <initializer_list>

namespace wickmere_test {
namespace {

using namespace wickmere;

constexpr int32_t kEthernetPort = 0; // card 42, both ports IPv6-capable
constexpr int32_t kEthernetPeer = 1;
constexpr int32_t kPosPort = 2; // card 41
constexpr int32_t kPosPeer = 3;

class FlowFeatures : public FlowsPageTest {
protected:
    void SetUp() override {
        FlowsPageTest::SetUp();
        Port(42, true, 0, true);
        Port(42, true, 0, true);
        Port(41, true, 0, true);
        Port(41, true, 0, true);
    }
    void OpenAll() {
        Page();
        SelectAll();
    }
    CFlowData& IPv6Flow(int32_t tx, int32_t rx) {
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("V", kFlowIPv6, tx, rx, 1, 1));
        return *Object().GetSetup().Flows().flows.back();
    }
    static int32_t* Steps(CFlowData& flow) { return flow.GetFlowRecord()->variableSteps; }
};

TEST(CardCanVary, PairsFollowTheCardModel) {
    struct Case {
        std::vector<size_t> words;
        std::vector<int32_t> yes, no;
    };
    const Case cases[] = {
        {{}, {24, 9999}, {}},
        {{0}, {23, 30, 34, 36, 41, 60, 68, 130, 9876}, {24, 15, 9999}},
        {{0, 1, 4}, {}, {42, 76}},
        {{0, 4}, {23, 32, 40, 60, 42}, {41, 30, 35, 24}},   // destination IPv4 and MAC
        {{1, 4}, {32, 38, 60, 62, 76}, {23, 40, 120, 41}},  // source IPv4, destination MAC
        {{0, 1}, {32, 40, 130, 41, 65, 60, 69}, {23, 34}},  // both IPv4 addresses
        {{2, 1}, {32, 9876, 41, 58, 62, 63}, {23, 40, 68}}, // a port and an IPv4 address
        {{2, 3}, {38, 48, 60, 66}, {23, 120}},              // both ports
        {{4, 5}, {40, 68, 60, 62, 75}, {23, 32, 41}},       // both MAC addresses
        {{2, 5}, {42, 47, 76}, {32, 41, 60, 40}},           // a port and a MAC address
        {{0, 8}, {42, 50, 74}, {32, 40, 41, 60, 23}},       // VLAN tag field 1 ID
        {{6, 7}, {49}, {60}},                               // other words
    };
    for (const Case& c : cases) {
        std::array<int32_t, CFlow::kVarySteps> steps{};
        for (const size_t w : c.words) {
            steps[w] = 1;
        }
        for (const int32_t model : c.yes) {
            EXPECT_TRUE(CFlow::CardCanVary(steps.data(), model))
                << model << " words " << testing::PrintToString(c.words);
        }
        for (const int32_t model : c.no) {
            EXPECT_FALSE(CFlow::CardCanVary(steps.data(), model))
                << model << " words " << testing::PrintToString(c.words);
        }
    }
}

TEST_F(FlowFeatures, VariableFieldsCopyWhereTheTargetsCardVariesThem) {
    CFlowData& reference = Flow(kFlowUdp, kEthernetPort, kEthernetPeer);
    CFlowData& same = Flow(kFlowUdp, kEthernetPeer, kEthernetPort);
    CFlowData& pos = Flow(kFlowPosUdp, kPosPort, kPosPeer);
    Steps(reference)[0] = 1;
    Steps(reference)[4] = 1;
    reference.GetFlowRecord()->stutterCount = 7;
    reference.GetFlowRecord()->highDensity = 1;
    OpenAll();
    Run(33129);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNotAllCopied}));
    EXPECT_EQ(Steps(same)[0], 1);
    EXPECT_EQ(Steps(same)[4], 1);
    EXPECT_EQ(same.GetFlowRecord()->stutterCount, 7);
    EXPECT_EQ(same.GetFlowRecord()->highDensity, 1);
    EXPECT_EQ(Steps(pos)[0], 0) << "card 41 varies no IPv4 address with a MAC address";
    EXPECT_EQ(pos.GetFlowRecord()->stutterCount, 1);

    // Ports cycled on a flow without TCP or UDP, and an address a DHCP flow learns.
    host_.boxes.clear();
    Steps(reference)[4] = 0;
    Steps(reference)[2] = 1;
    CFlowData& ip = Flow(kFlowIp, kEthernetPeer, kEthernetPort);
    ip.GetFlowRecord()->destinationByDhcp = 1;
    Page();
    SelectAll();
    Run(33129);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNoPortCycling, CFlow::kDhcpNoCycling}));
    EXPECT_EQ(Steps(ip)[2], 1) << "the port steps are copied anyway";
    EXPECT_EQ(Steps(ip)[0], 0);
}

TEST_F(FlowFeatures, AVlanFieldBeyondTheTargetsStackIsNotCopied) {
    CFlowData& reference = Flow(kFlowVlanUdp, kEthernetPort, kEthernetPeer);
    CFlowData& target = Flow(kFlowVlanUdp, kEthernetPeer, kEthernetPort);
    const VlanTag two[2] = {{10, 0, 0, kDefaultVlanEtype}, {20, 0, 0, kDefaultVlanEtype}};
    reference.SetVlanStack(two, 2, 0, false);
    target.SetVlanStack(two, 1, 0, false);
    reference.txVlanId = 10;
    target.txVlanId = 10;
    FlowFlowRecord& r = *reference.GetFlowRecord();
    r.variableSteps[8] = 1;  // field 1 ID
    r.variableSteps[11] = 1; // field 2 priority
    r.keptValue3 = 1;
    r.keptValue4 = 2;
    OpenAll();
    Run(33129);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kNotAllCopied}));
    EXPECT_EQ(Steps(target)[8], 1);
    EXPECT_EQ(target.GetFlowRecord()->keptValue3, 1);
    EXPECT_EQ(Steps(target)[11], 0);
    EXPECT_EQ(target.GetFlowRecord()->keptValue4, 0);
}

TEST_F(FlowFeatures, MplsSwitchesUntaggedFlowsOnMplsCards) {
    CFlowData& ethernet = Flow(kFlowIp, kEthernetPort, kEthernetPeer);
    CFlowData& pos = Flow(kFlowPosIp, kPosPort, kPosPeer);
    CFlowData& tagged = Flow(kFlowVlanIp, kEthernetPort, kEthernetPeer);
    tagged.txVlanId = 100;
    ethernet.GetMacHeader().destination[5] = 0x0f;
    OpenAll();
    Run(33172);
    EXPECT_EQ(ethernet.GetFlowType(), kFlowMplsIp);
    EXPECT_EQ(pos.GetFlowType(), kFlowPosMplsIp);
    EXPECT_EQ(tagged.GetFlowType(), kFlowVlanIp);
    EXPECT_EQ(ethernet.mplsFlag, 1);
    EXPECT_EQ(tagged.mplsFlag, 0);
    EXPECT_EQ(ethernet.GetMacHeader().destination[5], 0x0f) << "the type change keeps the MACs";
    Run(33173);
    EXPECT_EQ(ethernet.GetFlowType(), kFlowIp);
    EXPECT_EQ(pos.GetFlowType(), kFlowPosIp);
    EXPECT_EQ(pos.mplsFlag, 0);
}

TEST_F(FlowFeatures, IPv6GivesPosFlowsTheirUpperProtocolAndEthernetFlowsNone) {
    CFlowData& pos = Flow(kFlowPosUdp, kPosPort, kPosPeer);
    CFlowData& ethernet = Flow(kFlowUdp, kEthernetPort, kEthernetPeer);
    OpenAll();
    Run(33230);
    EXPECT_EQ(pos.GetFlowType(), kFlowPosIPv6);
    EXPECT_TRUE(pos.IPv6HasUdp());
    EXPECT_EQ(ethernet.GetFlowType(), kFlowIPv6);
    EXPECT_FALSE(ethernet.IPv6HasUdp());
    EXPECT_FALSE(ethernet.IPv6HasTcp());
    EXPECT_EQ(ethernet.txIPv6, 1);
    EXPECT_EQ(page_->List().GetItemNumber(1), kIPv6ItemIcon);
    Run(33231);
    EXPECT_EQ(pos.GetFlowType(), kFlowPosIp);
    EXPECT_EQ(ethernet.GetFlowType(), kFlowUdp);
    EXPECT_EQ(ethernet.rxIPv6, 0);
    EXPECT_EQ(page_->List().GetItemNumber(1), kFlowItemIcon);
}

TEST_F(FlowFeatures, ExtensionHeadersCopyOnlyIntoFramesThatHoldThem) {
    CFlowData& reference = IPv6Flow(kEthernetPort, kEthernetPeer);
    ASSERT_NE(reference.AppendChainNode(kIPv6Routing), nullptr);
    ASSERT_NE(reference.AppendChainNode(kIPv6Fragment), nullptr);
    const int32_t length = reference.GetIPv6HeaderLength();
    CFlowData& room = IPv6Flow(kEthernetPeer, kEthernetPort);
    CFlowData& tight = IPv6Flow(kEthernetPeer, kEthernetPort);
    for (CFlowData* flow : {&room, &tight}) {
        ASSERT_TRUE(flow->SetIPv6UpperProtocol(17));
        flow->GetFlowRecord()->tagField = 1;
    }
    ASSERT_LT(length, 128);
    room.GetFlowRecord()->frameLength = int16_t(length + 18);
    tight.GetFlowRecord()->frameLength = int16_t(length + 17);
    OpenAll();
    Run(33353);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kHeadersTooShort}));
    EXPECT_EQ(room.ChainCodes(),
              (std::vector<uint8_t>{kIPv6Routing, kIPv6Fragment, kIPv6Udp, kIPv6NoNextHeader}));
    EXPECT_EQ(tight.ChainCodes(), (std::vector<uint8_t>{kIPv6Udp, kIPv6NoNextHeader}));

    host_.boxes.clear();
    Object().GetSetup().Parameters().test.frameLenTabeling =
        1; // the limit is then 128 for every flow
    Run(33353);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(tight.ChainCodes(), room.ChainCodes());
}

TEST_F(FlowFeatures, NextProtocolCopiesSkipVlanFlowsForIcmpAndCustomFrames) {
    CFlowData& reference = Flow(kFlowIp, kEthernetPort, kEthernetPeer);
    ASSERT_TRUE(reference.SetIpProtocol(1));
    CFlowData& tagged = Flow(kFlowVlanIp, kEthernetPort, kEthernetPeer);
    tagged.txVlanId = 100;
    Flow(kFlowCustomFrame, kEthernetPort, kEthernetPeer);
    CFlowData& plain = Flow(kFlowIp, kEthernetPort, kEthernetPeer);
    OpenAll();
    Run(33354);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{CFlow::kCustomNoProtocol, CFlow::kIcmpOnVlan}));
    EXPECT_EQ(plain.GetIpProtocol(), 1);
    EXPECT_NE(tagged.GetIpProtocol(), 1);
}

TEST_F(FlowFeatures, DhcpAndSignatureSwitches) {
    CFlowData& ipv6 = Flow(kFlowIPv6, kEthernetPort, kEthernetPeer);
    ipv6.GetFlowRecord()->sourceByDhcp = 1;
    ipv6.GetFlowRecord()->destinationByDhcp = 1;
    CFlowData& stepping = Flow(kFlowUdp, kEthernetPort, kEthernetPeer);
    Steps(stepping)[1] = 1;
    OpenAll();
    Run(33318);
    EXPECT_EQ(ipv6.GetFlowRecord()->sourceByDhcp, 0);
    EXPECT_EQ(ipv6.GetFlowRecord()->destinationByDhcp, 0) << "an IPv6 flow loses both";
    EXPECT_EQ(stepping.GetFlowRecord()->sourceByDhcp, 0) << "a varying source stays";
    Run(33352);
    EXPECT_EQ(ipv6.GetFlowRecord()->tagField, 0);
    EXPECT_EQ(stepping.GetFlowRecord()->tagField, 0);
    Run(33351);
    EXPECT_EQ(stepping.GetFlowRecord()->tagField, 1);
}

} // namespace
} // namespace wickmere_test
