// The "Ethernet II" tab: MAC texts and steps between the page and the record, the typing rule
// of the MAC edits, the enable rules from the Traffic page and the MAC that follows a port.
#include "core/port_data.h"
#include "flow_editor/ethernet_page.h"
#include "header_pages_fixture.h"

#include <array>
#include <cstring>
#include <memory>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::flow_editor::CEthernet;

constexpr int32_t kEthernetModel = 40;
constexpr int32_t kPosModel = 41;
constexpr int32_t kAtmModel = 59;

class EthernetPage : public HeaderPagesTest {
protected:
    void SetUp() override {
        HeaderPagesTest::SetUp();
        page_ = std::make_unique<CEthernet>(Object().Context());
        AddPort({kEthernetModel, 0, 1, 0, {10, 1, 1, 1}});
        AddPort({kEthernetModel, 0, 1, 1, {10, 1, 2, 1}});
        for (uint8_t p = 0; p < 2; ++p) {
            const uint8_t mac[6] = {0, 0x10, 0x20, 0x30, 0x40, uint8_t(0x50 + p)};
            std::memcpy(Object().GetSetup().Ports().entries[p]->engine.medium.ethernet.macAddress,
                        mac, 6);
        }
    }
    tbxui::ControlSet& c() { return Page().controls(); }
    std::string Mac(tbxui::ControlId id) {
        return tbxui::maskValue(c().text(id), CEthernet::kMacMask);
    }
    CFlowData& Open(int32_t type) {
        CFlowData& flow = NewFlow(type);
        Show(PageKind::Ethernet, Page());
        Page().LoadFromFlow(flow);
        return flow;
    }
    int32_t& Field(CFlowData& flow, VariableBox box) {
        return flow.GetFlowRecord()->variableSteps[kVariableModeWord.at(size_t(box))];
    }

    CEthernet& Page() { return *page_; }
    std::unique_ptr<CEthernet> page_;
};

TEST_F(EthernetPage, LoadsAndStoresTheMacsAndTheirStepsWithOffsets) {
    CFlowData& flow = NewFlow(1003);
    const wickmere::MacView mac = flow.GetMacHeader();
    const uint8_t dst[6] = {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03};
    std::memcpy(mac.destination, dst, 6);
    Field(flow, VariableBox::SourceMac) = 0x01000007;
    Show(PageKind::Ethernet, Page());
    host.modifiedCalls.clear();
    Page().LoadFromFlow(flow);
    EXPECT_TRUE(host.modifiedCalls.empty()); // a load leaves the document as it was
    EXPECT_EQ(c().text(IDC_ETH_DST_MAC), "AA-BB-CC-01-02-03");
    EXPECT_EQ(c().text(IDC_ETH_SRC_STEP), "7");
    EXPECT_EQ(c().selection(IDC_ETH_SRC_OFFSET), 1);
    c().setText(IDC_ETH_DST_STEP, "5");
    c().setSelection(IDC_ETH_DST_OFFSET, 2);
    c().setText(IDC_ETH_SRC_MAC, "00-11-22-33-44-FF");
    traffic.boxes[size_t(VariableBox::DestinationMac)] = true; // the address varies
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(Field(flow, VariableBox::DestinationMac), 0x02000005);
    // The source's box is off: its step is not stored, or its mode would read back on.
    EXPECT_EQ(Field(flow, VariableBox::SourceMac), 0);
    EXPECT_EQ(mac.source[5], 0xFF);
    EXPECT_EQ(mac.source[1], 0x11);
    c().setText(IDC_ETH_DST_STEP, "16777216");
    EXPECT_EQ(Page().SaveToFlow(flow), 0);
    EXPECT_EQ(Field(flow, VariableBox::DestinationMac), 0x02000005);
}

TEST_F(EthernetPage, TypedCharactersOutsideTheHexDigitsBecomeZero) {
    Open(1003);
    host.modifiedCalls.clear();
    c().userType(IDC_ETH_SRC_MAC, "0a-1b-2C-3D-4E-5F");
    EXPECT_EQ(Mac(IDC_ETH_SRC_MAC), "00102C3D4E5F");
    EXPECT_FALSE(host.modifiedCalls.empty());
}

