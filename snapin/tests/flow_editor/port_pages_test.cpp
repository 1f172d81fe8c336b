// The TCP and UDP pages driven through their controls: the service lists follow the typed
// ports, the stores write the ports where the flow type keeps them, and the voice edition's UDP
// page holds a voice flow to the RTP rules.
#include "flow_editor/port_pages.h"
#include "flow_editor/port_tables.h"

#include "protocol_page_fixture.h"

#include <algorithm>
#include <set>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr int32_t kGigabitCard = 42;
constexpr int32_t kVoiceCard = 40;

int32_t RowOf(std::span<const ServiceName> list, std::string_view name) {
    const auto it =
        std::ranges::find_if(list, [name](const ServiceName& s) { return s.name == name; });
    return it != list.end() ? int32_t(it - list.begin()) : -1;
}

TEST(PortTables, RowsFollowTheListRules) {
    for (const auto list : {ServiceNameTable, UdpServiceNameTable}) {
        ASSERT_GT(list.size(), 1U);
        EXPECT_EQ(list[0].name, "NONE");
        EXPECT_EQ(list[0].port, 0);
        const int32_t http = RowOf(list, "HTTP");
        EXPECT_LT(http, RowOf(list, "WWW"));
        EXPECT_EQ(ServiceRowOf(list, 80), http);
        EXPECT_EQ(list[size_t(RowOf(list, "WWW"))].port, 80);
        EXPECT_EQ(RowOf(list, "WWW-HTTP"), RowOf(list, "WWW") + 1);
        EXPECT_EQ(list[size_t(RowOf(list, "WWW-HTTP"))].port, 80);
        // The three rows out of order, and ASCII order everywhere else.
        EXPECT_EQ(RowOf(list, "CAILIC"), RowOf(list, "9PFS") + 1);
        EXPECT_EQ(RowOf(list, "DEC_DLM") + 1, RowOf(list, "DECAP"));
        EXPECT_EQ(RowOf(list, "OCS_CMU") + 1, RowOf(list, "OCSERVER"));
        const std::set<std::string_view> outOfOrder = {"CAILIC", "DEC_DLM", "OCS_CMU"};
        for (size_t k = 2; k < list.size(); ++k) {
            if (outOfOrder.contains(list[k].name) || outOfOrder.contains(list[k - 1].name)) {
                continue;
            }
            EXPECT_LE(list[k - 1].name, list[k].name) << k;
        }
        for (const std::string_view twice : {"COMPRESSNET", "METER", "MIT-ML-DEV", "RAP"}) {
            const int32_t first = RowOf(list, twice);
            ASSERT_GT(first, 0) << twice;
            EXPECT_EQ(list[size_t(first) + 1].name, twice);
            EXPECT_NE(list[size_t(first)].port, list[size_t(first) + 1].port);
        }
        for (const ServiceName& row : list) {
            EXPECT_TRUE(row.port >= 0 && row.port <= 1010) << row.name;
        }
    }
    for (const std::string_view tcpOnly : {"EXEC", "LOGIN", "SHELL"}) {
        EXPECT_GT(RowOf(ServiceNameTable, tcpOnly), 0);
        EXPECT_LT(RowOf(UdpServiceNameTable, tcpOnly), 0);
    }
    for (const std::string_view udpOnly : {"BIFF", "SYSLOG", "WHO"}) {
        EXPECT_LT(RowOf(ServiceNameTable, udpOnly), 0);
        EXPECT_GT(RowOf(UdpServiceNameTable, udpOnly), 0);
    }
}

class PortPages : public wickmere_test::ProtocolPageTest {
protected:
    CFlowData& OpenOn(int32_t type, PageKind kind, int32_t model = kGigabitCard,
                      bool tagging = false) {
        for (int32_t n = 0; n < 2; ++n) {
            CPortData& port = Port(model);
            if (tagging) {
                FlowIPv4NetworkEntry entry = port.ipv4Networks[0];
                entry.vlanListPresent = 1;
                port.ipv4Networks.Erase(0);
                port.ipv4Networks.Append(entry, {100});
            }
        }
        CFlowData& flow = Flow(type);
        flow.SetIpProtocol(type == kFlowTcp || type == kFlowVlanTcp ? 6 : 17);
        Open(flow, kind);
        return flow;
    }
    PortPage& Page() { return dynamic_cast<PortPage&>(*page_); }
    void CheckPortBox(bool source) {
        Traffic().userClick(source ? IDC_TR_SRC_TCP_UDP : IDC_TR_DST_TCP_UDP);
        page_->EnableControls();
    }
};

TEST_F(PortPages, TypedPortsSelectTheirServiceAndAreHeldTo65535) {
    CFlowData& flow = OpenOn(kFlowTcp, PageKind::Tcp);
    Type(IDC_PORT_SRC, "80");
    EXPECT_EQ(Selected(IDC_PORT_SRC_LIST), "HTTP");
    Type(IDC_PORT_DST, "70000");
    EXPECT_EQ(C().text(IDC_PORT_DST), "65535");
    EXPECT_EQ(C().selection(IDC_PORT_DST_LIST), 0);
    C().userSelect(IDC_PORT_DST_LIST, C().findExact(IDC_PORT_DST_LIST, "SSH"));
    EXPECT_EQ(C().text(IDC_PORT_DST), "22");
    ASSERT_EQ(Store(), 1);
    const auto& ports = flow.GetFlowRecord()->protocol.ethernetIPv4.l4.ports;
    EXPECT_EQ(ports.sourcePort, 80);
    EXPECT_EQ(ports.destinationPort, 22);
    C().userSelect(IDC_PORT_SRC_LIST, 0);
    EXPECT_EQ(C().text(IDC_PORT_SRC), "0");
}

