// The multicast group grid: loading and storing groups with their VLAN joins, the VLAN wrap of
// inserted rows, a VLAN row left empty, the VLAN cell checks, and the context menu's commands.
#include "core/flow_data.h"
#include "core/multicast_group.h"
#include "networks/multicast_grid.h"
#include "networks/multicast_setup_page.h"
#include "networks/network_messages.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CMulticastGrid;
using wickmere::CMulticastIPGroup;

class MulticastGrid : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint8_t p = 0; p < 6; ++p) {
            AddPort({23, 0, uint8_t(p + 1), 0, {10, 1, uint8_t(p + 1), 2}});
        }
        grid_ = std::make_unique<CMulticastGrid>(Object().Context());
    }
    void TearDown() override {
        grid_.reset();
        RecordsTest::TearDown();
    }
    void Ports(std::vector<int32_t> ids) {
        Object().GetSetup().Ports().igmpIds = std::move(ids);
        grid_->BuildPortMaps();
    }
    CMulticastIPGroup& AddGroup(const std::string& address, const std::vector<int32_t>& ports,
                                const std::vector<std::vector<int32_t>>& lists) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(address);
        group->SetPorts(ports);
        group->SetVlanLists(lists);
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
        return *Object().GetSetup().MulticastGroups().back();
    }
    std::vector<std::string> Column(int32_t c) const {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= grid_->rowCount(); ++r) {
            out.push_back(grid_->value(r, c));
        }
        return out;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    std::unique_ptr<CMulticastGrid> grid_;
};

TEST_F(MulticastGrid, GroupWithTwoReceiversLoadsAndStoresBack) {
    Ports({2, 2, 5});
    EXPECT_EQ(Object().GetSetup().Ports().igmpIds, (std::vector<int32_t>{2, 5}));
    AddGroup("225.0.0.1", {2, 5}, {{2, 4096}, {5, 10, 20}});
    grid_->LoadGroups();
    ASSERT_EQ(grid_->colCount(), 2);
    EXPECT_EQ(grid_->value(0, 0), "MC Group/Port-VLAN");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"225.0.0.1", "", "", ""}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "", ""}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "", "10", "20"}));

    grid_->StoreGroups();
    ASSERT_EQ(Object().GetSetup().MulticastGroups().size(), 1u);
    auto& stored = *Object().GetSetup().MulticastGroups()[0];
    EXPECT_EQ(stored.GetAddress(), "225.0.0.1");
    EXPECT_EQ(stored.GetPortList(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(stored.GetVlanLists(), (std::vector<std::vector<int32_t>>{{2, 4096}, {5, 10, 20}}));
}

TEST_F(MulticastGrid, NoIgmpPortLeavesTheGridEmptyAndTheGroupsKept) {
    Ports({});
    AddGroup("225.0.0.1", {2}, {});
    grid_->LoadGroups();
    EXPECT_EQ(grid_->colCount(), 0);
    EXPECT_EQ(grid_->rowCount(), 0);
    // A grid that shows no group stores none: the set-up's groups stay for the flows that
    // name them.
    grid_->StoreGroups();
    ASSERT_EQ(Object().GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetAddress(), "225.0.0.1");
}

TEST_F(MulticastGrid, InsertedVlansWrapIntoTheValidRange) {
    // base 1, step 100: the hundredth value is 9901, which wraps to 1711, not 5806.
    EXPECT_EQ(CMulticastGrid::WrapVlan(9901), 1711);
    for (const auto& [value, wrapped] :
         std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {4095, 4095}, {4096, 1}, {8190, 4095}}) {
        EXPECT_EQ(CMulticastGrid::WrapVlan(value), wrapped) << value;
    }
    Ports({1});
    AddGroup("225.0.0.1", {1}, {});
    grid_->LoadGroups();
    grid_->InsertVlanRows(2, 1, 1, 100, 100);
    for (int32_t r = 2; r <= grid_->rowCount(); ++r) {
        const int32_t vlan = grid_->GetVlanCell(r, 1);
        EXPECT_TRUE(vlan >= 1 && vlan <= 4095) << vlan;
    }
    EXPECT_EQ(grid_->GetVlanCell(101, 1), 1711);
}

