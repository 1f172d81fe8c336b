/*
 * Exercises editing in the grid: which keys and texts a cell's control type accepts, and how an
 * edit is stored, refused, cancelled or undone. Single keys are judged by the text they would
 * leave, and whole texts from typing, pasting or replacing are held to the same kind of rule.
 * Ending an edit passes validateCell and then storeValue, and either may stop it. The small
 * derived grids override these hooks to refuse, to cancel or to record what they were given.
 */
#include "ui/core/desktop.h"
#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A grid whose column 1 takes IPv4 and column 2 IPv6 addresses; storeValue refuses "bad".
struct AddressGrid : GridModel {
    // Column 3 keeps the default style, which gives the tests an unfiltered cell to compare with.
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
    // Called with the text of an edit about to be stored; false keeps the cell's old value.
    bool storeValue(int32_t, int32_t, std::string& value, int32_t) override {
        return value != "bad";
    }
};

// Types the characters one by one as the editor would, the filter judging each.
std::string typeInto(GridModel& g, std::string_view keys) {
    // Uses its own buffer, so the grid's open editor keeps its text and each call starts empty. A
    // refused key is skipped and typing goes on, which is why later characters can join an earlier
    // run.
    EditBuffer edit;
    for (char ch : keys) {
        // The caret goes to the end before every key, as in plain typing without a selection.
        edit.selStart = int32_t(edit.text.size());
        if (g.editorKey(KeyPress{0, ch}, edit) == KeyResult::Take) {
            edit.defaultKey(KeyPress{0, ch});
        }
    }
    return edit.text;
}

} // namespace

TEST(GridEditor, AddressCellsTakeOnlyKeysThatLeaveAddressText) {
    struct Case {
        int32_t col;
        std::string_view typed;
        std::string_view kept;
    };
    constexpr Case kCases[]{
        {1, "192.168.1.1x", "192.168.1.1"},
        {1, "255.255.255.2551", "255.255.255.255"}, // a fourth digit in a run
        {1, "1.2.3.4.5", "1.2.3.45"},               // a fourth period
        {1, "1-2 .3,4", "12.34"},
        {1, "1234", "123"},
        {2, "fe80::1:g2", "fe80::1:2"},
        {2, "1111:2222:3333:4444:5555:6666:7777:88889", "1111:2222:3333:4444:5555:6666:7777:8888"},
        {2, "1:::2", "1::2"},
        {2, "fe80::1::2", "fe80::1:2"},
        {2, "::1.2.3.4:5", "::1.2.3.45"},
        {2, "::1.2.3.256", "::1.2.3.25"},
        {3, "any text", "any text"}, // a plain edit cell is not filtered
    };
    for (const Case& c : kCases) {
        AddressGrid g;
        ASSERT_TRUE(g.setCurrentCell(1, c.col));
        ASSERT_TRUE(g.startEdit());
        EXPECT_EQ(typeInto(g, c.typed), c.kept) << c.typed;
    }
}

TEST(GridEditor, AddressTextIsCheckedWhateverTheEditDoes) {
    AddressGrid g;
    ASSERT_TRUE(g.setCurrentCell(1, 1));
    ASSERT_TRUE(g.startEdit());
    // This is accepted although 456 is above 255: the IPv4 check limits a run to three digits and
    // does not look at its value. Unfinished addresses pass too, since typing has to go through
    // them.
    g.editorTyped("123.456");
    // Backspace after the period would join the runs into one of six digits.
    int32_t start = 4;
    int32_t length = 0;
    EXPECT_FALSE(g.userEditorKey(KeyPress{kVkBack, '\b'}, start, length));
    // At the end, Backspace removes the 6 and leaves "123.45", which is still address text.
    start = 7;
    EXPECT_TRUE(g.userEditorKey(KeyPress{kVkBack, '\b'}, start, length));
    start = 0;
    length = 7; // typing over the whole text
    EXPECT_TRUE(g.userEditorKey(KeyPress{0, '9'}, start, length));

    // Text the editor was given another way (a paste into it) is not taken when refused.
    g.editorTyped("1.2.3.4.5");
    EXPECT_EQ(g.editorText(), "123.456");
    g.editorTyped("");
    EXPECT_EQ(g.editorText(), "");
    ASSERT_TRUE(g.setCurrentCell(1, 2));
    ASSERT_TRUE(g.startEdit());
    // Refused because of the three colons, so the editor keeps the empty text it opened with.
    g.editorTyped("fe80:::1");
    EXPECT_EQ(g.editorText(), "");
    g.editorTyped("::ffff:10.0.0.1");
    EXPECT_TRUE(g.endEdit());
    EXPECT_EQ(g.value(1, 2), "::ffff:10.0.0.1");
}

