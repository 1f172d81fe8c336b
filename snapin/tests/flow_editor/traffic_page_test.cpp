// The Traffic page driven through its controls, in the sheet that builds it, over a snap-in
// object with ports of the test's own.
#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/wan_port.h"
#include "flow_editor/ethernet_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/mpls_page.h"
#include "flow_editor/traffic_page.h"
#include "flow_editor/vlan_page.h"
#include "flow_sheet_host_double.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using wickmere_test::SheetHost;

constexpr int32_t kNamedController = 6;

class TrafficPage : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        tbxui::installPrompts(&prompts_);
        Attach();
    }
    void TearDown() override {
        sheet_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    void Attach() {
        ibenchkit::SNAPINPROPERTY p;
        p.pLoomhall = &loomhall_;
        p.pPorts = &hostPorts_;
        Object().Initialize(&p);
    }
    // A port whose first network may tag with VLAN id 100.
    CPortData& Port(int32_t model, bool tagging = false, bool ipv6 = false) {
        const auto n = uint8_t(Object().GetSetup().Ports().entries.size());
        CPortData& port = AddPort({model, 1, 1, n + 1, {10, 0, n, 2}});
        port.SetCardType(model);
        vantas_.back()->nController = kNamedController;  // "Lab 2-1" and on
        std::strcpy(vantas_.back()->szModelName, "Lab"); // the name leads with the card model text
        if (tagging) {
            FlowIPv4NetworkEntry entry = port.ipv4Networks[0];
            entry.vlanListPresent = 1;
            port.ipv4Networks.Erase(0);
            port.ipv4Networks.Append(entry, {100});
        }
        port.engine.ipv6Enable = ipv6 ? 1 : 0;
        Object().GetSetup().Ports().state.push_back(1);
        return port;
    }
    CFlowData& Flow(int32_t type, int32_t tx = 0, int32_t rx = 1) {
        Object().GetSetup().Flows().flows.push_back(
            std::make_unique<CFlowData>("F1", type, tx, rx));
        return *Object().GetSetup().Flows().flows.back();
    }
    CTraffic& Open(CFlowData& flow) {
        host_.selected = &flow;
        sheet_ = std::make_unique<CFlowSheet>(host_, Object().Context(), Object());
        host_.sheet = sheet_.get();
        return dynamic_cast<CTraffic&>(sheet_->Traffic());
    }
    tbxui::ControlSet& C() { return sheet_->Traffic().controls(); }
    void Type(tbxui::ControlId id, const std::string& text) {
        C().userFocus(id);
        C().userType(id, text);
    }
    void SelectText(tbxui::ControlId id, const std::string& text) {
        C().userSelect(id, C().findExact(id, text));
    }
    int32_t Store() { return sheet_->SaveFlow(*host_.selected); }
    std::string Selected(tbxui::ControlId id) {
        const int32_t s = C().selection(id);
        return s >= 0 ? C().itemText(id, s) : std::string();
    }

    SheetHost host_;
    wickmere_test::RecordingHost loomhall_;
    ibenchkit::VantaPortArray hostPorts_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<CFlowSheet> sheet_;
};

TEST_F(TrafficPage, TheSheetBuildsTheTrafficPageFirst) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    flow.SetIpProtocol(17);
    CTraffic& page = Open(flow);
    EXPECT_EQ(sheet_->PageIndex(PageKind::Traffic), sheet_->activePage());
    EXPECT_EQ(page.caption(), "Traffic");
    EXPECT_TRUE(page.realised());
    EXPECT_EQ(Selected(IDC_TR_IP_PROTOCOLS), "UDP");
    EXPECT_EQ(C().text(IDC_TR_PROTOCOL), "17");
    EXPECT_EQ(C().text(IDC_TR_FRAME_LENGTH), "128"); // 124 and the Ethernet CRC
}

