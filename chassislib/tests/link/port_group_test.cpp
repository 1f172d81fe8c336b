// Port groups: the cells of hub and port number with their slot lists and address texts, the
// rule that keeps passive ports apart, numbering, the slot bitmap; then the HG exports against
// the emulator: ranges of port numbers over one and two links, and named groups.
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/port_group.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <vector>

using namespace link_test;
using qvtbx::PortGroup;

namespace {

TEST(PortGroup, CellTextsFollowAdditionsAndRemovals) {
    PortGroup group(4, 20, 4);
    EXPECT_EQ(group.Add(0, 1, 3, CT_ACTIVE), 1);
    EXPECT_EQ(group.Add(0, 2, 3, CT_ACTIVE), 1);
    EXPECT_EQ(group.Add(0, 10, 3, CT_ACTIVE), 1);
    EXPECT_EQ(group.GetCellSlotList(0, 3), "1,2,A");
    EXPECT_EQ(group.GetCellAddressText(0, 3), "0 1,2,A 3");
    EXPECT_EQ(group.GetIdOf(0, 10, 3), 3);
    EXPECT_EQ(group.Remove(0, 2, 3), 1);
    EXPECT_EQ(group.GetCellSlotList(0, 3), "1,A");
    EXPECT_EQ(group.GetCellAddressText(0, 3), "0 1,A 3");
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.Remove(0, 2, 3), -17);
    // Adding a member twice changes nothing.
    EXPECT_EQ(group.Add(0, 1, 3, CT_ACTIVE), 1);
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetFirstSlot(0, 3), 1);
    EXPECT_EQ(group.GetFirstSlot(1, 0), -5);
}

TEST(PortGroup, PassivePortsNeverShareACellWithOthersUntilItIsCleared) {
    PortGroup group(4, 20, 4);
    EXPECT_EQ(group.Add(1, 0, 0, CT_PASSIVE), 1);
    EXPECT_EQ(group.Add(1, 1, 0, CT_FASTX), 0);
    EXPECT_EQ(group.Remove(1, 0, 0), 1);
    // The emptied cell keeps its card type: still refused.
    EXPECT_EQ(group.GetCellAddressText(1, 0), "");
    EXPECT_EQ(group.Add(1, 1, 0, CT_FASTX), 0);
    group.Clear();
    EXPECT_EQ(group.Add(1, 1, 0, CT_FASTX), 1);
    EXPECT_EQ(group.Add(1, 2, 0, CT_PASSIVE), 0);
}

TEST(PortGroup, FirstMemberBitmapAndNumbers) {
    PortGroup group(4, 20, 4);
    int32_t hub = -1, slot = -1, port = -1;
    EXPECT_EQ(group.GetFirstMember(&hub, &slot, &port), -17);
    group.AddWithId(7, 1, 0, 0, CT_FASTX);
    group.AddWithId(9, 0, 5, 2, CT_FASTX);
    EXPECT_EQ(group.GetFirstMember(&hub, &slot, &port), 0);
    EXPECT_EQ(hub * 100 + slot * 10 + port, 52);
    // Only port 0 counts: hub 1, slot 0 is position 20.
    EXPECT_EQ(group.GetBitmapText(), "0000 0000 100000");
    EXPECT_EQ(group.GetCardTypeOfId(9), CT_FASTX);
    EXPECT_EQ(group.RemoveById(9), 1);
    EXPECT_EQ(group.RemoveById(9), -17);
    int32_t flags[12] = {};
    flags[CT_FASTX - 1] = 1;
    EXPECT_EQ(group.FindSlotOfCardType(flags, 12, 1, 0), 0);
    group.AddWithId(8, 1, 4, 0, CT_GIGABIT);
    flags[CT_GIGABIT - 1] = 1;
    flags[CT_FASTX - 1] = 0;
    EXPECT_EQ(group.FindSlotOfCardType(flags, 12, 1, 0), 4);
}

TEST(PortGroup, SelectCardTypesKeepsNumbersAndRefusesBadCounts) {
    PortGroup set(4, 20, 4);
    set.Add(0, 0, 0, CT_FASTX);
    set.Add(0, 1, 0, CT_GIGABIT);
    set.Add(0, 2, 0, CT_FASTX);
    PortGroup group(4, 20, 4);
    int32_t flags[3] = {0, 0, 1}; // CT_FASTX
    EXPECT_EQ(group.SelectCardTypes(3, flags, set), 0);
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetIdOf(0, 2, 0), 3);
    EXPECT_EQ(group.SelectCardTypes(-1, flags, set), 0);
    EXPECT_EQ(group.GetCount(), 3);
    EXPECT_EQ(group.SelectCardTypes(13, flags, set), -5);
    EXPECT_EQ(group.GetCount(), 3);
    EXPECT_EQ(group.SelectCardTypes(0, flags, set), 0);
    EXPECT_EQ(group.GetCount(), 0);
}

// Ten one-port cards in hub 0.
chassis_sim::ChassisConfig TenPortChassis() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.clear();
    config.wires.clear();
    for (int32_t slot = 0; slot < 10; ++slot) {
        config.cards.push_back({0, slot, 'F', "Eta660", 0x100, 0});
    }
    return config;
}

