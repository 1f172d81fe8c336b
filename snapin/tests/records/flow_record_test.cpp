#include "core/flow_data.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using wickmere::CFlowData;
using wickmere::Medium;

class FlowRecord : public wickmere_test::RecordsTest {
protected:
    void TwoEthernetPorts(int32_t model = 42) {
        AddPort({model, 0, 0, 2, {192, 85, 1, 3}});
        AddPort({model, 0, 0, 3, {192, 85, 2, 3}});
    }
};

// Which accessors answer for which type: M MAC, 4 IPv4, 6 IPv6, U UDP, T TCP, R RTP, I ICMP,
// W WAN, V VLAN, A ATM, C custom.
struct TypeRow {
    int32_t code;
    Medium medium;
    const char* parts;
};

TEST_F(FlowRecord, EveryTypeHasItsMediumAndParts) {
    const TypeRow rows[] = {
        {1002, Medium::Ethernet, "M4"},   {1003, Medium::Ethernet, "M4U"},
        {1004, Medium::Ethernet, "M4T"},  {1005, Medium::Ethernet, "M4V"},
        {1006, Medium::Ethernet, "M4UV"}, {1007, Medium::Ethernet, "M4TV"},
        {1008, Medium::Ethernet, "M4UR"}, {1009, Medium::Ethernet, "M4URV"},
        {1010, Medium::Ethernet, "M4IV"}, {1012, Medium::Ethernet, "M4"},
        {1014, Medium::Ethernet, "M4U"},  {1015, Medium::Ethernet, "M6"},
        {2002, Medium::Pos, "4"},         {2003, Medium::Pos, "4U"},
        {2004, Medium::Pos, "4T"},        {2005, Medium::Pos, "4"},
        {2006, Medium::Pos, "4I"},        {2007, Medium::Pos, "4U"},
        {2008, Medium::Pos, "6"},         {3001, Medium::Wan, "4W"},
        {3002, Medium::Wan, "4UW"},       {4001, Medium::Atm, "M4A"},
        {4002, Medium::Atm, "M4UA"},      {4003, Medium::Atm, "M4TA"},
        {4004, Medium::Atm, "M4IA"},      {5000, Medium::None, "C"},
    };
    for (const auto& row : rows) {
        CFlowData flow("F", row.code, 0, 1);
        const std::string p = row.parts;
        auto has = [&p](char c) { return p.find(c) != std::string::npos; };
        SCOPED_TRACE(row.code);
        EXPECT_EQ(flow.GetFlowType(), row.code);
        EXPECT_EQ(flow.GetMedium(), row.medium);
        EXPECT_EQ(wickmere::FlowTypeMedium(row.code), row.medium);
        ASSERT_NE(flow.GetFlowRecord(), nullptr);
        EXPECT_EQ(flow.GetFlowRecord()->flowType, row.code);
        EXPECT_NE(flow.GetFlowRecordName(), nullptr);
        EXPECT_EQ(bool(flow.GetMacHeader()), has('M'));
        EXPECT_EQ(bool(flow.GetIPv4Header()), has('4'));
        EXPECT_EQ(bool(flow.GetIPv6Header()), has('6'));
        EXPECT_EQ(bool(flow.GetUdpHeader()), has('U'));
        EXPECT_EQ(bool(flow.GetTcpHeader()), has('T'));
        EXPECT_EQ(flow.GetRtpHeader() != nullptr, has('R'));
        EXPECT_EQ(bool(flow.GetIcmpHeader()), has('I'));
        EXPECT_EQ(flow.GetWanHeader() != nullptr, has('W'));
        EXPECT_EQ(bool(flow.GetVlanRecord()), has('V'));
        EXPECT_EQ(flow.GetAtmRecord() != nullptr, has('A'));
        EXPECT_EQ(flow.GetCustomFrameRecord() != nullptr, has('C'));
        const bool cell = row.medium == Medium::Wan || row.medium == Medium::Atm;
        EXPECT_EQ(flow.GetFlowRecord()->frameLength, cell ? 128 : 124);
    }
    // Codes outside the table become IP.
    for (const int32_t code : {1011, 1013, 0, 9999}) {
        EXPECT_EQ(CFlowData("F", code, 0, 1).GetFlowType(), 1002);
    }
}

