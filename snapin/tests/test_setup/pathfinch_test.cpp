// The "Pathfinch" page: the two sorted lists, predefined fields and filters with their card
// defaults, the switch to custom on an edit, the bit cells, the size, value and mask rules,
// the corrections of a save and the VLAN refusals on POS cards.
#include "setup_pages_fixture.h"
#include "test_setup/pathfinch_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using P = CTestSetupPathfinc;

class PathfinchPage : public SetupPagesTest {
protected:
    // A set-up that chose the custom field and filter, with that field and filter.
    void CustomSetUp(int32_t mask) {
        TrackerFields& f = object->GetSetup().Parameters().trackerFields;
        f.index = 0;
        f.filterIndex = 0;
        f.filterOn = 1;
        f.names = {"Custom", "QoS", "QoS", "QoS", "QoS", "QoS"};
        object->GetSetup().Parameters().tracker = CTracker("Mine", 20, mask);
        object->GetSetup().Parameters().trafficFilter =
            CTrafficFilter(1, 96, 2, "0800", "11111111 11111111");
    }
    std::unique_ptr<Opened<P>> Open() { return std::make_unique<Opened<P>>(*object); }
    static void ClickCells(tbxui::ControlSet& c, std::initializer_list<int32_t> cells) {
        for (const int32_t cell : cells) {
            c.userClick(tbxui::ControlId(IDC_PF_CELL0 + cell));
        }
    }
};

TEST_F(PathfinchPage, ListsInOrderAndAPredefinedFieldShowsItsFilter) {
    CustomSetUp(0xE000);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    ASSERT_EQ(c.itemCount(IDC_PF_FIELD), 6);
    std::vector<std::string> items;
    items.reserve(6);
    for (int32_t i = 0; i < 6; ++i) {
        items.push_back(c.itemText(IDC_PF_FIELD, i));
    }
    std::vector<std::string> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(items, sorted);
    EXPECT_EQ(items[0], "Custom (user defined)");
    EXPECT_EQ(c.check(IDC_PF_FILTER_ON), 1);
    EXPECT_TRUE(c.isEnabled(IDC_PF_VALUE));
    EXPECT_EQ(c.text(IDC_PF_BYTE1), "Byte 20");
    EXPECT_EQ(c.text(IDC_PF_BYTE2), "Byte 21");

    c.userSelect(IDC_PF_FIELD, 3); // "QoS (IP Priority) on IPv4 with VLAN"
    EXPECT_EQ(c.selection(IDC_PF_FILTER), 3);
    EXPECT_EQ(c.itemText(IDC_PF_FILTER, 3), "IPv4 with VLAN");
    EXPECT_EQ(c.text(IDC_PF_VALUE), "810000000800");
    EXPECT_EQ(c.text(IDC_PF_OFFSET), "19");
    EXPECT_FALSE(c.isEnabled(IDC_PF_FILTER_ON));
    EXPECT_EQ(c.check(IDC_PF_FILTER_ON), 0);
    EXPECT_FALSE(c.isEnabled(IDC_PF_VALUE));
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.index, 3);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.filterIndex, 3);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.filterOn, 0);
    EXPECT_EQ(object->GetSetup().Parameters().tracker,
              CTracker("Mine", 20, 0xE000)); // the custom entry kept
}

TEST_F(PathfinchPage, EditingAPredefinedFieldMakesItCustom) {
    auto p = Open(); // a set-up that never chose: "QoS (IP Priority) on IPv4"
    tbxui::ControlSet& c = p->c();
    ASSERT_EQ(c.selection(IDC_PF_FIELD), 1);
    EXPECT_EQ(c.text(IDC_PF_OFFSET), "15");
    c.userType(IDC_PF_OFFSET, "23");
    EXPECT_EQ(c.selection(IDC_PF_FIELD), 0);
    EXPECT_TRUE(c.isEnabled(IDC_PF_FILTER_ON));
    EXPECT_EQ(c.text(IDC_PF_BYTE1), "Byte 23");
    EXPECT_EQ(c.text(IDC_PF_NAME), "QoS");
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.index, 0);
    EXPECT_EQ(object->GetSetup().Parameters().tracker, CTracker("QoS", 23, 0xE000));
}

TEST_F(PathfinchPage, TheBitCellsKeepOneRunFromTheLeft) {
    CustomSetUp(0);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    EXPECT_FALSE(c.isVisible(IDC_PF_BITS_LABEL));
    struct Step {
        int32_t cell;
        int32_t mask;
        const char* label; // nullptr: hidden
    };
    const Step steps[] = {
        {0, 0x8000, "1 bit used"},  {2, 0xE000, "3 bits used"}, {1, 0x8000, "1 bit used"},
        {3, 0xF000, "4 bits used"}, {0, 0x7000, "4 bits used"}, {1, 0x3000, "4 bits used"},
        {3, 0x2000, "3 bits used"}, {2, 0x0000, nullptr},
    };
    for (const Step& s : steps) {
        ClickCells(c, {s.cell});
        EXPECT_EQ(p->page.m_mask, s.mask) << s.cell;
        EXPECT_EQ(c.isVisible(IDC_PF_BITS_LABEL), s.label != nullptr) << s.cell;
        if (s.label != nullptr) {
            EXPECT_EQ(c.text(IDC_PF_BITS_LABEL), s.label) << s.cell;
        }
    }
    ClickCells(c, {0, 2});
    EXPECT_TRUE(c.isVisible(IDC_PF_BRACKET0 + 2));
    EXPECT_FALSE(c.isVisible(IDC_PF_BRACKET0 + 3));
    EXPECT_EQ(c.state(IDC_PF_CELL0 + 1).background, (tbxui::Rgb{18, 243, 18}));
    EXPECT_NE(c.state(IDC_PF_CELL0 + 3).background, (tbxui::Rgb{18, 243, 18}));
    EXPECT_EQ(c.radioIndex(IDC_PF_TRACK_FLOWS), 0);
    ClickCells(c, {15});
    EXPECT_EQ(p->page.m_mask, 0xFFFF);
    EXPECT_EQ(c.text(IDC_PF_BITS_LABEL), "16 bits used");
    EXPECT_EQ(c.radioIndex(IDC_PF_TRACK_FLOWS), 1); // "Track &ports only"
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().tracker.mask, 0xFFFF);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.results, 1);
}