TEST_F(TrafficPage, TheSheetBuildsTheHeaderPagesThatReadTheTrafficPage) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    CTraffic& page = Open(flow);
    for (const PageKind kind : {PageKind::Ethernet, PageKind::Vlan, PageKind::Ip}) {
        ASSERT_NE(sheet_->GetPage(kind), nullptr);
        EXPECT_GE(sheet_->PageIndex(kind), 0);
        EXPECT_EQ(TrafficOf(*sheet_->GetPage(kind)), static_cast<ITrafficView*>(&page));
    }
    ITrafficView& view = page;
    C().userClick(IDC_TR_SRC_IP);
    ASSERT_TRUE(view.IsVariableChecked(VariableBox::SourceIp));
    view.ClearVariable(VariableBox::SourceIp);
    EXPECT_EQ(C().check(IDC_TR_SRC_IP), 0);
    EXPECT_FALSE(page.IsSourceIpVariable());
    EXPECT_TRUE(view.HasSourcePort());
    EXPECT_FALSE(view.IsMulticastChosen());
    EXPECT_EQ(view.ChosenMulticastGroup(), "");
}

TEST_F(TrafficPage, InactiveAndListeningPortsAreNotListed) {
    for (int32_t n = 0; n < 4; ++n) {
        Port(42);
    }
    Object().GetSetup().Ports().state = {1, 0, 2, 1};
    Open(Flow(kFlowUdp, 0, 3));
    ASSERT_EQ(C().itemCount(IDC_TR_SRC_PORT), 2);
    EXPECT_EQ(C().itemData(IDC_TR_DST_PORT, 1), 3U);
    EXPECT_EQ(C().selection(IDC_TR_DST_PORT), 1);
}

TEST_F(TrafficPage, ATypedProtocolSelectsItsEntryOrNone) {
    Port(42);
    Port(42);
    Open(Flow(kFlowIp));
    Type(IDC_TR_PROTOCOL, "6");
    EXPECT_EQ(Selected(IDC_TR_IP_PROTOCOLS), "TCP");
    Type(IDC_TR_PROTOCOL, "99");
    EXPECT_EQ(C().text(IDC_TR_PROTOCOL), "0");
    EXPECT_EQ(Selected(IDC_TR_IP_PROTOCOLS), "NONE");
}

TEST_F(TrafficPage, UdpOnATaggingNetworkKeepsTheVlanIdAndAddresses) {
    Port(42, true);
    Port(42, true);
    CFlowData& flow = Flow(kFlowVlanIp);
    flow.txVlanId = 100;
    flow.rxVlanId = 100;
    const uint8_t source[4] = {10, 0, 0, 9};
    std::memcpy(flow.GetIPv4Header().source, source, 4);
    Open(flow);
    SelectText(IDC_TR_IP_PROTOCOLS, "UDP");
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowType(), kFlowVlanUdp);
    EXPECT_EQ(flow.txVlanId, 100);
    EXPECT_EQ(0, std::memcmp(flow.GetIPv4Header().source, source, 4));
}

TEST_F(TrafficPage, IPv6FlowSwitchesTheTypeBothWays) {
    Port(42, false, true);
    Port(42, false, true);
    CFlowData& flow = Flow(kFlowTcp);
    Open(flow);
    ASSERT_TRUE(C().isEnabled(IDC_TR_IPV6));
    C().userClick(IDC_TR_IPV6);
    EXPECT_EQ(flow.GetFlowType(), kFlowIPv6);
    EXPECT_TRUE(flow.IPv6HasTcp());
    EXPECT_EQ(host_.icons, 1);
    EXPECT_FALSE(C().isEnabled(IDC_TR_MPLS));
    C().userClick(IDC_TR_IPV6);
    EXPECT_EQ(flow.GetFlowType(), kFlowTcp);
}

TEST_F(TrafficPage, EnableMplsAndTheMplsListChooseTheMplsTypes) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    ASSERT_TRUE(C().isEnabled(IDC_TR_MPLS));
    C().userClick(IDC_TR_MPLS);
    EXPECT_EQ(flow.GetFlowType(), kFlowMplsIp);
    EXPECT_TRUE(C().isVisible(IDC_TR_MPLS_PROTOCOLS));
    EXPECT_FALSE(C().isVisible(IDC_TR_IP_PROTOCOLS));
    SelectText(IDC_TR_MPLS_PROTOCOLS, "UDP");
    EXPECT_EQ(flow.GetFlowType(), kFlowMplsUdp);
    C().userClick(IDC_TR_MPLS);
    EXPECT_EQ(flow.GetFlowType(), kFlowUdp);
    EXPECT_TRUE(C().isVisible(IDC_TR_IP_PROTOCOLS));
}

