// The multicast group grid: loading and storing groups with their VLAN joins, the VLAN wrap of
// inserted rows, a VLAN row left empty, and the VLAN cell checks.
#include "networks/multicast_grid.h"
#include "networks/multicast_group.h"
#include "networks/multicast_setup_page.h"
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
        grid_ = std::make_unique<CMulticastGrid>(Object());
    }
    void TearDown() override {
        grid_.reset();
        RecordsTest::TearDown();
    }
    void Ports(std::vector<int32_t> ids) {
        Object().m_idList = std::move(ids);
        grid_->BuildPortMaps();
    }
    CMulticastIPGroup& AddGroup(const std::string& address, const std::vector<int32_t>& ports,
                                const std::vector<std::vector<int32_t>>& lists) {
        auto group = std::make_unique<CMulticastIPGroup>();
        group->SetAddress(address);
        group->SetPorts(ports);
        group->SetVlanLists(lists);
        Object().m_multicastGroups.push_back(std::move(group));
        return *Object().m_multicastGroups.back();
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
    EXPECT_EQ(Object().m_idList, (std::vector<int32_t>{2, 5}));
    AddGroup("225.0.0.1", {2, 5}, {{2, 4096}, {5, 10, 20}});
    grid_->LoadGroups();
    ASSERT_EQ(grid_->colCount(), 2);
    EXPECT_EQ(grid_->value(0, 0), "MC Group/Port-VLAN");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"225.0.0.1", "", "", ""}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "Untagged", "", ""}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "", "10", "20"}));

    grid_->StoreGroups();
    ASSERT_EQ(Object().m_multicastGroups.size(), 1u);
    auto& stored = *Object().m_multicastGroups[0];
    EXPECT_EQ(stored.GetAddress(), "225.0.0.1");
    EXPECT_EQ(stored.GetPortList(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(stored.GetVlanLists(), (std::vector<std::vector<int32_t>>{{2, 4096}, {5, 10, 20}}));
}

TEST_F(MulticastGrid, NoIgmpPortLeavesGridAndListEmpty) {
    Ports({});
    AddGroup("225.0.0.1", {2}, {});
    grid_->LoadGroups();
    EXPECT_EQ(grid_->colCount(), 0);
    EXPECT_EQ(grid_->rowCount(), 0);
    grid_->StoreGroups();
    EXPECT_TRUE(Object().m_multicastGroups.empty());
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
    ASSERT_EQ(Object().m_multicastGroups.size(), 1u);
    EXPECT_EQ(Object().m_multicastGroups[0]->GetVlanLists(),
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
    wickmere::CTabSetupMultiCast page(Object());
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kInitialHint);
    AddGroup("225.0.0.1", {2}, {{2, 30}});
    Object().m_changes.igmpPortListRebuilt = 1;
    page.LoadPortInfo();
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kNoPortsHint);
    EXPECT_EQ(page.Grid().rowCount(), 0);

    Object().m_idList = {2, 4};
    Object().m_changes.igmpPortListRebuilt = 1;
    page.LoadPortInfo();
    EXPECT_EQ(Object().m_changes.igmpPortListRebuilt, 0);
    EXPECT_EQ(page.controls().text(wickmere::CTabSetupMultiCast::IDC_MULTICAST_HINT),
              wickmere::CTabSetupMultiCast::kPortsHint);
    ASSERT_EQ(page.Grid().rowCount(), 2);
    EXPECT_EQ(page.Grid().value(0, 1), "  " + Object().GetPortDisplayName(2) + "  ");

    page.Grid().setValue(1, 2, "1");
    EXPECT_EQ(page.SaveSettings(), 1);
    EXPECT_EQ(Object().m_changes.multicastGroupsChanged, 1);
    ASSERT_EQ(Object().m_multicastGroups.size(), 1u);
    EXPECT_EQ(Object().m_multicastGroups[0]->GetPortList(), (std::vector<int32_t>{2, 4}));
}

} // namespace
} // namespace wickmere_test
