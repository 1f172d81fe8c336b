// The "IP" tab: the ToS byte in its two views, steps and bitmask sizes between the page and the
// record, a multicast destination, the subnet index that follows the source address, and the
// subnet check with its "Subnet Error" dialog.
#include "core/port_data.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/traffic_values.h"
#include "header_pages_fixture.h"

#include "ui/core/dialog.h"

#include <cstring>
#include <memory>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::flow_editor::CIp;
using wickmere::flow_editor::CRestrictIp;
using wickmere::flow_editor::Ipv4Address;

constexpr int32_t kEthernetModel = 40;
constexpr int32_t kWanModel = 43;
constexpr int32_t kCyclicModel = 66;
constexpr int32_t kAtmModel = 59;

class IpPage : public HeaderPagesTest {
protected:
    void SetUp() override {
        HeaderPagesTest::SetUp();
        page_ = std::make_unique<CIp>(Object().Context(), Object());
        Page().SetDialogRunner(&dialogs);
        AddPort({kEthernetModel, 0, 1, 0, {10, 1, 1, 1}});
        AddPort({kEthernetModel, 0, 1, 1, {10, 1, 2, 1}});
    }
    CFlowData& Open(int32_t type = 1003) {
        CFlowData& flow = NewFlow(type);
        SetAddresses(flow, {10, 1, 1, 7}, {10, 1, 2, 9});
        selection.flow = nullptr; // the pages are made without a flow
        Show(PageKind::Ip, Page());
        selection.flow = &flow;
        Page().LoadFromFlow(flow);
        return flow;
    }
    static void SetAddresses(CFlowData& flow, Ipv4Address src, Ipv4Address dst) {
        std::memcpy(flow.GetIPv4Header().source, src.data(), 4);
        std::memcpy(flow.GetIPv4Header().destination, dst.data(), 4);
    }
    void AddNetwork(size_t port, Ipv4Address network, Ipv4Address mask) {
        FlowIPv4NetworkEntry e{};
        std::memcpy(e.network, network.data(), 4);
        std::memcpy(e.address, network.data(), 4);
        e.address[3] = 1;
        std::memcpy(e.mask, mask.data(), 4);
        Object().GetSetup().Ports().entries[port]->ipv4Networks.Append(e);
    }
    tbxui::ControlSet& c() { return Page().controls(); }
    Ipv4Address Address(tbxui::ControlId id) { return *c().ipAddress(id); }

    tbxui::MemoryDialogRunner dialogs;
    CIp& Page() { return *page_; }
    std::unique_ptr<CIp> page_;
};

TEST_F(IpPage, TheTosByteShowsInBothViewsAndIsComposedFromEither) {
    CFlowData& flow = NewFlow(1003);
    *flow.GetIPv4Header().typeOfService = 0xB8;
    SetAddresses(flow, {10, 1, 1, 7}, {10, 1, 2, 9});
    selection.flow = nullptr;
    Show(PageKind::Ip, Page());
    selection.flow = &flow;
    Page().LoadFromFlow(flow);
    EXPECT_EQ(c().itemText(IDC_IP_PREC, c().selection(IDC_IP_PREC)), "CRITIC/ECP - 5");
    EXPECT_EQ(c().itemText(IDC_IP_DELAY, c().selection(IDC_IP_DELAY)), "Low");
    EXPECT_EQ(c().itemText(IDC_IP_THRU, c().selection(IDC_IP_THRU)), "High");
    EXPECT_EQ(c().itemText(IDC_IP_REL, c().selection(IDC_IP_REL)), "Normal");
    EXPECT_EQ(c().selection(IDC_IP_DSCP_HI), 5);
    EXPECT_EQ(c().selection(IDC_IP_DSCP_LO), 6);
    EXPECT_EQ(c().text(IDC_IP_BIN), "10111000");
    EXPECT_EQ(c().text(IDC_IP_HEX), "b8");
    EXPECT_TRUE(c().isEnabled(IDC_IP_PREC));
    EXPECT_FALSE(c().isEnabled(IDC_IP_DSCP_HI));

    // Diffserv: 5 and 6 give 0xB8 again from a cleared byte.
    c().userType(IDC_IP_BIN, "0");
    EXPECT_EQ(c().text(IDC_IP_HEX), "00");
    c().userClick(IDC_IP_DIFFSERV);
    EXPECT_FALSE(c().isEnabled(IDC_IP_PREC));
    EXPECT_TRUE(c().isEnabled(IDC_IP_DSCP_LO));
    c().userSelect(IDC_IP_DSCP_HI, 5);
    c().userSelect(IDC_IP_DSCP_LO, 6);
    EXPECT_EQ(c().text(IDC_IP_HEX), "b8");
    // TOS: precedence 7 with every flag "Normal".
    c().userClick(IDC_IP_TOS);
    c().userType(IDC_IP_HEX, "00");
    c().userSelect(IDC_IP_PREC, 7);
    EXPECT_EQ(c().text(IDC_IP_BIN), "11100000");
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(*flow.GetIPv4Header().typeOfService, 0xE0);
    EXPECT_EQ(flow.tosStyle, 0);
}

