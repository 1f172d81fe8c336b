// The "VLAN" tab: the id lists from the flow's networks, the type that follows the transmit
// tag, the stacked ids text, untaggable ICMP flows, the stacking rules and the stack editor.
#include "core/port_data.h"
#include "flow_editor/vlan_page.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "header_pages_fixture.h"

#include "ui/core/dialog.h"

#include <memory>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::VlanTag;
using wickmere::flow_editor::CVlan;
using wickmere::flow_editor::VlanStackDlg;
using wickmere::flow_editor::VlanStackGrid;

constexpr int32_t kStackingModel = 66;
constexpr int32_t kIcmpUntaggedModel = 68;

class VlanPage : public HeaderPagesTest {
protected:
    void SetUp() override {
        HeaderPagesTest::SetUp();
        page_ = std::make_unique<CVlan>(Object().Context());
        page_->SetDialogRunner(&dialogs);
        AddPort({kStackingModel, 0, 1, 0, {10, 1, 1, 1}});
        AddPort({kStackingModel, 0, 1, 1, {10, 1, 2, 1}});
        for (auto& port : Object().GetSetup().Ports().entries) {
            port->ipv4Networks.SetVlanIds(0, {10, 20});
            port->ipv4Networks[0].vlanListPresent = 1;
        }
    }
    CFlowData& Open(int32_t type, int32_t txVlan = 4096) {
        CFlowData& flow = NewFlow(type);
        flow.txVlanId = txVlan;
        Show(PageKind::Vlan, Page());
        return flow;
    }
    std::vector<std::string> Items(tbxui::ControlId id) {
        std::vector<std::string> items;
        items.reserve(size_t(c().itemCount(id)));
        for (int32_t k = 0; k < c().itemCount(id); ++k) {
            items.push_back(c().itemText(id, k));
        }
        return items;
    }
    std::string Chosen(tbxui::ControlId id) {
        return c().selection(id) < 0 ? "" : c().itemText(id, c().selection(id));
    }
    tbxui::ControlSet& c() { return Page().controls(); }
    CVlan& Page() { return *page_; }

    tbxui::MemoryDialogRunner dialogs;
    std::unique_ptr<CVlan> page_;
};

TEST_F(VlanPage, OffersTheIdsOfTheFlowsNetwork) {
    Open(1003);
    EXPECT_EQ(Items(IDC_VLAN_TX), (std::vector<std::string>{"10", "20", "4096"}));
    EXPECT_EQ(Chosen(IDC_VLAN_TX), "4096");
    EXPECT_FALSE(c().isEnabled(IDC_VLAN_PRIORITY));
    Object().GetSetup().Ports().entries[0]->ipv4Networks[0].vlanListPresent = 0;
    CFlowData& flow = *selection.flow;
    Page().FillVlanLists(flow);
    EXPECT_EQ(Items(IDC_VLAN_TX), (std::vector<std::string>{"4096"}));
    flow.txAddressIndex = 3; // beyond the port's networks
    Page().FillVlanLists(flow);
    EXPECT_TRUE(Items(IDC_VLAN_TX).empty());
}

TEST_F(VlanPage, ShownAgainItRefillsItsListsOnlyWhileTheFlowsPageAsks) {
    Open(1003);
    Object().GetSetup().Ports().entries[0]->ipv4Networks.SetVlanIds(0, {30});
    const int32_t vlan = sheet->PageIndex(PageKind::Vlan);
    const int32_t first = sheet->PageIndex(PageKind::Traffic);
    ASSERT_TRUE(sheet->setActivePage(vlan));
    EXPECT_EQ(Items(IDC_VLAN_TX), (std::vector<std::string>{"10", "20", "4096"}));
    ASSERT_TRUE(sheet->setActivePage(first));
    selection.vlanPending = true;
    ASSERT_TRUE(sheet->setActivePage(vlan));
    EXPECT_EQ(Items(IDC_VLAN_TX), (std::vector<std::string>{"30", "4096"}));
    EXPECT_EQ(Chosen(IDC_VLAN_TX), "4096");
    EXPECT_TRUE(c().isEnabled(IDC_VLAN_TX));
}

TEST_F(VlanPage, TheTransmitTagMovesAnIPv4FlowBetweenItsTypes) {
    CFlowData& flow = Open(1003);
    c().userSelect(IDC_VLAN_TX, 1); // 20
    EXPECT_EQ(flow.txVlanId, 20);
    EXPECT_EQ(flow.GetFlowType(), 1006);
    EXPECT_TRUE(c().isEnabled(IDC_VLAN_PRIORITY));
    EXPECT_EQ(Object().m_changes.flowRatesStale, 1);
    c().userSelect(IDC_VLAN_PRIORITY, 5);
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(*flow.GetVlanRecord().priority, 5);
    c().userSelect(IDC_VLAN_TX, 2); // 4096
    EXPECT_EQ(flow.GetFlowType(), 1003);
    EXPECT_EQ(traffic.typeChanges, (std::vector<int32_t>{1006, 1003}));
    EXPECT_GE(traffic.tagListRefreshes, 2);
    c().userSelect(IDC_VLAN_RX, 0);
    EXPECT_EQ(flow.rxVlanId, 10);
}