TEST_F(FlowRecord, NewRecordHoldsTheCommonDefaults) {
    CFlowData flow(std::string(100, 'n'), 1003, 0, 1);
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    EXPECT_EQ(r.tagField, 1);
    EXPECT_EQ(std::strlen(r.flowName), 79u); // a long name is cut at 79
    EXPECT_EQ(r.rxPortCount, 1);
    EXPECT_EQ(r.rxPortNames, &flow.receiverNameBuffer);
    EXPECT_EQ(r.variableCount, 2);
    EXPECT_EQ(r.secondVariableCount, 2);
    EXPECT_EQ(r.weight, 1u);
    EXPECT_EQ(r.keptValue1, 2);
    EXPECT_EQ(r.keptValue2, 2);
    EXPECT_EQ(r.stutterCount, 1);
    EXPECT_EQ(r.secondStutterCount, 1);
    EXPECT_EQ(r.load, -1.0f);
    EXPECT_FALSE(flow.HasStepTable());
    const auto ip = flow.GetIPv4Header();
    EXPECT_EQ(*ip.timeToLive, 64);
    const uint8_t def[4] = {192, 85, 84, 3};
    EXPECT_EQ(std::memcmp(ip.source, def, 4), 0);
    EXPECT_EQ(std::memcmp(ip.destination, def, 4), 0);
    EXPECT_EQ(flow.txVlanId, 4096);
    EXPECT_EQ(flow.labelCount, 1);
    EXPECT_EQ(flow.labels[0].label, -1);
    EXPECT_EQ(flow.labels[0].timeToLive, 64);
    EXPECT_EQ(flow.labels[0].bottomOfStack, 1);
    ASSERT_EQ(Object().GetSetup().Paths().size(), 1u); // label -1 has its path
    EXPECT_EQ(Object().GetSetup().Paths()[0]->labelName, "Default LSP");
    EXPECT_EQ(Object().GetSetup().Paths()[0]->ingressPort, "Tx Port");
    EXPECT_EQ(Object().GetSetup().Parameters().lspCounter,
              2); // the next path the grid adds is "Dynamic LSP1"
    CFlowData custom("C", 5000, 0, 1);
    EXPECT_EQ(Object().GetSetup().Parameters().lspCounter, 2);
    EXPECT_EQ(custom.GetCustomFrameRecord()->firstFieldWidth, 1);
    EXPECT_EQ(custom.GetCustomFrameRecord()->secondFieldWidth, 1);
}

TEST_F(FlowRecord, TypeChangesRebuildTheRecordAndKeepTheBaseTypes) {
    TwoEthernetPorts();
    CFlowData flow("F", 1012, 0, 1);
    EXPECT_EQ(flow.baseType, 1002);
    const int32_t firstId = flow.flowId;
    flow.GetFlowRecord()->variableSteps[3] = 5;
    *flow.GetIPv4Header().timeToLive = 9;
    flow.SetFlowType(1004);
    EXPECT_EQ(flow.baseType, 1004);
    EXPECT_NE(flow.flowId, firstId);
    EXPECT_FALSE(flow.HasStepTable());
    EXPECT_EQ(*flow.GetIPv4Header().timeToLive, 64);
    // With two ports the addresses come from the ports' networks.
    const uint8_t tx[4] = {192, 85, 1, 3};
    const uint8_t rx[4] = {192, 85, 2, 3};
    EXPECT_EQ(std::memcmp(flow.GetIPv4Header().source, tx, 4), 0);
    EXPECT_EQ(std::memcmp(flow.GetIPv4Header().destination, rx, 4), 0);
    flow.SetFlowType(1012);
    EXPECT_EQ(flow.baseType, 1004);
    flow.SetFlowType(1015);
    EXPECT_EQ(flow.lastIPv4Type, 1012);
    CFlowData v6First("G", 1015, 0, 1);
    EXPECT_EQ(v6First.lastIPv4Type, 1002);
}