TEST_F(EthernetPage, APosFlowShowsNoMacsAndItsStoreLeavesTheRecord) {
    Object().GetSetup().Ports().entries[0]->SetCardType(kPosModel);
    CFlowData& flow = Open(2002);
    EXPECT_EQ(Mac(IDC_ETH_SRC_MAC), CEthernet::kZeroMac);
    EXPECT_EQ(Mac(IDC_ETH_DST_MAC), CEthernet::kZeroMac);
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_MAC));
    const auto bytes = [&flow] {
        std::array<uint8_t, sizeof(FlowFlowRecord)> copy{};
        std::memcpy(copy.data(), flow.GetFlowRecord(), copy.size());
        return copy;
    };
    const auto before = bytes();
    c().setText(IDC_ETH_SRC_MAC, "11-22-33-44-55-66");
    c().setText(IDC_ETH_SRC_STEP, "9");
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(bytes(), before);
}

TEST_F(EthernetPage, AnAtmFlowOnABridgedCircuitKeepsItsMacs) {
    Object().GetSetup().Ports().entries[0]->SetCardType(kAtmModel);
    CFlowData& flow = NewFlow(4001);
    std::memset(flow.GetMacHeader().source, 0x22, 6);
    traffic.bridged = true;
    Show(PageKind::Ethernet, Page());
    Page().LoadFromFlow(flow);
    EXPECT_TRUE(c().isEnabled(IDC_ETH_SRC_MAC));
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.GetMacHeader().source[3], 0x22);
    traffic.bridged = false;
    Page().EnableControls();
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_MAC));
}

TEST_F(EthernetPage, StepsFollowTheTrafficPagesBoxes) {
    CFlowData& flow = Open(1003);
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_STEP));
    traffic.boxes[size_t(VariableBox::DestinationMac)] = true;
    c().setText(IDC_ETH_DST_STEP, "0");
    Page().EnableControls();
    EXPECT_TRUE(c().isEnabled(IDC_ETH_DST_STEP));
    EXPECT_TRUE(c().isEnabled(IDC_ETH_DST_BYTES));
    EXPECT_EQ(c().text(IDC_ETH_DST_STEP), "1");
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_STEP));
    // Cyclic: both steps 1 and disabled.
    traffic.boxes[size_t(VariableBox::SourceMac)] = true;
    traffic.cyclic = true;
    c().setText(IDC_ETH_SRC_STEP, "4");
    Page().EnableControls();
    EXPECT_EQ(c().text(IDC_ETH_SRC_STEP), "1");
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_STEP));
    EXPECT_FALSE(c().isEnabled(IDC_ETH_DST_STEP));
    // MPLS on a card that keeps no MAC steps.
    traffic.cyclic = false;
    traffic.mpls = true;
    Page().EnableControls();
    EXPECT_FALSE(c().isEnabled(IDC_ETH_SRC_STEP));
    (void)flow;
}

TEST_F(EthernetPage, ASourceMacThatShowedTheOldPortFollowsTheNewOne) {
    Open(1003);
    const std::string first =
        Object().FormatPortMac(*Object().GetSetup().Ports().entries[0], 0, false);
    const std::string second =
        Object().FormatPortMac(*Object().GetSetup().Ports().entries[1], 1, false);
    ASSERT_NE(first, second);
    c().setText(IDC_ETH_SRC_MAC, tbxui::maskShow(first, CEthernet::kMacMask, '_'));
    c().setText(IDC_ETH_DST_MAC, "00-00-00-00-00-AB");
    Page().FollowPortMac(0, Object().GetSetup().Ports().entries[0].get(), 0,
                         Object().GetSetup().Ports().entries[1].get(), 1);
    EXPECT_EQ(Mac(IDC_ETH_SRC_MAC), second);
    // A MAC the user changed stays.
    Page().FollowPortMac(1, Object().GetSetup().Ports().entries[0].get(), 0,
                         Object().GetSetup().Ports().entries[1].get(), 1);
    EXPECT_EQ(Mac(IDC_ETH_DST_MAC), "0000000000AB");
    // The old port an ATM port: its pseudo address is compared.
    Object().GetSetup().Ports().entries[0]->SetCardType(kAtmModel);
    c().setText(IDC_ETH_DST_MAC, "00-00-01-00-00-01");
    Page().FollowPortMac(1, Object().GetSetup().Ports().entries[0].get(), 0,
                         Object().GetSetup().Ports().entries[1].get(), 1);
    EXPECT_EQ(Mac(IDC_ETH_DST_MAC), second);
}

} // namespace
} // namespace wickmere_test
