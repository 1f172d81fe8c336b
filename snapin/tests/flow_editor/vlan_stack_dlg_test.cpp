// The VLAN stack editor: tags shown outermost first under the base row, the block rule of the
// "Stack" boxes, the cell checks on leaving a cell and on OK, and the frame layout strip.
#include "flow_editor/vlan_stack_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace wickmere::flow_editor;
using wickmere::VlanTag;
using G = VlanStackGrid;

class StackEditor : public ::testing::Test {
protected:
    void Open(std::vector<VlanTag> tags, uint16_t base = 10, uint8_t priority = 5) {
        dialog.baseId = base;
        dialog.basePriority = priority;
        int32_t count = int32_t(tags.size());
        dialog.ExchangeTags(count, tags.data(), 1);
        dialog.begin();
    }
    std::vector<VlanTag> Result() {
        std::vector<VlanTag> tags(VlanStackDlg::kMaxTags);
        int32_t count = -1;
        dialog.ExchangeTags(count, tags.data(), 0);
        tags.resize(size_t(count));
        return tags;
    }
    // The user types into a cell and leaves it.
    bool Type(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid().setCurrentCell(r, c));
        EXPECT_TRUE(grid().startEdit());
        grid().editorTyped(text);
        return grid().endEdit();
    }
    std::vector<std::string> Row(int32_t r) {
        std::vector<std::string> cells;
        for (int32_t c = G::kStack; c <= G::kVlanId; ++c) {
            cells.push_back(grid().value(r, c));
        }
        return cells;
    }
    G& grid() { return dialog.Grid(); }

    std::vector<std::string> notices;
    VlanStackDlg dialog{0, [this](const std::string& t) { notices.push_back(t); }};
};

TEST_F(StackEditor, ShowsTheStackOutermostFirstAndGivesItBackInStoredOrder) {
    VlanTag first{100, 3, 0xBEEF, 0x8100};
    VlanTag last{200, 1, 0x1234, 0x88a8};
    Open({first, last});
    EXPECT_EQ(grid().value(0, G::kEtype), "E-Type (hex)");
    EXPECT_EQ(grid().value(8, 0), "Tag 8");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"1", "8100", "5", "10(Base)"}));
    EXPECT_TRUE(grid().style(1, G::kPriority).isReadOnly());
    EXPECT_EQ(Row(2), (std::vector<std::string>{"1", "88a8", "1", "200"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"1", "8100", "3", "100"}));
    EXPECT_EQ(Row(4)[0], "0");
    EXPECT_TRUE(grid().style(4, G::kVlanId).isReadOnly());
    EXPECT_EQ(grid().style(4, G::kVlanId).interior, G::kButtonFace);
    EXPECT_EQ(dialog.Strip().Labels(),
              (std::vector<std::string>{"DST", "SRC", "Tag 3", "Tag 2", "Tag 1", "E-Type",
                                        "Payload", "CRC"}));
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    const std::vector<VlanTag> out = Result();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 100);
    EXPECT_EQ(out[0].priority, 3);
    EXPECT_EQ(out[0].unused, 0xBEEF); // the bytes the editor does not own go back as they came
    EXPECT_EQ(out[1].id, 200);
    EXPECT_EQ(out[1].etype, 0x88a8);
    EXPECT_EQ(out[1].unused, 0x1234);
    EXPECT_EQ(dialog.basePriority, 5);
}