TEST_F(FlowRecord, MulticastGroupSetsTheDestination) {
    CFlowData flow("F", 1003, 0, 1);
    const auto mac = flow.GetMacHeader();
    std::memset(mac.destination, 0xAB, 6);
    flow.SetMulticastGroup("");
    EXPECT_FALSE(flow.IsMulticast());
    EXPECT_EQ(mac.destination[0], 0xAB);
    flow.SetMulticastGroup("239.129.1.2");
    EXPECT_TRUE(flow.IsMulticast());
    EXPECT_EQ(flow.DestinationMode(), 2);
    const uint8_t expected[6] = {0x01, 0x00, 0x5E, 0x01, 0x01, 0x02};
    EXPECT_EQ(std::memcmp(mac.destination, expected, 6), 0);
    const uint8_t group[4] = {239, 129, 1, 2};
    EXPECT_EQ(std::memcmp(flow.GetIPv4Header().destination, group, 4), 0);
    // The group's receiving ports count.
    auto g = std::make_unique<wickmere::CMulticastIPGroup>();
    g->address = "239.129.1.2";
    g->receiverPorts = {1, 2, 3};
    Object().GetSetup().MulticastGroups().push_back(std::move(g));
    EXPECT_EQ(flow.GetReceiverCount(), 3);
    flow.SetReceiverNames({"a", "b"});
    EXPECT_EQ(flow.GetFlowRecord()->rxPortCount, 2);
    EXPECT_STREQ(flow.GetFlowRecord()->rxPortNames[1], "b");
    flow.FreeReceiverNames();
    EXPECT_EQ(flow.GetFlowRecord()->rxPortNames, &flow.receiverNameBuffer);
}

TEST_F(FlowRecord, IcmpUsesVlanExceptOnTwoCards) {
    AddPort({40, 0, 0, 0, {10, 0, 0, 3}});
    AddPort({41, 0, 0, 1, {10, 0, 1, 3}});
    CFlowData on40("A", 1010, 0, 1);
    on40.txVlanId = 10;
    EXPECT_FALSE(on40.UsesVlan());
    CFlowData on41("B", 1010, 1, 0);
    on41.txVlanId = 10;
    EXPECT_TRUE(on41.UsesVlan());
    on41.txVlanId = 4096;
    EXPECT_FALSE(on41.UsesVlan());
    wickmere::VANTAPORT* vanta = nullptr;
    int32_t index = -1;
    EXPECT_EQ(on41.GetTxPort(&vanta, &index), Object().GetSetup().Ports().entries[1].get());
    EXPECT_EQ(vanta, Object().GetSetup().Ports().records[1]);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(on41.GetRxPort(&vanta), Object().GetSetup().Ports().entries[0].get());
    CFlowData noPort("C", 1005, 7, 0);
    EXPECT_EQ(noPort.GetTxPort(&vanta), nullptr);
    EXPECT_EQ(vanta, nullptr);
    noPort.txVlanId = 10;
    EXPECT_FALSE(noPort.UsesVlan());
}

TEST_F(FlowRecord, DhcpBindStateAndRefusals) {
    AddPort({40, 0, 0, 0, {10, 0, 0, 3}});
    AddPort({42, 0, 0, 1, {10, 0, 1, 3}});
    CFlowData flow("F", 1003, 0, 1);
    EXPECT_EQ(flow.GetDhcpBindState(), 0);
    flow.GetFlowRecord()->variableSteps[1] = 4;
    EXPECT_TRUE(flow.SetDhcpAddressing(1, true));
    EXPECT_EQ(flow.GetFlowRecord()->variableSteps[1], 0);
    EXPECT_FALSE(flow.SetDhcpAddressing(0, true)); // card 42 has no DHCP
    flow.GetFlowRecord()->destinationByDhcp = 1;
    flow.sourceLearned = 1;
    EXPECT_EQ(flow.GetDhcpBindState(), 2);
    flow.destinationLearned = 1;
    EXPECT_EQ(flow.GetDhcpBindState(), 1);
}