TEST(GridEditor, PastedAndReplacedTextIsCheckedByTheCell) {
    AddressGrid g;
    g.setValue(1, 1, "10.0.0.1");
    // The result counts the cells stored, not those offered: two of the five are refused, and a
    // refusal does not stop the cells after it.
    EXPECT_EQ(g.pasteText(1, 1, "1.2.3.4.5\t1::2::3\tfree text\r\n10.0.0.2\tfe80::1\r\n"), 3);
    EXPECT_EQ(g.value(1, 1), "10.0.0.1");
    EXPECT_EQ(g.value(1, 2), "");
    EXPECT_EQ(g.value(1, 3), "free text");
    EXPECT_EQ(g.value(2, 1), "10.0.0.2");
    EXPECT_EQ(g.value(2, 2), "fe80::1");

    // A replacement that would leave no address is not made.
    EXPECT_EQ(g.replaceAll(FindRequest{"0.0", "0.x"}), 0);
    // Both IPv4 cells begin with "10." and are still address text afterwards, so both are changed.
    EXPECT_EQ(g.replaceAll(FindRequest{"10.", "192."}), 2);
    EXPECT_EQ(g.value(1, 1), "192.0.0.1");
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
    // storeValue refuses the text, so the cell keeps its value, but the editor stays open for the
    // user to correct it.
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
    // The returned text is built from the whole range, with tabs between columns and a line end
    // after each row.
    EXPECT_EQ(g.cutCells({1, 1, 2, 2}), "a\tb\r\nc\tkept\r\n");
    EXPECT_EQ(g.value(1, 1), "");
    EXPECT_EQ(g.value(2, 1), "");
    EXPECT_EQ(g.value(2, 2), "kept"); // read-only cells are copied, not cleared
    EXPECT_EQ(g.undoName(), "Cut");
    ASSERT_TRUE(g.undo());
    EXPECT_EQ(g.value(1, 1), "a");
    EXPECT_EQ(g.value(1, 2), "b");
    EXPECT_EQ(g.value(2, 1), "c");
    // The cut was the one step on record: the setValue calls that filled the cells left nothing to
    // undo.
    EXPECT_EQ(g.undoName(), "");
}

TEST(GridEditor, NumericEditCellsTakeDigitsAndOneDecimalPoint) {
    GridModel g;
    g.setRowCount(1);
    g.setColCount(1);
    CellStyle numeric;
    numeric.control = kCellNumericEdit;
    g.setColStyle(1, numeric);
    EXPECT_EQ(g.kindOf(1, 1), CellKind::Numeric);
    ASSERT_TRUE(g.startEdit());
    // The letter, the second point, the minus sign and the e are dropped one by one; the 3 after
    // the refused point is kept.
    EXPECT_EQ(typeInto(g, "12a.5.3-e"), "12.53");
    EXPECT_EQ(typeInto(g, "1.5\b\b.2"), "1.2"); // a point erased may be typed again
}

