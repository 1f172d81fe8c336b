#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A grid whose column 1 takes IPv4 and column 2 IPv6 addresses; storeValue refuses "bad".
struct AddressGrid : GridModel {
    AddressGrid() {
        setRowCount(3);
        setColCount(3);
        CellStyle ipv4;
        ipv4.control = kCellIpv4;
        setColStyle(1, ipv4);
        CellStyle ipv6;
        ipv6.control = kCellIpv6;
        setColStyle(2, ipv6);
    }
    bool storeValue(int32_t, int32_t, std::string& value, int32_t) override {
        return value != "bad";
    }
};

// Types the characters one by one as the editor would, the filter judging each.
std::string typeInto(GridModel& g, std::string_view keys) {
    EditBuffer edit;
    for (char ch : keys) {
        edit.selStart = int32_t(edit.text.size());
        if (g.editorKey(KeyPress{0, ch}, edit) == KeyResult::Take) {
            edit.defaultKey(KeyPress{0, ch});
        }
    }
    return edit.text;
}

} // namespace

TEST(GridEditor, AddressCellsTakeOnlyAddressCharactersUpToTheirLimit) {
    struct Case {
        int32_t col;
        std::string_view typed;
        std::string_view kept;
    };
    constexpr Case kCases[]{
        {1, "192.168.1.1x", "192.168.1.1"},
        {1, "255.255.255.2551", "255.255.255.255"}, // 15 characters at most
        {2, "fe80::1:g2", "fe80::1:2"},
        {2, "1111:2222:3333:4444:5555:6666:7777:88889", "1111:2222:3333:4444:5555:6666:7777:8888"},
        {3, "any text", "any text"}, // a plain edit cell is not filtered
    };
    for (const Case& c : kCases) {
        AddressGrid g;
        ASSERT_TRUE(g.setCurrentCell(1, c.col));
        ASSERT_TRUE(g.startEdit());
        EXPECT_EQ(typeInto(g, c.typed), c.kept) << c.typed;
    }
    EXPECT_EQ(cellEditLimit(kCellIpv4), 15U);
    EXPECT_EQ(cellEditLimit(kCellIpv6), 39U);
    EXPECT_EQ(cellEditLimit(kCellEdit), 0U);
}

TEST(GridEditor, TransferStoresTheEditorTextAndKeepsTheEditorOpen) {
    AddressGrid g;
    ASSERT_TRUE(g.setCurrentCell(1, 3));
    EXPECT_FALSE(g.transferEditorText()); // no editor
    ASSERT_TRUE(g.startEdit());
    g.editorTyped("10.0.0.1");
    EXPECT_TRUE(g.transferEditorText());
    EXPECT_EQ(g.value(1, 3), "10.0.0.1");
    EXPECT_TRUE(g.editorActive());
    EXPECT_EQ(g.undoName(), "Typing");

    g.editorTyped("bad");
    EXPECT_FALSE(g.transferEditorText());
    EXPECT_EQ(g.value(1, 3), "10.0.0.1");
    EXPECT_TRUE(g.editorActive());

    // Code changes the cell under the open editor; the refresh shows the stored value.
    g.setValue(1, 3, "from code");
    g.refreshEditor();
    EXPECT_EQ(g.editorText(), "from code");
    EXPECT_TRUE(g.editorActive());
}

TEST(GridEditor, CutCopiesAndClearsAsOneUndoStep) {
    AddressGrid g;
    g.setValue(1, 1, "a");
    g.setValue(1, 2, "b");
    g.setValue(2, 1, "c");
    CellStyle readOnly;
    readOnly.readOnly = true;
    g.setCellStyle(2, 2, readOnly);
    g.setValue(2, 2, "kept");
    EXPECT_EQ(g.cutCells({1, 1, 2, 2}), "a\tb\r\nc\tkept\r\n");
    EXPECT_EQ(g.value(1, 1), "");
    EXPECT_EQ(g.value(2, 1), "");
    EXPECT_EQ(g.value(2, 2), "kept"); // read-only cells are copied, not cleared
    EXPECT_EQ(g.undoName(), "Cut");
    ASSERT_TRUE(g.undo());
    EXPECT_EQ(g.value(1, 1), "a");
    EXPECT_EQ(g.value(1, 2), "b");
    EXPECT_EQ(g.value(2, 1), "c");
    EXPECT_EQ(g.undoName(), "");
}