TEST_F(FlowRecord, IPv6UpperProtocolEditsTheChain) {
    CFlowData flow("F", 1015, 0, 1, 1, 1);
    using Codes = std::vector<uint8_t>;
    EXPECT_EQ(flow.ChainCodes(), Codes({59}));
    EXPECT_TRUE(flow.SetIPv6UpperProtocol(17));
    EXPECT_EQ(flow.ChainCodes(), Codes({17, 59}));
    EXPECT_EQ(flow.GetIpProtocol(), 17);
    EXPECT_TRUE(bool(flow.GetUdpHeader()));
    EXPECT_TRUE(flow.SetIPv6UpperProtocol(6));
    EXPECT_EQ(flow.ChainCodes(), Codes({6, 59}));
    EXPECT_TRUE(bool(flow.GetTcpHeader()));
    EXPECT_FALSE(bool(flow.GetUdpHeader()));
    EXPECT_TRUE(flow.SetIPv6UpperProtocol(0));
    EXPECT_EQ(flow.ChainCodes(), Codes({59}));
    EXPECT_FALSE(flow.SetIPv6UpperProtocol(5));
    // The engine's view: the head's nodes end with 59.
    flow.AppendChainNode(44);
    flow.SetIPv6UpperProtocol(17);
    const auto* head = static_cast<const IPv6HeaderBlock*>(
        flow.GetFlowRecord()->protocol.ethernetIPv6.headerBlock);
    Codes walked;
    for (const IPv6HeaderNode* n = &head->firstNode; n != nullptr; n = n->next) {
        walked.push_back(n->nextHeader);
    }
    EXPECT_EQ(walked, Codes({44, 17, 59}));
    EXPECT_EQ(head->hopLimit, 64);
    // An IPv4 source keeps the short head: nothing changes.
    CFlowData shortHead("G", 1015, 0, 1, 0, 1);
    EXPECT_TRUE(shortHead.SetIPv6UpperProtocol(17));
    EXPECT_EQ(shortHead.ChainCodes(), Codes{});
    EXPECT_EQ(shortHead.IPv6SourceLength(), 4);
    EXPECT_EQ(shortHead.IPv6DestinationLength(), 16);
    EXPECT_EQ(shortHead.IPv6ShortHeadRecord()->timeToLive, 64);
}

TEST_F(FlowRecord, StreamIdsComeFromTheTxPortAndAreNeverShared) {
    TwoEthernetPorts(40);
    Object().GetSetup().Ports().records[0]->nPort = 2;
    CFlowData first("R1", 1008, 0, 1);
    const auto udp = first.GetUdpHeader();
    EXPECT_EQ(*udp.source, 5004);
    EXPECT_EQ(*udp.destination, 5004);
    const uint32_t id = uint32_t(*first.GetRtpHeader());
    EXPECT_EQ(id, 2u * 0xFFFF);
    EXPECT_EQ(first.extraValue2, 1);
    // One id in the list is in use: the next flow takes another.
    Object().GetSetup().Ports().entries[0]->streamIdCounter = 0;
    CFlowData second("R2", 1008, 0, 1);
    EXPECT_NE(uint32_t(*second.GetRtpHeader()), id);
    EXPECT_TRUE(CFlowData::IsStreamIdUsed(*Object().GetSetup().Ports().entries[0], id));
    EXPECT_TRUE(first.ReleaseStreamId(id));
    EXPECT_FALSE(first.ReleaseStreamId(id));
}