TEST_F(IpPage, StepsAndBitmaskSizesKeepTheirLimits) {
    for (const uint8_t stored : {uint8_t{0}, uint8_t{1}}) {
        CFlowData& flow = Open();
        flow.GetFlowRecord()->keptValue1 = stored;
        Page().LoadFromFlow(flow);
        EXPECT_EQ(c().text(IDC_IP_SRC_MASK), "2") << int(stored);
    }
    Object().GetSetup().Ports().entries[0]->SetCardType(kCyclicModel);
    traffic.boxes[size_t(VariableBox::SourceIp)] = true;
    CFlowData& flow = Open();
    ASSERT_TRUE(c().isEnabled(IDC_IP_SRC_STEP));
    EXPECT_FALSE(c().isEnabled(IDC_IP_DST_STEP));
    flow.GetFlowRecord()->highDensity = 1;
    c().userType(IDC_IP_SRC_STEP, "300");
    EXPECT_EQ(LastBox(), "\"Variable step\" cannot be greater than 255.");
    EXPECT_EQ(c().text(IDC_IP_SRC_STEP), "255");
    flow.GetFlowRecord()->highDensity = 0;
    c().userType(IDC_IP_SRC_STEP, "300");
    EXPECT_EQ(c().text(IDC_IP_SRC_STEP), "300");
    c().userType(IDC_IP_SRC_STEP, "0");
    EXPECT_EQ(LastBox(), "\"Variable step\" must be at least 1.");
    EXPECT_EQ(c().text(IDC_IP_SRC_STEP), "1");
    // "Cyclic" on the Traffic page: a step of 300 becomes 255 when the rules run.
    traffic.cyclic = true;
    Page().m_srcStep = 300;
    c().setText(IDC_IP_SRC_STEP, "300");
    Page().EnableControls();
    EXPECT_EQ(c().text(IDC_IP_SRC_STEP), "255");
    EXPECT_TRUE(c().isEnabled(IDC_IP_SRC_MASK)); // the card allows cyclic flows
    c().userType(IDC_IP_SRC_MASK, "31");
    EXPECT_EQ(c().text(IDC_IP_SRC_MASK), "30");
    c().userType(IDC_IP_SRC_MASK, "1");
    c().userFocus(IDC_IP_SRC_MASK);
    c().userFocus(IDC_IP_TTL);
    EXPECT_EQ(LastBox(), CIp::kBitmaskRange);
    EXPECT_EQ(c().text(IDC_IP_SRC_MASK), "2");
    c().userType(IDC_IP_TTL, "256");
    EXPECT_EQ(c().text(IDC_IP_TTL), "255");
    // "Skip subnet and broadcast" on an IPv4 flow: both steps 1 and fixed.
    traffic.skipSubnet = true;
    Page().EnableControls();
    EXPECT_EQ(c().text(IDC_IP_SRC_STEP), "1");
    EXPECT_FALSE(c().isEnabled(IDC_IP_SRC_STEP));
    EXPECT_FALSE(c().isEnabled(IDC_IP_DST_STEP_LABEL));
}

// A step shares its record word with the Traffic page's mode of the field: stored only while the
// field varies, so that a field turned off does not read back as varying.
TEST_F(IpPage, AStepIsStoredOnlyForAFieldThatVaries) {
    traffic.boxes[size_t(VariableBox::SourceIp)] = true;
    CFlowData& flow = Open();
    int32_t* steps = flow.GetFlowRecord()->variableSteps;
    c().userType(IDC_IP_SRC_STEP, "5");
    ASSERT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(steps[kVariableModeWord[size_t(VariableBox::SourceIp)]], 5);
    traffic.boxes[size_t(VariableBox::SourceIp)] = false; // turned off on the Traffic page
    ASSERT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(steps[kVariableModeWord[size_t(VariableBox::SourceIp)]], 0);
    EXPECT_EQ(steps[kVariableModeWord[size_t(VariableBox::DestinationIp)]], 0);
    EXPECT_FALSE(
        wickmere::flow_editor::LoadRecordValues(flow, 4).boxes[size_t(VariableBox::SourceIp)]);
}