TEST_F(VlanPage, TheStackedIdsEndWithTheBase) {
    CFlowData& flow = NewFlow(1006);
    flow.txVlanId = 10;
    const VlanTag tags[] = {{100, 0, 0, 0x8100}, {200, 0, 0, 0x8100}};
    flow.SetVlanStack(tags, 2, 0, false);
    EXPECT_EQ(CVlan::StackedIdsText(flow), "100; 200; 10(Base)");
    flow.ClearVlanStack();
    EXPECT_EQ(CVlan::StackedIdsText(flow), "10(Base)");
    flow.txVlanId = 4096;
    EXPECT_EQ(CVlan::StackedIdsText(flow), "");
}

TEST_F(VlanPage, AnIcmpFlowOnKind68IsNeverTagged) {
    Object().GetSetup().Ports().entries[0]->SetCardType(kIcmpUntaggedModel);
    CFlowData& flow = Open(1010, 10);
    Page().EnableControls();
    EXPECT_EQ(flow.txVlanId, 4096);
    EXPECT_EQ(Chosen(IDC_VLAN_TX), "4096");
    EXPECT_FALSE(c().isEnabled(IDC_VLAN_PRIORITY));
    EXPECT_FALSE(c().isEnabled(IDC_VLAN_TX));
}

TEST_F(VlanPage, ATaggedIPv6FlowKeepsItsPriorityInItsIPv6Part) {
    CFlowData& flow = NewFlow(1015, 0, 1, 1);
    flow.txVlanId = 10;
    flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority = 5;
    Show(PageKind::Vlan, Page());
    EXPECT_EQ(Chosen(IDC_VLAN_PRIORITY), "5");
    c().userSelect(IDC_VLAN_PRIORITY, 3);
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority, 3);
    // Untagged, it keeps no priority.
    flow.txVlanId = 4096;
    c().userSelect(IDC_VLAN_PRIORITY, 6);
    EXPECT_EQ(Page().SaveToFlow(flow), 1);
    EXPECT_EQ(flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority, 3);
}

TEST_F(VlanPage, AMulticastFlowLosesItsStack) {
    CFlowData& flow = NewFlow(1006);
    flow.txVlanId = 10;
    const VlanTag tags[] = {{100, 0, 0, 0x8100}};
    flow.SetVlanStack(tags, 1, 0, false);
    flow.SetDestinationMode(wickmere::kDestinationMulticast);
    Show(PageKind::Vlan, Page());
    uint32_t count = 9;
    flow.GetVlanStack(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(c().isEnabled(IDC_VLAN_STACKING));
}

TEST_F(VlanPage, TheStackEditorsTagsReplaceTheFlowsStack) {
    CFlowData& flow = Open(1006, 10);
    c().userSelect(IDC_VLAN_PRIORITY, 3);
    ASSERT_TRUE(c().isEnabled(IDC_VLAN_STACKING));
    dialogs.then([](tbxui::Dialog& d) {
        auto& editor = dynamic_cast<VlanStackDlg&>(d);
        EXPECT_EQ(editor.Grid().value(1, VlanStackGrid::kVlanId), "10(Base)");
        EXPECT_EQ(editor.Grid().value(1, VlanStackGrid::kPriority), "3");
        editor.Grid().clickCell(2, VlanStackGrid::kStack);
        editor.Grid().clickCell(3, VlanStackGrid::kStack);
        editor.Grid().setCurrentCell(3, VlanStackGrid::kVlanId);
        editor.Grid().startEdit();
        editor.Grid().editorTyped("300");
        d.pressOk();
    });
    c().userClick(IDC_VLAN_STACKING);
    uint32_t count = 0;
    const VlanTag* tags = flow.GetVlanStack(&count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(tags[0].id, 300); // row 3 is the first stored tag
    EXPECT_EQ(tags[1].id, 1);
    EXPECT_EQ(c().text(IDC_VLAN_STACKED), "300; 1; 10(Base)");
    EXPECT_TRUE(c().isEnabled(IDC_VLAN_EDITOR));
    // Unchecking deletes the stack.
    c().userClick(IDC_VLAN_STACKING);
    flow.GetVlanStack(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(c().isEnabled(IDC_VLAN_EDITOR));
    // An editor left with Cancel leaves the box unchecked.
    dialogs.then([](tbxui::Dialog& d) { d.pressCancel(); });
    c().userClick(IDC_VLAN_STACKING);
    EXPECT_EQ(c().check(IDC_VLAN_STACKING), 0);
}

} // namespace
} // namespace wickmere_test