TEST(GridEditor, UserKeysAreRefusedSilentlyAndReachTheEditorWhenTaken) {
    // The in-memory desktop records beeps, so the test can prove that a refused key makes no
    // sound.
    MemoryDesktop desktop;
    installDesktop(&desktop);
    AddressGrid g;
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(g.setCurrentCell(1, 1));
    EXPECT_TRUE(g.userEditorKey(KeyPress{0, 'x'}, start, length)); // no editor: no filter
    ASSERT_TRUE(g.startEdit());
    EXPECT_TRUE(g.userEditorKey(KeyPress{97, '1'}, start, length));
    EXPECT_FALSE(g.userEditorKey(KeyPress{71, 'g'}, start, length));
    // Control combinations are commands, not text, and pass the filter even when their character,
    // such as the a of Ctrl+A, would be refused in an IPv4 cell.
    EXPECT_TRUE(g.userEditorKey(KeyPress{86, '\x16', false, true}, start, length)); // Ctrl+V
    EXPECT_TRUE(g.userEditorKey(KeyPress{65, 'a', false, true}, start, length));    // Ctrl+A

    // A full address takes no more characters unless they replace a selection.
    g.editorTyped("255.255.255.255");
    start = 15;
    EXPECT_FALSE(g.userEditorKey(KeyPress{0, '1'}, start, length));
    start = 12;
    length = 3;
    EXPECT_TRUE(g.userEditorKey(KeyPress{0, '1'}, start, length));
    EXPECT_TRUE(desktop.beeps.empty());
    EXPECT_EQ(g.editorText(), "255.255.255.255"); // judged only: the editor types the key
    // The desktop is a local object, so it must be uninstalled before it goes out of scope, or the
    // global pointer would dangle.
    installDesktop(nullptr);
}

TEST(GridEditor, NumericCellsTakeADecimalPointUnlessTheGridWantsWholeNumbers) {
    GridModel g;
    g.setRowCount(2);
    g.setColCount(1);
    CellStyle numeric;
    numeric.control = kCellNumeric;
    g.setColStyle(1, numeric);
    ASSERT_TRUE(g.startEdit());
    EXPECT_EQ(typeInto(g, "12a.5.3-e "), "12.53");
    EXPECT_EQ(typeInto(g, "1.5\b\b.2"), "1.2");
    // One of two cells is stored: "1.5.2" has a second point and is refused, leaving row 2 empty.
    EXPECT_EQ(g.pasteText(1, 1, "1.5\r\n1.5.2\r\n"), 1);
    EXPECT_EQ(g.value(1, 1), "1.5");
    EXPECT_EQ(g.value(2, 1), "");

    // The switch applies to text entered from now on. The 1.5 already in row 1 stays, and the
    // pasted 2.5 is refused instead of being cut to a whole number.
    g.setNumericIntegerOnly(true);
    EXPECT_EQ(typeInto(g, "12.5"), "125");
    EXPECT_EQ(g.pasteText(1, 1, "2.5\r\n42\r\n"), 1);
    EXPECT_EQ(g.value(1, 1), "1.5");
    EXPECT_EQ(g.value(2, 1), "42");
    g.editorTyped("7");
    g.editorTyped("7.");
    EXPECT_EQ(g.editorText(), "7");
}

TEST(GridEditor, ShiftDeleteIsLeftToTheViewsCut) {
    AddressGrid g;
    g.setValue(1, 3, "kept");
    ASSERT_TRUE(g.setCurrentCell(1, 3));
    // False means the grid did not handle the key, so the view can still treat Shift+Delete as a
    // cut, and the value must still be there to copy.
    EXPECT_FALSE(g.keyDown(VK_DELETE, true));
    EXPECT_EQ(g.value(1, 3), "kept");
    EXPECT_TRUE(g.keyDown(VK_DELETE, false));
    EXPECT_EQ(g.value(1, 3), "");
}