TEST_F(IpPage, AMulticastFlowShowsItsGroupAndLosesItsDestinationDhcp) {
    CFlowData& flow = NewFlow(1003);
    SetAddresses(flow, {10, 1, 1, 7}, {10, 1, 2, 9});
    flow.SetDestinationMode(wickmere::kDestinationMulticast);
    flow.SetMulticastGroup("225.0.0.5");
    flow.GetFlowRecord()->destinationByDhcp = 1;
    selection.flow = nullptr;
    Show(PageKind::Ip, Page());
    selection.flow = &flow;
    Page().LoadFromFlow(flow);
    EXPECT_TRUE(traffic.multicast); // the Traffic page follows the flow's delivery
    EXPECT_EQ(Address(IDC_IP_DST_ADDR), (Ipv4Address{225, 0, 0, 5}));
    EXPECT_FALSE(c().isEnabled(IDC_IP_DST_ADDR));
    EXPECT_EQ(c().check(IDC_IP_DST_DHCP), 0);
    EXPECT_EQ(Page().SaveToFlow(flow), 1); // the group is not checked against a subnet
    EXPECT_EQ(flow.GetFlowRecord()->destinationByDhcp, 0);
}

TEST_F(IpPage, ANewSourceAddressTakesItsNetworksIndex) {
    AddNetwork(0, {10, 1, 3, 0}, {255, 255, 255, 0});
    CFlowData& flow = Open();
    flow.txAddressIndex = 0;
    c().setIpAddress(IDC_IP_SRC_ADDR, {10, 1, 3, 7});
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.txAddressIndex, 1);
    EXPECT_EQ(flow.GetIPv4Header().source[2], 3);
    EXPECT_EQ(selection.vlanRefreshes, 1); // the VLAN page follows the new network
    c().setIpAddress(IDC_IP_SRC_ADDR, {10, 1, 1, 8});
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.txAddressIndex, 0);
    // A store that keeps the source, or moves only the destination, leaves the VLAN page.
    const int32_t refreshes = selection.vlanRefreshes;
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    c().setIpAddress(IDC_IP_DST_ADDR, {10, 1, 2, 9});
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(selection.vlanRefreshes, refreshes);
}

TEST_F(IpPage, DhcpIsTakenOnlyWhereThePortOffersIt) {
    CFlowData& flow = Open();
    ASSERT_TRUE(c().isVisible(IDC_IP_SRC_DHCP));
    traffic.boxes[size_t(VariableBox::SourceIp)] = true;
    c().userClick(IDC_IP_SRC_DHCP);
    EXPECT_EQ(flow.GetFlowRecord()->sourceByDhcp, 1);
    EXPECT_EQ(LastBox(), CIp::kDhcpCycled);
    EXPECT_FALSE(traffic.boxes[size_t(VariableBox::SourceIp)]);
    Object().m_dhcpState = 1;
    Page().LoadFromFlow(flow);
    EXPECT_EQ(c().text(IDC_IP_SRC_DHCP), "DHCP (Unresolved)");
    // A port without DHCP refuses: the box clears again.
    Object().GetSetup().Ports().entries[1]->SetCardType(kWanModel);
    c().userClick(IDC_IP_DST_DHCP);
    EXPECT_EQ(c().check(IDC_IP_DST_DHCP), 0);
    EXPECT_EQ(flow.GetFlowRecord()->destinationByDhcp, 0);
}

TEST_F(IpPage, BroadcastAndNetworkAddressesAreRefused) {
    CFlowData& flow = Open();
    struct Case {
        Ipv4Address address;
        bool source;
        const char* notice; // null: accepted
    };
    const Case cases[] = {
        {{10, 1, 1, 255}, true, CIp::kSourceSpecial},
        {{10, 1, 1, 0}, true, CIp::kSourceSpecial},
        {{10, 1, 1, 7}, true, nullptr},
        {{10, 1, 2, 0}, false, CIp::kDestinationSpecial},
    };
    for (const Case& k : cases) {
        host.boxes.clear();
        SetAddresses(flow, {10, 1, 1, 7}, {10, 1, 2, 9});
        Page().LoadFromFlow(flow);
        c().setIpAddress(k.source ? IDC_IP_SRC_ADDR : IDC_IP_DST_ADDR, k.address);
        EXPECT_EQ(Page().SaveToFlow(flow), k.notice == nullptr ? 1 : 0) << int(k.address[3]);
        EXPECT_EQ(Boxes(), k.notice == nullptr ? std::vector<std::string>{}
                                               : std::vector<std::string>{k.notice});
        if (k.notice != nullptr) {
            EXPECT_EQ(c().focus(), k.source ? IDC_IP_SRC_ADDR : IDC_IP_DST_ADDR);
        }
    }
    EXPECT_EQ(flow.GetIPv4Header().source[3], 7);
}