class GroupExportsTest : public EmulatorTest {
protected:
    void SetUp() override { StartEmulator(TenPortChassis()); }
    // The current group of the link as port numbers, ascending.
    static std::vector<int32_t> Members(int32_t link_index) {
        std::vector<int32_t> numbers;
        qvtbx::LinkPort* link = qvtbx::Row(link_index).link.get();
        for (int32_t number = 1; number <= link->PortSet()->GetCount(); ++number) {
            if (link->CurrentGroup()->GetCardTypeOfId(number) != 0) {
                numbers.push_back(number);
            }
        }
        return numbers;
    }
};

TEST_F(GroupExportsTest, PortNumberListsSelectRangesInEitherDirection) {
    ASSERT_EQ(Link(), 1);
    const struct {
        const char* text;
        int32_t result;
        std::vector<int32_t> members;
    } cases[] = {
        {"1-4,7", 1, {1, 2, 3, 4, 7}},
        {"4-1", 1, {1, 2, 3, 4}},
        {"-3", 1, {2, 3}},
        {"12", -17, {}},
        {"513", -5, {}},
        {"", 0, {}},
        {"2 5", 1, {2, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HGSetGroup(c.text), c.result) << c.text;
        EXPECT_EQ(Members(0), c.members) << c.text;
        EXPECT_EQ(HGGetGroupCount(), static_cast<int32_t>(c.members.size())) << c.text;
    }
}

TEST_F(GroupExportsTest, NumbersContinueOverASecondLink) {
    ASSERT_EQ(Link(), 1);
    ASSERT_EQ(Link(), 2);
    EXPECT_EQ(HGSetGroup("11"), 1);
    EXPECT_EQ(Members(0), std::vector<int32_t>{});
    EXPECT_EQ(Members(1), std::vector<int32_t>{1});
    EXPECT_EQ(HGGetGroupCount(), 1);
}

TEST_F(GroupExportsTest, AddRemoveAndQueryByAddressAndNumber) {
    ASSERT_EQ(Link(), 1);
    EXPECT_EQ(HGAddtoGroup(0, 3, 0), 0);
    EXPECT_EQ(HGAddtoGroup(0, 3, 0), 0); // already a member: nothing changes
    EXPECT_EQ(HGGetGroupCount(), 1);
    EXPECT_EQ(HGIsHubSlotPortInGroup(0, 3, 0), 4);
    EXPECT_EQ(HGIsHubSlotPortInGroup(0, 4, 0), 0);
    EXPECT_EQ(HGIsPortInGroup(4), CT_FASTX);
    EXPECT_EQ(HGAddtoGroup(0, 12, 0), -17); // no such port
    EXPECT_EQ(HGRemovePortIdFromGroup(5), -18);
    EXPECT_EQ(HGRemovePortIdFromGroup(11), -17);
    EXPECT_EQ(HGRemovePortIdFromGroup(4), 0);
    EXPECT_EQ(HGRemoveFromGroup(0, 3, 0), -17);
    int32_t flags[3] = {0, 0, 1};
    EXPECT_EQ(HGSetGroupType(3, flags), 0);
    EXPECT_EQ(HGGetGroupCount(), 10);
    EXPECT_EQ(HGSetGroupType(13, flags), -5);
    EXPECT_EQ(HGClearGroup(), 0);
    EXPECT_EQ(HGGetGroupCount(), 0);
    EXPECT_EQ(qvtbx::CurrentLink()->IsGroupCommitted(), 0);
}

TEST_F(GroupExportsTest, NamedGroupsSaveAndRestoreTheCurrentGroups) {
    ASSERT_EQ(Link(), 1);
    EXPECT_EQ(HGSetCurrentGroupName(""), 1); // creates "default"
    EXPECT_EQ(HGSetCurrentGroupName("A"), 1);
    EXPECT_EQ(HGSetGroup("1-3"), 1);
    EXPECT_EQ(HGSetCurrentGroupName("B"), 1); // saves A, starts B empty
    EXPECT_EQ(HGGetGroupCount(), 0);
    EXPECT_EQ(HGSetGroup("9"), 1);
    EXPECT_EQ(HGSetCurrentGroupName("A"), 1); // saves B, restores A
    EXPECT_EQ(Members(0), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(HGSetCurrentGroupName("A"), 1); // the current name again: nothing changes
    EXPECT_EQ(HGSetCurrentGroupName("B"), 1);
    EXPECT_EQ(Members(0), std::vector<int32_t>{9});
    // Leaving B with its group empty deletes it; selecting it again starts afresh.
    EXPECT_EQ(HGClearGroup(), 0);
    EXPECT_EQ(HGSetCurrentGroupName("A"), 1);
    EXPECT_EQ(HGSetCurrentGroupName("B"), 1);
    EXPECT_EQ(HGGetGroupCount(), 0);
    // The empty name keeps the members of the group left behind.
    EXPECT_EQ(HGSetCurrentGroupName("A"), 1);
    EXPECT_EQ(HGSetCurrentGroupName(""), 1);
    EXPECT_EQ(Members(0), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(HGSetCurrentGroupName(nullptr), -5);
}

} // namespace