TEST_F(MulticastGrid, StoringSkipsAVlanRowWithEveryCellEmpty) {
    Ports({1, 3});
    AddGroup("225.0.0.1", {1, 3}, {{1, 7}, {3, 9}});
    grid_->LoadGroups();
    grid_->setValue(2, 1, ""); // the Delete key empties the cell
    grid_->StoreGroups();
    ASSERT_EQ(Object().GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetVlanLists(),
              (std::vector<std::vector<int32_t>>{{1}, {3, 9}}));
}

TEST_F(MulticastGrid, UntaggedRowWithoutAVlanOfItsPortIsPruned) {
    Ports({2, 5});
    AddGroup("225.0.0.1", {2, 5}, {{2, 7, 4096}, {5, 10}});
    grid_->LoadGroups();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "7", ""}));
    grid_->removeRows(3, 3); // the only VLAN ID row of port 2
    grid_->PruneUntaggedRows();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "10"}));
}

TEST_F(MulticastGrid, VlanRowsSortPortByPortWithUntaggedBeforeTheVlans) {
    Ports({1, 2, 3});
    AddGroup("225.0.0.1", {1, 3}, {});
    grid_->LoadGroups();
    grid_->InsertVlanRows(2, 3, 40, 1, 0);
    grid_->InsertVlanRows(3, 1, 20, 1, 0);
    grid_->InsertUntaggedRow(4, 1);
    grid_->InsertVlanRows(5, 3, 5, 1, 0);
    grid_->InsertVlanRows(6, 1, 100, 1, 0);
    grid_->InsertVlanRows(7, 1, 9, 1, 0);
    grid_->SortVlanRows(1);
    grid_->MoveUntaggedRows(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "9", "20", "100", "", ""}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1", "", "", "", "", "5", "40"}));
}

TEST_F(MulticastGrid, CollapsingAGroupRestripesTheRowsAfterIt) {
    Ports({1});
    AddGroup("225.0.0.1", {1}, {{1, 10, 20}});
    AddGroup("225.0.0.2", {1}, {{1, 30}});
    grid_->LoadGroups();
    const tbxui::Rgb white{255, 255, 255};
    const tbxui::Rgb cyan{100, 255, 255};
    EXPECT_EQ(grid_->style(4, 1).interior, cyan);
    grid_->clickExpandButton(1, 0);
    EXPECT_TRUE(grid_->isRowHidden(2));
    EXPECT_TRUE(grid_->isRowHidden(3));
    EXPECT_FALSE(grid_->isRowHidden(4));
    EXPECT_EQ(grid_->style(4, 1).interior, cyan);
    EXPECT_EQ(grid_->style(5, 1).interior, white);
    grid_->clickExpandButton(1, 0);
    EXPECT_FALSE(grid_->isRowHidden(2));
    EXPECT_EQ(grid_->style(2, 1).interior, cyan);
    EXPECT_EQ(grid_->style(4, 1).interior, cyan);
}

TEST_F(MulticastGrid, VlanCellOutsideTheRangeIsRefused) {
    Ports({1});
    AddGroup("225.0.0.1", {1}, {{1, 10, 20}});
    grid_->LoadGroups();
    for (const std::string text : {"0", "4096"}) {
        ASSERT_TRUE(grid_->setCurrentCell(2, 1));
        ASSERT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        EXPECT_FALSE(grid_->endEdit()) << text;
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.back().first, "VLAN ID must be 1 ~ 4095 !");
        grid_->cancelEdit();
    }
    ASSERT_TRUE(grid_->setCurrentCell(2, 1));
    ASSERT_TRUE(grid_->startEdit());
    grid_->editorTyped("20");
    EXPECT_FALSE(grid_->endEdit());
    EXPECT_EQ(host_.boxes.back().first, "Duplicate VLAN ID!");
}