TEST_F(IpPage, TheWidestNetworkDecides) {
    auto& port = *Object().GetSetup().Ports().entries[0];
    port.ipv4Networks.Clear();
    AddNetwork(0, {10, 1, 0, 0}, {255, 255, 0, 0});
    AddNetwork(0, {10, 0, 0, 0}, {255, 0, 0, 0});
    EXPECT_TRUE(Page().CheckSubnet({10, 1, 255, 255}, port, 1));
    EXPECT_FALSE(Page().CheckSubnet({10, 255, 255, 255}, port, 1));
}

TEST_F(IpPage, AnAddressOutsideEveryNetworkIsMovedIntoThePickedOne) {
    CFlowData& flow = Open();
    Object().GetSetup().Ports().entries[0]->ipv4Networks.Clear();
    AddNetwork(0, {172, 16, 0, 0}, {255, 255, 255, 0});
    AddNetwork(0, {192, 168, 5, 0}, {255, 255, 255, 0});
    std::vector<std::string> offered;
    dialogs.then([&offered](tbxui::Dialog& d) {
        EXPECT_EQ(d.title(), "Subnet Error");
        tbxui::ControlSet& dc = d.controls();
        for (int32_t k = 0; k < dc.itemCount(CRestrictIp::IDC_RESTRICT_LIST); ++k) {
            offered.push_back(dc.itemText(CRestrictIp::IDC_RESTRICT_LIST, k));
        }
        EXPECT_EQ(dc.selection(CRestrictIp::IDC_RESTRICT_LIST), 0);
        dc.userSelect(CRestrictIp::IDC_RESTRICT_LIST, 1);
        dc.userClick(tbxui::IDOK);
    });
    c().setIpAddress(IDC_IP_SRC_ADDR, {10, 1, 1, 7});
    EXPECT_EQ(Page().SaveToFlow(flow), 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"172.16.0.0", "192.168.5.0"}));
    EXPECT_EQ(Address(IDC_IP_SRC_ADDR), (Ipv4Address{192, 168, 5, 7}));
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.GetIPv4Header().source[0], 192);
    // Closed without OK: the address stays and is still refused.
    dialogs.then([](tbxui::Dialog& d) { d.pressCancel(); });
    c().setIpAddress(IDC_IP_SRC_ADDR, {10, 1, 1, 7});
    EXPECT_EQ(Page().SaveToFlow(flow), 0);
    EXPECT_EQ(Address(IDC_IP_SRC_ADDR), (Ipv4Address{10, 1, 1, 7}));
}

TEST_F(IpPage, WanAndAtmPortsTakeAnAddressOutsideTheirNetworks) {
    for (const int32_t model : {kWanModel, kAtmModel}) {
        auto& port = *Object().GetSetup().Ports().entries[1];
        port.SetCardType(model);
        EXPECT_TRUE(Page().CheckSubnet({172, 16, 1, 7}, port, 0)) << model;
    }
    EXPECT_EQ(dialogs.titlesShown.size(), 0u);
}

TEST_F(IpPage, AnIPv6FlowEditsItsAddressTextsAndHeaderFields) {
    CFlowData& flow = NewFlow(kFlowIPv6, 0, 1, 1);
    const uint8_t src[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    flow.SetIPv6Address(1, src, 16);
    flow.SetIPv6Address(0, src, 16);
    selection.flow = nullptr;
    Show(PageKind::Ip, Page());
    selection.flow = &flow;
    Page().LoadFromFlow(flow);
    EXPECT_EQ(c().text(IDC_IP_SRC_V6), "2001:0DB8:0000:0000:0000:0000:0000:0007");
    EXPECT_TRUE(c().isVisible(IDC_IP_CLASS));
    EXPECT_FALSE(c().isVisible(IDC_IP_TTL));
    EXPECT_FALSE(c().isVisible(IDC_IP_SRC_ADDR));
    c().userType(IDC_IP_DST_V6, "2001:db8::9");
    c().userType(IDC_IP_DST_V6, "2001:db8::9g"); // can no longer become an address
    EXPECT_EQ(c().text(IDC_IP_DST_V6), "2001:db8::9");
    c().userType(IDC_IP_CLASS, "300");
    EXPECT_EQ(c().text(IDC_IP_CLASS), "30");
    c().userType(IDC_IP_FLOW_LABEL, "1048575");
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.IPv6Destination()[15], 9);
    EXPECT_EQ(flow.IPv6Destination()[1], 0x01);
    EXPECT_EQ(flow.IPv6FullHead()->trafficClass, 30);
    EXPECT_EQ(flow.IPv6FullHead()->flowLabel, 0xFFFFFu);
    c().setText(IDC_IP_DST_V6, "2001:db8:");
    EXPECT_EQ(Page().SaveToFlow(flow), 0);
    EXPECT_FALSE(host.boxes.empty());
}

} // namespace
} // namespace wickmere_test