TEST_F(TrafficPage, AFrameLengthAboveTheCardsLargestIsResetAndRefusesTheStore) {
    Port(42, true);
    Port(42, true);
    CFlowData& flow = Flow(kFlowVlanUdp);
    flow.txVlanId = 100;
    Open(flow);
    Type(IDC_TR_FRAME_LENGTH, "1522");
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 1518);
    Type(IDC_TR_FRAME_LENGTH, "1523");
    EXPECT_EQ(C().text(IDC_TR_FRAME_LENGTH), "1522"); // clamped while typing
    Object().GetSetup().Parameters().test.allowJumboFrame = 1;
    Type(IDC_TR_FRAME_LENGTH, "16388");
    EXPECT_EQ(Store(), 1);
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(TrafficPage, TheStoreResetsALengthBelowTheSmallestWithThePlatformBox) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    Type(IDC_TR_FRAME_LENGTH, "20");
    prompts_.answer(tbxui::IDOK);
    EXPECT_EQ(Store(), 0);
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_NE(prompts_.asked[0].text.find("Frame size value of 20 bytes is less than"),
              std::string::npos);
    const int32_t smallest = std::stoi(C().text(IDC_TR_FRAME_LENGTH));
    EXPECT_GT(smallest, 20);
    EXPECT_EQ(Store(), 1); // the reset length passes
    // A length of 4 is stored as it is, shown red.
    Type(IDC_TR_FRAME_LENGTH, "4");
    EXPECT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 0);
    EXPECT_EQ(C().state(IDC_TR_FRAME_LENGTH).background, (tbxui::Rgb{255, 0, 0}));
}

TEST_F(TrafficPage, ANonNumericVariableCountFailsTheStore) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_TR_SRC_IP);
    ASSERT_TRUE(C().isEnabled(IDC_TR_VARIABLE_COUNT));
    C().setText(IDC_TR_VARIABLE_COUNT, "many");
    prompts_.answer(tbxui::IDOK);
    EXPECT_EQ(Store(), 0);
    EXPECT_EQ(prompts_.asked.size(), 1U);
}

TEST_F(TrafficPage, StutterCountsFollowTheirBounds) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowUdp);
    Open(flow);
    C().userClick(IDC_TR_SRC_IP);
    C().userClick(IDC_TR_CYCLIC);
    ASSERT_TRUE(C().isEnabled(IDC_TR_SRC_STUTTER));
    Type(IDC_TR_SRC_STUTTER, "5000");
    EXPECT_EQ(C().text(IDC_TR_SRC_STUTTER), "4095");
    Type(IDC_TR_SRC_STUTTER, "");
    C().userFocus(IDC_TR_FRAME_LENGTH);
    EXPECT_EQ(C().text(IDC_TR_SRC_STUTTER), "1");
    ASSERT_FALSE(loomhall_.boxes.empty());
    EXPECT_EQ(loomhall_.boxes.back().first, "Minimum \"SRC stutter count\" is 1.");
}

TEST_F(TrafficPage, RtpVoiceFlowMakesAVoiceFlowOfTheVoiceLength) {
    object_ = MakeObject("Parlan");
    Attach();
    CPortData& tx = Port(40);
    Port(40);
    tx.engine.medium.ethernet.codecType = 1; // G.711
    CFlowData& flow = Flow(kFlowUdp);
    host_.voice = true;
    Open(flow);
    ASSERT_TRUE(C().isVisible(IDC_TR_RTP_VOICE));
    ASSERT_TRUE(C().isEnabled(IDC_TR_RTP_VOICE));
    C().userClick(IDC_TR_RTP_VOICE);
    EXPECT_EQ(flow.GetFlowType(), kFlowRtp);
    EXPECT_EQ(C().text(IDC_TR_FRAME_LENGTH), "218");
    EXPECT_FALSE(C().isEnabled(IDC_TR_FRAME_LENGTH));
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 214);
    EXPECT_EQ(*flow.GetUdpHeader().source, kRtpPort);
    EXPECT_EQ(*flow.GetUdpHeader().destination, kRtpPort);
    EXPECT_EQ(flow.extraValue1, 1);
}

TEST_F(TrafficPage, TheVoiceEditionOffersRtpVoiceOnlyOnVoiceCards) {
    object_ = MakeObject("Parlan");
    Attach();
    Port(42);
    Port(42);
    host_.voice = true;
    Open(Flow(kFlowUdp)).LoadFromFlow(*host_.selected);
    EXPECT_TRUE(C().isVisible(IDC_TR_RTP_VOICE));
    EXPECT_FALSE(C().isEnabled(IDC_TR_RTP_VOICE));
}