TEST_F(MulticastGrid, PageRebuildsAfterThePortListAndStoresWhenLeft) {
    wickmere::CTabSetupMultiCast page(Object().Context());
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kInitialHint);
    AddGroup("225.0.0.1", {2}, {{2, 30}});
    Object().m_changes.igmpPortListRebuilt = 1;
    page.LoadPortInfo();
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kNoPortsHint);
    EXPECT_EQ(page.Grid().rowCount(), 0);

    Object().GetSetup().Ports().igmpIds = {2, 4};
    Object().m_changes.igmpPortListRebuilt = 1;
    page.LoadPortInfo();
    EXPECT_EQ(Object().m_changes.igmpPortListRebuilt, 0);
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kPortsHint);
    ASSERT_EQ(page.Grid().rowCount(), 2);
    EXPECT_EQ(page.Grid().value(0, 1), "  " + Object().GetSetup().GetPortDisplayName(2) + "  ");

    page.Grid().setValue(1, 2, "1");
    EXPECT_EQ(page.SaveSettings(), 1);
    EXPECT_EQ(Object().m_changes.multicastGroupsChanged, 1);
    ASSERT_EQ(Object().GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetPortList(),
              (std::vector<int32_t>{2, 4}));
}

TEST_F(MulticastGrid, GridEmptiedResetsThePageHint) {
    wickmere::CTabSetupMultiCast page(Object().Context());
    Object().GetSetup().Ports().igmpIds = {2};
    CMulticastGrid::gridWasEmpty = false;
    page.Grid().setRowCount(0);
    page.controls().setText(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT, "stale");
    page.Grid().NotifyEmptyChanged();
    EXPECT_TRUE(CMulticastGrid::gridWasEmpty);
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kPortsHint);
}

// Answers each menu with a set command and keeps the menu it was shown.
struct MenuPicker final : tbxui::IPopupMenus {
    tbxui::CommandId popup(const tbxui::MenuTemplate& menu) override {
        shown = menu;
        ++count;
        return choice;
    }
    tbxui::CommandId popupAt(const tbxui::MenuTemplate& menu, tbxui::ScreenPoint) override {
        return popup(menu);
    }
    bool Enabled(tbxui::CommandId id) const {
        for (const auto& item : shown) {
            if (item.id == id) {
                return !item.greyed;
            }
        }
        return false;
    }
    tbxui::MenuTemplate shown;
    tbxui::CommandId choice = 0;
    int32_t count = 0;
};

class MulticastGridMenu : public MulticastGrid {
protected:
    void SetUp() override {
        MulticastGrid::SetUp();
        grid_->SetPopupMenus(&picker_);
        Ports({2, 5});
        LoadFixture();
    }
    // Rows: 1 .1, 2 Untagged, 3 7, 4 10, 5 20, 6 .2, 7 30, 8 .3.
    void LoadFixture() {
        Object().GetSetup().MulticastGroups().clear();
        AddGroup("225.0.0.1", {2, 5}, {{2, 4096, 7}, {5, 10, 20}});
        AddGroup("225.0.0.2", {5}, {{5, 30}});
        AddGroup("225.0.0.3", {2}, {});
        grid_->LoadGroups();
    }
    void Run(tbxui::CommandId command, int32_t r) {
        picker_.choice = command;
        grid_->clearSelection();
        grid_->rightClick(r, 0, false);
    }
    void AddFlowOnGroup(const std::string& address) {
        auto flow = std::make_unique<wickmere::CFlowData>();
        flow->SetMulticastGroup(address);
        Object().GetSetup().Flows().flows.push_back(std::move(flow));
    }
    MenuPicker picker_;
};