TEST_F(FlowRecord, OverheadsFollowTheTablesOfPortsAndCards) {
    AddPort({41, 0, 0, 0, {10, 0, 0, 3}}); // 0: POS
    AddPort({42, 0, 0, 1, {10, 0, 1, 3}}); // 1: Ethernet
    AddPort({34, 0, 0, 2, {10, 0, 2, 3}}); // 2: WAN
    AddPort({59, 0, 0, 3, {10, 0, 3, 3}}); // 3: ATM
    AddPort({40, 0, 0, 4, {10, 0, 4, 3}}); // 4: Ethernet, integrity 73
    struct Case {
        int32_t type;
        int32_t tx;
        int32_t protocol;
        int32_t bytes;
    };
    const Case cases[] = {
        {1004, 1, 6, 72}, {1003, 1, 17, 60}, {1002, 1, 4, 52},  {1010, 1, 1, 60}, {3002, 2, 17, 48},
        {3001, 2, 4, 48}, {2004, 0, 6, 62},  {2003, 0, 17, 50}, {2005, 0, 4, 46}, {1014, 1, 17, 64},
        {1012, 1, 4, 56}, {4002, 3, 17, 38}, {1003, 1, 99, 60},
    };
    for (const auto& c : cases) {
        CFlowData flow("F", c.type, c.tx, 1);
        EXPECT_EQ(flow.GetFrameOverhead(c.protocol), c.bytes) << c.type << " " << c.protocol;
    }
    CFlowData tcp("T", 1004, 1, 0);
    tcp.GetFlowRecord()->tagField = 0;
    EXPECT_EQ(tcp.GetFrameOverhead(6), 58);
    // Two stacked tags.
    CFlowData tagged("V", 1006, 1, 0);
    tagged.txVlanId = 10;
    const wickmere::VlanTag tags[2] = {{10, 0, 0, 0x8100}, {20, 0, 0, 0x8100}};
    tagged.SetVlanStack(tags, 2, 0, false);
    EXPECT_EQ(tagged.GetFrameOverhead(17), 72);
    // The integrity option by card.
    Object().GetSetup().Parameters().options.dataIntegrity = 1;
    EXPECT_EQ(CFlowData("I", 1003, 4, 0).GetFrameOverhead(17), 73);
    EXPECT_EQ(CFlowData("I", 1004, 4, 0).GetFrameOverhead(6), 85);
    EXPECT_EQ(CFlowData("P", 2003, 0, 1).GetFrameOverhead(17), 50 + 18);
    Object().GetSetup().Parameters().options.dataIntegrity = 0;
    // IPv6 with a UDP header.
    CFlowData v6("6", 1015, 1, 0, 1, 1);
    v6.SetIPv6UpperProtocol(17);
    EXPECT_EQ(v6.GetIPv6HeaderLength(), 62);
    EXPECT_EQ(v6.GetFrameOverhead(17), 80);
    v6.GetFlowRecord()->tagField = 0;
    EXPECT_EQ(v6.GetFrameOverhead(17), 62);
}

TEST_F(FlowRecord, MediumAndVoiceChecks) {
    AddPort({42, 0, 0, 0, {10, 0, 0, 3}});
    AddPort({41, 0, 0, 1, {10, 0, 1, 3}});
    AddPort({40, 0, 0, 2, {10, 0, 2, 3}});
    std::string portText;
    std::string flowText;
    CFlowData pos("P", 2003, 1, 0);
    EXPECT_FALSE(
        pos.CheckPortMedium(*Object().GetSetup().Ports().entries[0], &portText, &flowText));
    EXPECT_EQ(portText, "ETHERNET");
    EXPECT_EQ(flowText, "POS");
    EXPECT_TRUE(pos.CheckPortMedium(*Object().GetSetup().Ports().entries[1], &portText, &flowText));
    CFlowData rtp("R", 1008, 2, 0);
    std::string text;
    EXPECT_FALSE(rtp.CheckVoicePort(*Object().GetSetup().Ports().entries[1], &text));
    EXPECT_EQ(text, "VOICE");
    EXPECT_TRUE(rtp.CheckVoicePort(*Object().GetSetup().Ports().entries[2], &text));
    EXPECT_TRUE(rtp.TxCardSupportsVoice());
    CFlowData udp("U", 1003, 0, 1);
    EXPECT_TRUE(udp.CheckVoicePort(*Object().GetSetup().Ports().entries[1], &text));
    EXPECT_TRUE(udp.TxCardKindCheck()); // 42
    CFlowData on40("U", 1003, 2, 1);
    EXPECT_FALSE(on40.TxCardKindCheck());
    EXPECT_FALSE(CFlowData("N", 1003, 9, 1).TxCardKindCheck());
}