TEST_F(TrafficPage, AMulticastFlowTakesUdpAndTheFirstGroup) {
    Port(42, false, true);
    Port(42, false, true);
    for (const char* address : {"224.0.0.5", "224.0.0.6"}) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(address);
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
    }
    CFlowData& flow = Flow(kFlowTcp);
    Open(flow);
    C().userClick(IDC_TR_MULTICAST);
    EXPECT_EQ(Selected(IDC_TR_IP_PROTOCOLS), "UDP");
    EXPECT_EQ(Selected(IDC_TR_MC_GROUP), "224.0.0.5");
    EXPECT_FALSE(C().isEnabled(IDC_TR_IPV6));
    EXPECT_FALSE(C().isVisible(IDC_TR_DST_PORT));
    ASSERT_EQ(Store(), 1);
    EXPECT_TRUE(flow.IsMulticast());
    EXPECT_EQ(flow.GetFlowType(), kFlowUdp);
}

TEST_F(TrafficPage, AFlowWithoutAddressesTakesItsPortsOnATypeChange) {
    Port(42);
    Port(42);
    CFlowData& flow = Flow(kFlowCustomFrame);
    flow.offsetDestination = 1; // a range of hosts on the receive side, three on
    flow.addressOffset = 3;
    CTraffic& page = Open(flow);
    ASSERT_TRUE(page.ChangeFlowType(&flow, kFlowIp));
    ASSERT_EQ(flow.GetFlowType(), kFlowIp);
    const uint8_t source[4] = {10, 0, 0, 2};
    const uint8_t destination[4] = {10, 0, 1, 5};
    EXPECT_EQ(0, std::memcmp(flow.GetIPv4Header().source, source, 4));
    EXPECT_EQ(0, std::memcmp(flow.GetIPv4Header().destination, destination, 4));
    // A flow that has addresses keeps them.
    const uint8_t own[4] = {192, 168, 7, 7};
    std::memcpy(flow.GetIPv4Header().source, own, 4);
    ASSERT_TRUE(page.ChangeFlowType(&flow, kFlowUdp));
    EXPECT_EQ(0, std::memcmp(flow.GetIPv4Header().source, own, 4));
}

// Untagging a UDP flow on the VLAN tab makes it a plain UDP flow with the ports it had.
TEST_F(TrafficPage, AFlowUntaggedOnTheVlanTabKeepsItsUdpPorts) {
    Port(42, true);
    Port(42, true);
    CFlowData& flow = Flow(kFlowVlanUdp);
    flow.SetIpProtocol(17);
    flow.txVlanId = flow.rxVlanId = 100;
    *flow.GetUdpHeader().source = 1234;
    *flow.GetUdpHeader().destination = 5678;
    Open(flow);
    ASSERT_TRUE(sheet_->setActivePage(sheet_->PageIndex(PageKind::Vlan)));
    tbxui::ControlSet& vlan = sheet_->GetPage(PageKind::Vlan)->controls();
    vlan.userSelect(IDC_VLAN_TX, vlan.findExact(IDC_VLAN_TX, "4096"));
    ASSERT_EQ(flow.GetFlowType(), kFlowUdp);
    EXPECT_EQ(*flow.GetUdpHeader().source, 1234);
    EXPECT_EQ(*flow.GetUdpHeader().destination, 5678);
}

TEST_F(TrafficPage, AnIPv6FlowRefusesGreAndGoesBackToItsChainsProtocol) {
    Port(42, false, true);
    Port(42, false, true);
    CFlowData& flow = Flow(kFlowTcp);
    Open(flow);
    C().userClick(IDC_TR_IPV6);
    ASSERT_EQ(flow.GetFlowType(), kFlowIPv6);
    SelectText(IDC_TR_IP_PROTOCOLS, "GRE");
    ASSERT_FALSE(loomhall_.boxes.empty());
    EXPECT_EQ(loomhall_.boxes.back().first, CTraffic::kIPv6Protocol);
    EXPECT_EQ(C().text(IDC_TR_PROTOCOL), "6");
    EXPECT_EQ(Selected(IDC_TR_IP_PROTOCOLS), "TCP");
    const size_t boxes = loomhall_.boxes.size();
    SelectText(IDC_TR_IP_PROTOCOLS, "UDP");
    EXPECT_EQ(loomhall_.boxes.size(), boxes);
    EXPECT_EQ(C().text(IDC_TR_PROTOCOL), "17");
}