TEST_F(MulticastGridMenu, ItemsEnabledByTheClickedRow) {
    using G = CMulticastGrid;
    struct Case {
        int32_t row;
        std::vector<tbxui::CommandId> enabled;
    };
    const std::vector<Case> cases = {
        {1,
         {G::kCmdWizard, G::kCmdDeleteGroup, G::kCmdAddVlan, G::kCmdCollapse, G::kCmdCollapseAll,
          G::kCmdProperties}},
        {3, {G::kCmdWizard, G::kCmdDeleteVlan, G::kCmdCollapseAll, G::kCmdProperties}},
        {8,
         {G::kCmdWizard, G::kCmdDeleteGroup, G::kCmdAddVlan, G::kCmdCollapseAll,
          G::kCmdProperties}},
        {0, {G::kCmdWizard, G::kCmdProperties}},
    };
    const std::vector<tbxui::CommandId> all = {
        G::kCmdWizard,   G::kCmdDeleteGroup, G::kCmdAddVlan,     G::kCmdDeleteVlan, G::kCmdExpand,
        G::kCmdCollapse, G::kCmdExpandAll,   G::kCmdCollapseAll, G::kCmdProperties};
    for (const Case& c : cases) {
        Run(0, c.row);
        for (const tbxui::CommandId id : all) {
            const bool want = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(picker_.Enabled(id), want) << "row " << c.row << " command " << id;
        }
    }
    // A collapsed group offers Expand and "Expand All", no longer "Collapse".
    Run(G::kCmdCollapse, 6);
    Run(0, 6);
    EXPECT_TRUE(picker_.Enabled(G::kCmdExpand));
    EXPECT_FALSE(picker_.Enabled(G::kCmdCollapse));
    EXPECT_TRUE(picker_.Enabled(G::kCmdExpandAll));
}

TEST_F(MulticastGridMenu, OpensOnlyOnTheRowHeaderOrAWholeRowSelection) {
    picker_.choice = 0;
    grid_->select({2, 1, 3, 2});
    grid_->rightClick(4, 1, false); // outside the selection
    EXPECT_EQ(picker_.count, 0);
    EXPECT_TRUE(grid_->selection().empty());
    grid_->select({2, 1, 3, 2});
    grid_->rightClick(2, 1, false); // inside, but not whole rows
    EXPECT_EQ(picker_.count, 0);
    grid_->select({2, 0, 3, 2});
    grid_->rightClick(3, 2, false);
    EXPECT_EQ(picker_.count, 1);
    ASSERT_FALSE(picker_.shown.empty());
    EXPECT_EQ(picker_.shown.front().text, "&IP Multicast Wizard ...");
    EXPECT_TRUE(picker_.shown[1].isSeparator());
}

TEST_F(MulticastGridMenu, DeletingGroupsAsksAndKeepsThoseUsedByFlows) {
    AddFlowOnGroup("225.0.0.2");
    host_.answers = {wickmere::kNetAnswerNo};
    grid_->select({1, 0, 8, 0});
    picker_.choice = CMulticastGrid::kCmdDeleteGroup;
    grid_->rightClick(1, 0, false);
    EXPECT_EQ(host_.boxes.back().first, "Are you sure you want to delete this multicast group?");
    EXPECT_EQ(grid_->rowCount(), 8);

    // Yes, then OK on the used group: the walk goes on and deletes the first group too.
    host_.boxes.clear();
    host_.answers = {wickmere::kNetAnswerYes, wickmere::kNetAnswerOk};
    grid_->rightClick(1, 0, false);
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[1].first, "225.0.0.2 is used in flows. Please delete those flows first!");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"225.0.0.2", ""}));
    EXPECT_FALSE(host_.modifiedCalls.empty());

    // Cancel ends the walk: nothing above the used group goes.
    LoadFixture();
    host_.boxes.clear();
    host_.answers = {wickmere::kNetAnswerYes, 2};
    grid_->select({1, 0, 8, 0});
    grid_->rightClick(1, 0, false);
    EXPECT_EQ(grid_->rowCount(), 8 - 1); // only 225.0.0.3 went
    EXPECT_EQ(grid_->value(1, 0), "225.0.0.1");
}

