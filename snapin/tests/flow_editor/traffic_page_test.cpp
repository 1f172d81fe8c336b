// The Traffic page driven through its controls, in the sheet that builds it, over a snap-in
// object with ports of the test's own.
#include "flow_editor/flow_sheet.h"
#include "flow_editor/traffic_page.h"
#include "flows/flow_data.h"
#include "networks/multicast_group.h"
#include "ports/port_data.h"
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

class SheetHost : public IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return selected; }
    bool IsVoiceEdition() const override { return voice; }
    int32_t SaveSelectedFlow() override {
        ++saves;
        return selected != nullptr && sheet != nullptr ? sheet->SaveFlow(*selected) : 1;
    }
    void SetVlanRefreshPending() override { vlanRefresh = true; }
    void UpdateFlowIcon(int32_t /*item*/) override { ++icons; }
    CFlowData* selected = nullptr;
    CFlowSheet* sheet = nullptr;
    bool voice = false;
    bool vlanRefresh = false;
    int32_t saves = 0;
    int32_t icons = 0;
};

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
        const auto n = uint8_t(Object().m_portEntries.size());
        CPortData& port = AddPort({model, 1, 1, n + 1, {10, 0, n, 2}});
        port.SetCardType(model);
        vantas_.back()->nController = kNamedController; // "Lab 2-1" and on
        std::strcpy(vantas_.back()->szLinkName, "Lab");
        if (tagging) {
            FlowIPv4NetworkEntry entry = port.ipv4Networks[0];
            entry.vlanListPresent = 1;
            port.ipv4Networks.Erase(0);
            port.ipv4Networks.Append(entry, {100});
        }
        port.engine.ipv6Enable = ipv6 ? 1 : 0;
        Object().m_portState.push_back(1);
        return port;
    }
    CFlowData& Flow(int32_t type, int32_t tx = 0, int32_t rx = 1) {
        Object().m_flows.flows.push_back(std::make_unique<CFlowData>("F1", type, tx, rx));
        return *Object().m_flows.flows.back();
    }
    CTraffic& Open(CFlowData& flow) {
        host_.selected = &flow;
        sheet_ = std::make_unique<CFlowSheet>(host_, Object());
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

TEST_F(TrafficPage, InactiveAndListeningPortsAreNotListed) {
    for (int32_t n = 0; n < 4; ++n) {
        Port(42);
    }
    Object().m_portState = {1, 0, 2, 1};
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
    Object().m_params.allowJumboFrame = 1;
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

TEST_F(TrafficPage, AMulticastFlowTakesUdpAndTheFirstGroup) {
    Port(42, false, true);
    Port(42, false, true);
    for (const char* address : {"224.0.0.5", "224.0.0.6"}) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(address);
        Object().m_multicastGroups.push_back(std::move(group));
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

} // namespace