TEST_F(TrafficPage, WanAndAtmPortsRetitleAndFillTheirSidesLists) {
    constexpr int32_t kWanCard = 34;
    CPortData& wan = Port(kWanCard);
    wan.engine.portType = kFlowPortWan;
    Port(42);
    auto line = std::make_unique<CWANPort>("WAN", 1, 1, 1, kWanCard);
    Object().GetSetup().Ports().wan.push_back(std::move(line));
    Open(Flow(kFlowWanIp, 0, 1));
    EXPECT_EQ(C().text(IDC_TR_SRC_CHANNEL_HEAD), "Channel");
    EXPECT_EQ(C().text(IDC_TR_SRC_PVC_HEAD), "PVC/PPP");
    EXPECT_TRUE(C().isEnabled(IDC_TR_SRC_CHANNEL));
    EXPECT_EQ(Selected(IDC_TR_SRC_CHANNEL),
              Object().GetSetup().Ports().wan[0]->GetChannel(0)->name);
    EXPECT_FALSE(C().isEnabled(IDC_TR_DST_CHANNEL)); // an Ethernet side has no lines
}

TEST_F(TrafficPage, AnUnsetAtmCircuitTakesThePortsFirstWithItsVpisAscending) {
    constexpr int32_t kAtmCard = 60;
    for (int32_t p = 0; p < 2; ++p) {
        Port(kAtmCard).engine.portType = kFlowPortAtm;
        auto atm = std::make_unique<CATMPort>("ATM", 1, 1, p + 1, kAtmCard);
        for (const auto& [vpi, vci] : {std::pair{5, 40}, std::pair{2, 33}, std::pair{5, 35}}) {
            auto vc = std::make_unique<AtmVcRecord>();
            CATMPort::InitVc(*vc);
            vc->entry.vpi = uint16_t(vpi);
            vc->entry.vci = uint16_t(vci);
            atm->AssignFreeVcAddress(*vc);
            int32_t status = 0;
            atm->AddVc(vc, &status);
        }
        Object().GetSetup().Ports().atm.push_back(std::move(atm));
    }
    CFlowData& flow = Flow(kFlowAtmUdp);
    Open(flow);
    EXPECT_EQ(C().text(IDC_TR_SRC_CHANNEL_HEAD), "VPI");
    EXPECT_EQ(C().text(IDC_TR_SRC_PVC_HEAD), "VCI");
    int32_t vpi = -1;
    int32_t vci = -1;
    Object().GetSetup().Ports().atm[0]->GetFirstVc(&vpi, &vci);
    ASSERT_GE(C().itemCount(IDC_TR_SRC_CHANNEL), 2);
    for (int32_t i = 1; i < C().itemCount(IDC_TR_SRC_CHANNEL); ++i) {
        EXPECT_LT(std::stoi(C().itemText(IDC_TR_SRC_CHANNEL, i - 1)),
                  std::stoi(C().itemText(IDC_TR_SRC_CHANNEL, i)));
    }
    EXPECT_EQ(Selected(IDC_TR_SRC_CHANNEL), std::to_string(vpi));
    EXPECT_EQ(Selected(IDC_TR_SRC_PVC), std::to_string(vci));
    int32_t flowVpi = -1;
    int32_t flowVci = -1;
    flow.GetAtmVc(&flowVpi, &flowVci, 1);
    EXPECT_EQ(flowVpi, vpi);
    EXPECT_EQ(flowVci, vci);
}

TEST_F(TrafficPage, ATypedSourceMacSurvivesATransmitPortChange) {
    for (int32_t n = 0; n < 3; ++n) {
        Port(42);
    }
    CFlowData& flow = Flow(kFlowUdp, 0, 2);
    flow.SetIpProtocol(17);
    const auto portMac = [this](int32_t n) {
        return Object().FormatPortMac(*Object().GetSetup().Ports().entries[size_t(n)], n, false);
    };
    const auto sourceMac = [&flow] {
        MacBytes mac{};
        std::memcpy(mac.data(), flow.GetMacHeader().source, 6);
        return FormatPortMac(mac, false, 0, false);
    };
    const auto setSourceMac = [&flow](const std::string& text) {
        for (size_t i = 0; i < 6; ++i) {
            flow.GetMacHeader().source[i] = uint8_t(std::stoul(text.substr(2 * i, 2), nullptr, 16));
        }
    };
    setSourceMac(portMac(0));
    Open(flow);
    C().userSelect(IDC_TR_SRC_PORT, 1);
    EXPECT_EQ(flow.txPort, 1);
    EXPECT_EQ(sourceMac(), portMac(1)); // the old port's MAC follows the port
    setSourceMac("0A0B0C0D0E0F");
    C().userSelect(IDC_TR_SRC_PORT, 0);
    EXPECT_EQ(flow.txPort, 0);
    EXPECT_EQ(sourceMac(), "0A0B0C0D0E0F"); // a typed one stays
}