TEST(GridEditor, MacCellsEditTheirValueThroughTheMaskInUpperCaseHex) {
    struct MacGrid : GridModel {
        std::vector<std::string> stored;
        bool storeValue(int32_t, int32_t, std::string& value, int32_t) override {
            stored.push_back(value);
            return true;
        }
    } g;
    g.setRowCount(1);
    g.setColCount(1);
    CellStyle mac;
    mac.control = kCellMacMask;
    mac.mask = "AA-AA-AA-AA-AA-AA";
    mac.maskPrompt = ' ';
    g.setColStyle(1, mac);
    // Twelve places without the dashes; the two blanks are the untyped second pair. The mask puts
    // the dashes in for the editor and they are taken out again on storing.
    g.setValue(1, 1, "0A  0C0D0E0F");
    ASSERT_TRUE(g.setCurrentCell(1, 1));
    ASSERT_TRUE(g.startEdit());
    EXPECT_EQ(g.editorText(), "0A-  -0C-0D-0E-0F");

    g.editorTyped("gA-  -0C-0D-0E-0F"); // not a hexadecimal digit: refused
    EXPECT_EQ(g.editorText(), "0A-  -0C-0D-0E-0F");
    g.editorTyped("bA-  -0C-0D-0E-0F");
    EXPECT_EQ(g.editorText(), "BA-  -0C-0D-0E-0F");
    g.editorTyped("BA-1 -0C-0D-0E-0F");

    // The cell keeps the typed places only, as storeValue is given them.
    ASSERT_TRUE(g.endEdit());
    // A single entry: the setValue above did not go through storeValue, the edit did. The
    // half-typed pair keeps its blank, so the later digits stay in their places.
    EXPECT_EQ(g.stored, std::vector<std::string>{"BA1 0C0D0E0F"});
    EXPECT_EQ(g.value(1, 1), "BA1 0C0D0E0F");
    ASSERT_TRUE(g.startEdit());
    EXPECT_EQ(g.editorText(), "BA-1 -0C-0D-0E-0F");
    g.editorTyped("BA-12-0C-0D-0E-0F");
    EXPECT_TRUE(g.transferEditorText());
    EXPECT_EQ(g.value(1, 1), "BA120C0D0E0F");
}

// The hook closes the editor from inside endEdit and still returns true. endEdit must notice that
// and skip storing, the end hook and the undo step, yet report success so that the current cell
// can move on.
TEST(GridEditor, AValidationThatCancelsTheEditLeavesTheCellAsItWas) {
    struct CancellingGrid : GridModel {
        int32_t stores = 0;
        int32_t ends = 0;
        bool validateCell(int32_t, int32_t) override {
            if (editorText() == "9") {
                cancelEdit(); // a refused value cancels the edit
            }
            return true;
        }
        bool storeValue(int32_t, int32_t, std::string&, int32_t) override {
            ++stores;
            return true;
        }
        void onEndEditing(int32_t, int32_t) override { ++ends; }
    } g;
    g.setRowCount(2);
    g.setColCount(2);
    g.setValue(1, 1, "56");
    ASSERT_TRUE(g.setCurrentCell(1, 1));
    ASSERT_TRUE(g.startEdit());
    g.editorTyped("9");
    EXPECT_TRUE(g.endEdit());
    EXPECT_FALSE(g.editorActive());
    EXPECT_EQ(g.value(1, 1), "56");
    EXPECT_EQ(g.stores, 0);
    EXPECT_EQ(g.ends, 0);
    EXPECT_EQ(g.undoName(), "");
    EXPECT_TRUE(g.setCurrentCell(2, 1));
}

// losingFocus is true just while endEditLosingFocus runs, which lets a check refuse 200 on an
// ordinary end but not hold the user back when the focus leaves. The first refusal keeps the
// editor open with its text, so the second call can store it.
TEST(GridEditor, ACheckMayLetTheEditThroughWhileTheGridLosesTheFocus) {
    struct CheckedGrid : GridModel {
        std::vector<bool> losing;
        bool validateCell(int32_t, int32_t) override {
            losing.push_back(losingFocus());
            return losingFocus() || editorText() != "200";
        }
    } g;
    g.setRowCount(1);
    g.setColCount(1);
    ASSERT_TRUE(g.setCurrentCell(1, 1));
    ASSERT_TRUE(g.startEdit());
    g.editorTyped("200");
    EXPECT_FALSE(g.endEdit());
    EXPECT_TRUE(g.endEditLosingFocus());
    EXPECT_FALSE(g.losingFocus());
    EXPECT_EQ(g.value(1, 1), "200");
    EXPECT_EQ(g.losing, (std::vector<bool>{false, true}));
}