TEST_F(StackEditor, TheCheckedRowsStayOneBlockFromTheBaseDown) {
    Open({});
    EXPECT_EQ(dialog.Strip().Labels(),
              (std::vector<std::string>{"DST", "SRC", "Tag 1", "E-Type", "Payload", "CRC"}));
    grid().clickCell(3, G::kStack); // row 2 is not checked
    EXPECT_EQ(grid().value(3, G::kStack), "0");
    grid().clickCell(2, G::kStack);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"1", "8100", "0", "1"}));
    EXPECT_FALSE(grid().style(2, G::kVlanId).isReadOnly());
    grid().clickCell(3, G::kStack);
    EXPECT_EQ(dialog.Strip().Labels().at(2), "Tag 3");
    grid().clickCell(2, G::kStack); // row 3 below is checked
    EXPECT_EQ(grid().value(2, G::kStack), "1");
    grid().clickCell(3, G::kStack);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"0", "", "", ""}));
    EXPECT_TRUE(grid().style(3, G::kEtype).isReadOnly());
    EXPECT_EQ(dialog.Strip().Labels().size(), 7u);
    EXPECT_TRUE(Type(2, G::kVlanId, "77"));
    dialog.pressOk();
    const std::vector<VlanTag> out = Result();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 77);
    EXPECT_EQ(out[0].etype, 0x8100);
}

TEST_F(StackEditor, CellsAreFilteredAndCheckedWhenLeft) {
    Open({VlanTag{100, 0, 0, 0x8100}});
    struct Case {
        int32_t column;
        const char* typed;
        bool accepted;
        const char* stored; // when accepted
        const char* notice; // when refused
    };
    const Case cases[] = {
        {G::kEtype, "0x88a8", true, "0x88a8", nullptr},
        {G::kEtype, "88g8", true, "888", nullptr},
        {G::kEtype, "188a8", false, nullptr, G::kEtypeTooLong},
        {G::kEtype, "0x10000", false, nullptr, G::kEtypeTooLong},
        {G::kEtype, "", true, "0", nullptr},
        {G::kVlanId, "4095", true, "4095", nullptr},
        {G::kVlanId, "12a4", true, "12", nullptr},
        {G::kVlanId, "0", false, nullptr, "\"VLAN ID\" value should be between 1 and 4095."},
        {G::kVlanId, "4096", false, nullptr, "\"VLAN ID\" value should be between 1 and 4095."},
    };
    for (const Case& c : cases) {
        notices.clear();
        const bool accepted = Type(2, c.column, c.typed);
        EXPECT_EQ(accepted, c.accepted) << c.typed;
        if (accepted) {
            EXPECT_EQ(grid().value(2, c.column), c.stored) << c.typed;
            EXPECT_TRUE(notices.empty()) << c.typed;
        } else {
            EXPECT_TRUE(grid().editorActive()) << c.typed;
            EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.typed;
            grid().cancelEdit();
        }
    }
}

TEST_F(StackEditor, OkChecksTheCellBeingEditedAndARefusalKeepsTheDialog) {
    Open({VlanTag{100, 0, 0, 0x8100}});
    ASSERT_TRUE(grid().setCurrentCell(2, G::kVlanId));
    ASSERT_TRUE(grid().startEdit());
    grid().editorTyped("9999");
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(grid().value(2, G::kVlanId), "100");
    grid().editorTyped("300");
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    ASSERT_EQ(Result().size(), 1u);
    EXPECT_EQ(Result()[0].id, 300);
}

TEST(FrameLayoutStrip, PayloadTakesTheWidthTheOthersLeave) {
    FrameLayoutGrid strip;
    strip.setClientSizeQuery([] { return tbxui::GridClientSize{600, 30}; });
    strip.Initialise(24, 1);
    EXPECT_EQ(strip.rowHeight(0), 24);
    int32_t total = 0;
    for (int32_t c = 0; c <= strip.colCount(); ++c) {
        total += strip.shownColWidth(c);
        if (c > 0 && c != strip.colCount() - 1) {
            EXPECT_GE(strip.shownColWidth(c), 600 / (6 + 6)) << c;
        }
    }
    EXPECT_EQ(total, 600 - 1);
    EXPECT_EQ(strip.style(0, 4).interior, FrameLayoutGrid::kPartColour);
    strip.ShowLayout(0);
    EXPECT_EQ(strip.Labels(), (std::vector<std::string>{"DST", "SRC", "E-Type", "Payload", "CRC"}));
}

} // namespace