// A flow's rate cells on the groups page follow its transmit port's card, so a port the user
// chooses tells the flows page; the port the flow already has tells nothing.
TEST_F(TrafficPage, ChoosingAnotherPortTellsTheFlowsPageThatTheFlowsPortsChanged) {
    for (int32_t n = 0; n < 3; ++n) {
        Port(42);
    }
    CFlowData& flow = Flow(kFlowUdp, 0, 2);
    Open(flow);
    EXPECT_EQ(host_.flowsChanged, 0);
    C().userSelect(IDC_TR_SRC_PORT, 1);
    EXPECT_EQ(host_.flowsChanged, 1);
    C().userSelect(IDC_TR_DST_PORT, 0);
    EXPECT_EQ(host_.flowsChanged, 2);
    C().userSelect(IDC_TR_DST_PORT, 0);
    EXPECT_EQ(host_.flowsChanged, 2);
}

// The pages of the sheet that keep their own copy of what a port change moves.
TEST_F(TrafficPage, AnEthernetPageOnScreenFollowsTheTransmitPortAndStoresItsMac) {
    for (int32_t n = 0; n < 3; ++n) {
        Port(42);
    }
    CFlowData& flow = Flow(kFlowUdp, 0, 2);
    flow.SetIpProtocol(17);
    const std::string first =
        Object().FormatPortMac(*Object().GetSetup().Ports().entries[0], 0, false);
    const std::string second =
        Object().FormatPortMac(*Object().GetSetup().Ports().entries[1], 1, false);
    const auto sourceMac = [&flow] {
        MacBytes mac{};
        std::memcpy(mac.data(), flow.GetMacHeader().source, mac.size());
        return FormatPortMac(mac, false, 0, false);
    };
    for (size_t i = 0; i < 6; ++i) {
        flow.GetMacHeader().source[i] = uint8_t(std::stoul(first.substr(2 * i, 2), nullptr, 16));
    }
    Open(flow);
    sheet_->realiseAll();
    auto& ethernet = dynamic_cast<CEthernet&>(*sheet_->GetPage(PageKind::Ethernet));
    ethernet.LoadFromFlow(flow);
    C().userSelect(IDC_TR_SRC_PORT, 1);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(sourceMac(), second);
    // A MAC typed on the Ethernet page stays through the next change and its store.
    ethernet.controls().setText(IDC_ETH_SRC_MAC, "0A-0B-0C-0D-0E-0F");
    C().userSelect(IDC_TR_SRC_PORT, 2);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(sourceMac(), "0A0B0C0D0E0F");
}

TEST_F(TrafficPage, TheMplsPageReloadsForTheNewTransmitPort) {
    constexpr int32_t kMplsCard = 47;
    Port(kMplsCard).GetEnginePort()->rsvpTeEnable = 1;
    Port(kMplsCard);
    Port(kMplsCard).GetEnginePort()->rsvpTeEnable = 0;
    CFlowData& flow = Flow(kFlowMplsUdp, 0, 1);
    flow.SetIpProtocol(17);
    flow.mplsFlag = 1;
    Open(flow);
    sheet_->realiseAll();
    auto& mpls = dynamic_cast<CMPLS&>(*sheet_->GetPage(PageKind::Mpls));
    mpls.LoadFromFlow(flow);
    ASSERT_EQ(mpls.Grid().value(1, CMPLSGrid::kColLabel), "Default LSP");
    // A port without RSVP-TE takes no dynamic label: the bound row turns static.
    C().userSelect(IDC_TR_SRC_PORT, 2);
    EXPECT_EQ(mpls.Grid().value(1, CMPLSGrid::kColLabel), "16");
    EXPECT_TRUE(mpls.Grid().style(1, CMPLSGrid::kColDynamic).isReadOnly());
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.labels[0].label, 16);
}