TEST_F(PathfinchPage, SizeValueAndMaskRules) {
    CustomSetUp(0xE000);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    c.userType(IDC_PF_SIZE, "3");
    EXPECT_EQ(c.text(IDC_PF_VALUE), "080000");
    EXPECT_EQ(c.text(IDC_PF_MASK), "11111111 11111111 11111111");
    c.userType(IDC_PF_SIZE, "9"); // not 1 to 6: the old size stays
    EXPECT_EQ(c.text(IDC_PF_SIZE), "3");
    c.userType(IDC_PF_SIZE, "1");
    EXPECT_EQ(c.text(IDC_PF_VALUE), "08");
    EXPECT_EQ(c.text(IDC_PF_MASK), "11111111");
    c.userType(IDC_PF_SIZE, "2");
    struct Case {
        tbxui::ControlId edit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {IDC_PF_VALUE, "ab", "AB00"},
        {IDC_PF_VALUE, "AB0012", "AB00"},
        {IDC_PF_VALUE, "AxC1", "ABC1"},
        {IDC_PF_VALUE, "AB0x12", "AB01"},
        {IDC_PF_MASK, "0101", "01011111 11111111"},
        {IDC_PF_MASK, "01 0", "01111111 01111111"},
        {IDC_PF_MASK, "0111x111 11111111", "01111111 11111111"},
    };
    for (const Case& k : cases) {
        c.userType(k.edit, k.typed);
        EXPECT_EQ(c.text(k.edit), k.kept) << k.typed;
    }
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.value, "AB01");
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.mask, "01111111 11111111");
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.size, 2);
}

TEST_F(PathfinchPage, ASaveCorrectsOffsetsAndSizes) {
    CustomSetUp(0xE000);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    c.userType(IDC_PF_OFFSET, "1");
    c.userType(IDC_PF_FOFFSET, "20000");
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(c.text(IDC_PF_OFFSET), "2");
    EXPECT_EQ(c.text(IDC_PF_BYTE1), "Byte 2");
    EXPECT_EQ(c.text(IDC_PF_FOFFSET), "16387");
    EXPECT_EQ(object->GetSetup().Parameters().tracker.offset, 2);
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.offset, 16387 * 8);
    c.userType(IDC_PF_OFFSET, "99999");
    c.userType(IDC_PF_FOFFSET, "-3");
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().tracker.offset, 16387);
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.offset, 0);
    c.setText(IDC_PF_NAME, std::string(17, 'n')); // past what the edit takes
    EXPECT_EQ(p->page.CommitToSetup(), 0);        // the name's length check
}

TEST_F(PathfinchPage, PosCardsRefuseVlanFieldsAndLoadTheirDefaults) {
    CustomSetUp(0xE000);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    c.userSelect(IDC_PF_FILTER, 5); // "IPv6 with VLAN"
    c.userSelect(IDC_PF_CARD, P::kPosCard);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"POS card does not support VLAN!"}));
    EXPECT_EQ(c.selection(IDC_PF_CARD), P::kEthernetCard);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.rxCardType, 0);

    c.userSelect(IDC_PF_FILTER, 1);
    c.userSelect(IDC_PF_CARD, P::kPosCard);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.rxCardType, 1); // taken at once
    c.userSelect(IDC_PF_FIELD, 1);
    EXPECT_EQ(c.text(IDC_PF_OFFSET), "5");
    EXPECT_EQ(c.text(IDC_PF_VALUE), "0021");
    EXPECT_EQ(c.text(IDC_PF_FOFFSET), "2"); // 16 bits, shown in bytes

    c.userSelect(IDC_PF_FIELD, 5); // a VLAN field on a POS card
    EXPECT_EQ(Asked().back(), "POS technology does not support VLANs.");
    EXPECT_EQ(c.selection(IDC_PF_CARD), P::kEthernetCard);
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.rxCardType, 0);
}

TEST_F(PathfinchPage, TheUnitRadiosConvertTheShownOffset) {
    CustomSetUp(0xE000);
    auto p = Open();
    tbxui::ControlSet& c = p->c();
    EXPECT_EQ(c.text(IDC_PF_FOFFSET), "12");
    c.userClick(IDC_PF_BITS);
    EXPECT_EQ(c.text(IDC_PF_FOFFSET), "96");
    EXPECT_EQ(c.text(IDC_PF_FOFFSET_LABEL), "Off&set (bits):");
    ASSERT_EQ(p->page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().trafficFilter.offset, 96);
    EXPECT_EQ(object->GetSetup().Parameters().trackerFields.offsetUnit, 1);
}

} // namespace
} // namespace wickmere_test