TEST_F(MulticastGridMenu, DeletingTheLastGroupTellsThePageTheGridIsEmpty) {
    std::vector<std::pair<int32_t, int32_t>> messages;
    grid_->SetPageMessages([&](int32_t m, int32_t a) { messages.emplace_back(m, a); });
    CMulticastGrid::gridWasEmpty = false;
    host_.answers = {wickmere::kNetAnswerYes};
    grid_->select({1, 0, 8, 0});
    picker_.choice = CMulticastGrid::kCmdDeleteGroup;
    grid_->rightClick(1, 0, false);
    EXPECT_EQ(grid_->rowCount(), 0);
    EXPECT_EQ(messages, (std::vector<std::pair<int32_t, int32_t>>{{1424, 1}}));
    grid_->NotifyEmptyChanged(); // unchanged: nothing sent
    EXPECT_EQ(messages.size(), 1u);
    grid_->LoadGroups();
    EXPECT_EQ(messages.back(), (std::pair<int32_t, int32_t>{1424, 0}));
}

TEST_F(MulticastGridMenu, DeletingTheOnlyVlanOfAPortDropsItsUntaggedRow) {
    Run(CMulticastGrid::kCmdDeleteVlan, 3);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "", "", "", "", "1"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "10", "20", "1", "30", ""}));
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

TEST_F(MulticastGridMenu, ExpandAndCollapseSelectedAndAllGroups) {
    Run(CMulticastGrid::kCmdCollapse, 1);
    for (int32_t r = 2; r <= 5; ++r) {
        EXPECT_TRUE(grid_->isRowHidden(r)) << r;
    }
    EXPECT_FALSE(grid_->isRowHidden(7));
    // Striping goes on from the group: rows 1, 6, 7, 8 alternate.
    EXPECT_EQ(grid_->style(6, 1).interior, (tbxui::Rgb{100, 255, 255}));
    EXPECT_EQ(grid_->style(7, 1).interior, (tbxui::Rgb{255, 255, 255}));
    Run(CMulticastGrid::kCmdCollapseAll, 8);
    EXPECT_TRUE(grid_->isRowHidden(7));
    Run(CMulticastGrid::kCmdExpand, 6);
    EXPECT_FALSE(grid_->isRowHidden(7));
    EXPECT_TRUE(grid_->isRowHidden(2));
    Run(CMulticastGrid::kCmdExpandAll, 1);
    for (int32_t r = 1; r <= grid_->rowCount(); ++r) {
        EXPECT_FALSE(grid_->isRowHidden(r)) << r;
    }
}

TEST_F(MulticastGridMenu, UncheckingAPortAsksBeforeDroppingItsVlans) {
    host_.answers = {wickmere::kNetAnswerNo};
    grid_->clickCell(1, 2); // port 5 unchecked
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first,
              "Are you sure you want to permanently delete all VLANs for this port : " +
                  Object().GetSetup().GetPortDisplayName(5) + "?");
    EXPECT_EQ(grid_->rowCount(), 8);
    grid_->StoreGroups();
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetPortList(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Object().GetSetup().MulticastGroups()[0]->GetVlanLists(),
              (std::vector<std::vector<int32_t>>{{2, 7, 4096}, {5, 10, 20}}));

    LoadFixture();
    host_.answers = {wickmere::kNetAnswerYes};
    grid_->clickCell(1, 2);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"0", "", "", "1", "30", ""}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "7", "", "", "1"}));
}

TEST_F(MulticastGridMenu, DeleteKeyIsIgnoredOverARange) {
    grid_->select({3, 1, 4, 2});
    EXPECT_TRUE(grid_->keyDown(tbxui::VK_DELETE, false));
    EXPECT_EQ(grid_->value(3, 1), "7");
}

} // namespace
} // namespace wickmere_test