TEST_F(TrafficPage, AVariableIpAddressClearsTheIpPagesDhcpBeforeItsStore) {
    constexpr int32_t kDhcpCard = 40;
    Port(kDhcpCard);
    Port(kDhcpCard);
    CFlowData& flow = Flow(kFlowUdp);
    flow.SetIpProtocol(17);
    flow.GetFlowRecord()->sourceByDhcp = 1;
    Open(flow);
    sheet_->realiseAll();
    auto& ip = dynamic_cast<CIp&>(*sheet_->GetPage(PageKind::Ip));
    ip.LoadFromFlow(flow);
    ASSERT_EQ(ip.controls().check(IDC_IP_SRC_DHCP), 1);
    C().userClick(IDC_TR_SRC_IP);
    EXPECT_EQ(loomhall_.boxes.back().first, CTraffic::kDhcpCycled);
    EXPECT_EQ(ip.controls().check(IDC_IP_SRC_DHCP), 0);
    ASSERT_EQ(Store(), 1);
    EXPECT_EQ(flow.GetFlowRecord()->sourceByDhcp, 0);
    EXPECT_EQ(Object().m_dhcpInUse, 0);
}

TEST_F(TrafficPage, ListsShowTheRandomImixFrameAndOneTagMoreThanTheStack) {
    Port(42, true);
    Port(42, true);
    auto table = std::make_unique<ImixTable>(true);
    table->name = "Mix";
    table->steps[0]->frameSize = 512;
    table->steps[1]->frameSize = kRandomFrameSize;
    Object().GetSetup().Tables().imix.push_back(std::move(table));
    CFlowData& flow = Flow(kFlowVlanUdp);
    flow.txVlanId = 100;
    flow.SetIpProtocol(17);
    flow.imixFlag = 1;
    const VlanTag stack[2] = {{100, 0, 0, kDefaultVlanEtype}, {200, 0, 0, kDefaultVlanEtype}};
    flow.SetVlanStack(stack, 2, 0, false);
    Open(flow);
    EXPECT_EQ(C().itemText(IDC_TR_IMIX_FRAME, 1), "F2 (R)");
    EXPECT_EQ(flow.imixStep,
              Object().GetSetup().Tables().imix[0]->steps[0].get()); // the first frame
    EXPECT_EQ(flow.imixStep->useCounts.at(0), 1);
    ASSERT_EQ(C().itemCount(IDC_TR_TAG1_LIST), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(C().itemText(IDC_TR_TAG2_LIST, i), "Tag" + std::to_string(i + 1));
    }
    // Unchecking "IMIX flow" for the port's last flow takes its entry off the frame.
    C().userClick(IDC_TR_IMIX_FLOW);
    EXPECT_TRUE(Object().GetSetup().Tables().imix[0]->steps[0]->useCounts.empty());
    EXPECT_EQ(flow.imixFlag, 0);
    EXPECT_TRUE(C().isVisible(IDC_TR_FRAME_LENGTH));
}

TEST_F(TrafficPage, RtpVoiceFlowOnAVlanFlowWithG7231GivesItsShortFrame) {
    object_ = MakeObject("Parlan");
    Attach();
    constexpr int32_t kG7231 = 3;
    Port(40, true).engine.medium.ethernet.codecType = kG7231;
    Port(40, true);
    CFlowData& flow = Flow(kFlowVlanUdp);
    flow.txVlanId = 100;
    flow.rxVlanId = 100;
    flow.SetIpProtocol(17);
    host_.voice = true;
    Open(flow);
    C().userClick(IDC_TR_RTP_VOICE);
    EXPECT_EQ(flow.GetFlowType(), kFlowVlanRtp);
    EXPECT_EQ(C().text(IDC_TR_FRAME_LENGTH), "82");
    EXPECT_FALSE(C().isEnabled(IDC_TR_FRAME_LENGTH));
    C().userClick(IDC_TR_RTP_VOICE);
    EXPECT_EQ(flow.GetFlowType(), kFlowVlanUdp);
    EXPECT_EQ(C().text(IDC_TR_FRAME_LENGTH), "128");
    EXPECT_TRUE(C().isEnabled(IDC_TR_FRAME_LENGTH));
}

} // namespace