TEST_F(PortPages, AVlanFlowKeepsItsPortsInTheVlanPart) {
    CFlowData& flow = OpenOn(kFlowVlanUdp, PageKind::Udp, kGigabitCard, true);
    Type(IDC_PORT_SRC, "5004");
    Type(IDC_PORT_DST, "5006");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowRecord()->protocol.vlanIPv4.sourcePort, 5004);
    EXPECT_EQ(flow.GetFlowRecord()->protocol.vlanIPv4.destinationPort, 5006);
}

TEST_F(PortPages, AStepAbove65535IsAnsweredAtOnce) {
    OpenOn(kFlowUdp, PageKind::Udp);
    CheckPortBox(true);
    ASSERT_TRUE(C().isEnabled(IDC_PORT_SRC_STEP));
    Type(IDC_PORT_SRC_STEP, "70000");
    EXPECT_EQ(C().text(IDC_PORT_SRC_STEP), "65535");
    EXPECT_EQ(Notices(), std::vector<std::string>{CUdp::kStepMessage});
}

TEST_F(PortPages, StepsFollowTheVariableBoxesUnlessMplsIsOn) {
    OpenOn(kFlowUdp, PageKind::Udp);
    EXPECT_FALSE(C().isEnabled(IDC_PORT_SRC_STEP));
    CheckPortBox(false);
    EXPECT_TRUE(C().isEnabled(IDC_PORT_DST_STEP));
    EXPECT_FALSE(C().isEnabled(IDC_PORT_SRC_STEP));
    Traffic().setCheck(IDC_TR_MPLS, 1);
    page_->EnableControls();
    EXPECT_FALSE(C().isEnabled(IDC_PORT_DST_STEP));
}

TEST_F(PortPages, TheTcpPageIsUnusableForAUdpFlow) {
    CFlowData& flow = OpenOn(kFlowUdp, PageKind::Tcp);
    EXPECT_FALSE(C().isEnabled(IDC_PORT_SRC));
    const uint16_t before = *flow.GetUdpHeader().source;
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(*flow.GetUdpHeader().source, before);
}

TEST_F(PortPages, AnIPv6FlowWhoseChainReachesTcpUsesTheTcpPage) {
    Port(kGigabitCard).engine.ipv6Enable = 1;
    Port(kGigabitCard).engine.ipv6Enable = 1;
    Object().GetSetup().Flows().flows.push_back(
        std::make_unique<CFlowData>("F1", kFlowIPv6, 0, 1, 1, 1));
    CFlowData& flow = *Object().GetSetup().Flows().flows.back();
    ASSERT_EQ(flow.IPv6SourceLength(), 16);
    flow.AppendChainNode(0); // hop-by-hop options
    flow.AppendChainNode(6);
    Open(flow, PageKind::Tcp);
    EXPECT_TRUE(C().isEnabled(IDC_PORT_SRC));
    Type(IDC_PORT_SRC, "443");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(*flow.GetTcpHeader().source, 443);
    Open(flow, PageKind::Udp);
    EXPECT_FALSE(C().isEnabled(IDC_PORT_SRC));
}

// In the voice edition a plain UDP flow shows the service lists and keeps its ports however often
// the page's rules run.
TEST_F(PortPages, TheVoiceEditionKeepsAPlainUdpFlowsPorts) {
    VoiceEdition();
    CFlowData& flow = OpenOn(kFlowUdp, PageKind::Udp, kVoiceCard);
    EXPECT_TRUE(C().isVisible(IDC_PORT_SRC_LIST));
    Type(IDC_PORT_SRC, "1234");
    Type(IDC_PORT_DST, "80");
    page_->EnableControls();
    page_->EnableControls();
    EXPECT_EQ(C().text(IDC_PORT_SRC), "1234");
    EXPECT_EQ(C().text(IDC_PORT_DST), "80");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(*flow.GetUdpHeader().source, 1234);
    EXPECT_EQ(*flow.GetUdpHeader().destination, 80);
}

class RtpPorts : public PortPages {
protected:
    void SetUp() override {
        PortPages::SetUp();
        VoiceEdition();
        OpenOn(kFlowRtp, PageKind::Udp, kVoiceCard);
    }
    bool Red(tbxui::ControlId id) {
        const auto& colours = C().state(id).background;
        return colours && *colours == tbxui::Rgb{255, 0, 0};
    }
};

TEST_F(RtpPorts, AnOddPortIsRedAndRefused) {
    ASSERT_TRUE(dynamic_cast<CUdp&>(Page()).RtpMode());
    EXPECT_TRUE(C().isVisible(IDC_PORT_SRC_RTP));
    EXPECT_FALSE(C().isVisible(IDC_PORT_SRC_LIST));
    Type(IDC_PORT_SRC, "5005");
    EXPECT_TRUE(Red(IDC_PORT_SRC));
    EXPECT_EQ(Store(), 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{CUdp::kSourceRtp});
    EXPECT_EQ(C().focus(), IDC_PORT_SRC);
    Type(IDC_PORT_SRC, "5004");
    EXPECT_FALSE(Red(IDC_PORT_SRC));
    Type(IDC_PORT_DST, "5006");
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(*host_.selected->GetUdpHeader().destination, 5006);
}

TEST_F(RtpPorts, StepsAreEvenWhenThePortVaries) {
    CheckPortBox(true);
    EXPECT_EQ(C().text(IDC_PORT_SRC_STEP), "2"); // a step of 1 is raised
    Type(IDC_PORT_SRC_STEP, "3");
    EXPECT_EQ(Store(), 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{CUdp::kSourceStepRtp});
    Type(IDC_PORT_SRC_STEP, "4");
    EXPECT_EQ(Store(), 1);
}

} // namespace