TEST(FlowHelpers, AddressArithmetic) {
    struct Case {
        std::array<uint8_t, 4> in;
        uint64_t add;
        int32_t prefix;
        std::array<uint8_t, 4> out;
    };
    const Case cases[] = {
        {{10, 0, 0, 1}, 5, 24, {10, 0, 0, 6}},
        {{10, 0, 0, 250}, 10, 24, {10, 0, 0, 6}}, // 260 wraps modulo 254
        {{10, 0, 0, 1}, 7, 31, {10, 0, 0, 1}},    // no host part to step
        {{10, 0, 0, 1}, 7, 32, {10, 0, 0, 1}},
        {{10, 0, 0, 1}, 7, 0, {10, 0, 0, 8}}, // /0: the whole address is host bits
        {{192, 0, 2, 1}, 1, 30, {192, 0, 2, 2}},
    };
    for (const auto& c : cases) {
        auto a = c.in;
        wickmere::AddToIpHost(c.add, a.data(), c.prefix);
        EXPECT_EQ(a, c.out) << c.prefix;
    }
    uint8_t big[3] = {0x00, 0xFF, 0xFF};
    wickmere::AddToBigEndian(1, big, 3);
    EXPECT_EQ(big[0], 1);
    EXPECT_EQ(big[2], 0);
    const uint16_t words[2] = {0x1234, 0xABCD};
    uint8_t bytes[3] = {};
    EXPECT_EQ(wickmere::CopySwappedWords(bytes, words, 3), 3u);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0xAB);
}

} // namespace

namespace {

TEST_F(FlowRecord, CopyKeepsTheSettingsAndTakesTheNewName) {
    AddPort({40, 0, 0, 0, {10, 0, 0, 3}});
    AddPort({40, 0, 0, 1, {10, 0, 1, 3}});
    CFlowData source("Src", 1009, 0, 1);
    source.txVlanId = 7;
    *source.GetVlanRecord().priority = 5;
    *source.GetUdpHeader().destination = 6000;
    source.GetFlowRecord()->variableSteps[2] = 3;
    const wickmere::VlanTag tags[1] = {{7, 1, 0, 0x88A8}};
    source.SetVlanStack(tags, 1, 5, false);
    source.SetMulticastGroup("239.1.1.1");
    CFlowData copy("Src", source.GetFlowType(), source.txPort, source.rxPort);
    copy.CopyFrom(source, std::string(90, 'c'));
    EXPECT_EQ(std::strlen(copy.GetFlowRecordName()), 79u);
    EXPECT_EQ(*copy.GetRtpHeader(), *source.GetRtpHeader()); // the same stream id
    EXPECT_EQ(*copy.GetUdpHeader().destination, 6000);
    EXPECT_EQ(*copy.GetVlanRecord().priority, 5);
    EXPECT_EQ(copy.GetFlowRecord()->variableSteps[2], 3);
    EXPECT_EQ(copy.GetFlowRecord()->rxPortNames, &copy.receiverNameBuffer);
    uint32_t count = 0;
    const wickmere::VlanTag* stack = copy.GetVlanStack(&count);
    ASSERT_EQ(count, 1u);
    EXPECT_NE(stack, source.GetVlanStack(&count)); // a stack of its own
    EXPECT_EQ(stack->etype, 0x88A8);
    EXPECT_TRUE(copy.IsMulticast());
    EXPECT_EQ(copy.GetMulticastGroupName(), "239.1.1.1");

    CFlowData v6("6", 1015, 0, 1, 1, 1);
    v6.SetIPv6UpperProtocol(17);
    *v6.GetUdpHeader().source = 1234;
    CFlowData v6copy("6", 1015, 0, 1, 1, 1);
    v6copy.CopyFrom(v6, "6b");
    EXPECT_EQ(v6copy.ChainCodes(), (std::vector<uint8_t>{17, 59}));
    EXPECT_EQ(*v6copy.GetUdpHeader().source, 1234);
    EXPECT_NE(v6copy.ChainPayload(0), v6.ChainPayload(0));
}

} // namespace
