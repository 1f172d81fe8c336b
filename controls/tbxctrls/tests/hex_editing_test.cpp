// The byte editor's change operation, undo, typing in both modes, keys and selection.
#include "hex_fixture.h"

namespace tbxctrls::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Sends keys and characters to the fixture's editor and checks the bytes, caret, selection, undo
// and notifications that result. The caret is a byte offset plus a digit, 0 for the high one and 1
// for the low one, and a selection includes both its ends. Tests start in overwrite mode, and many
// run several steps in a row, each building on the caret and data the previous one left. The
// constants are the Windows virtual-key codes passed to keyDown.
constexpr int32_t VK_LEFT = 37, VK_RIGHT = 39, VK_PRIOR = 33, VK_BACK = 8, VK_DELETE = 46,
                  VK_INSERT = 45, VK_HOME = 36, VK_END = 35, VK_F6 = 117;

TEST_F(HexFixture, LastOffsetAndLinesFollowTheSizeRules) {
    EXPECT_EQ(editor.lastOffset(), 0u);
    EXPECT_EQ(editor.lineCount(), 1);
    // 64 bytes fill four lines of 16. With a fixed size and no character column the last offset is
    // 63. Showing that column makes the append position 64 reachable again, and 64 / 16 puts it on
    // a fifth line.
    setBytes(Bytes(64, 0));
    editor.setAllowSizeChange(false);
    editor.setShowAscii(false);
    EXPECT_EQ(editor.lastOffset(), 63u);
    EXPECT_EQ(editor.lineCount(), 4);
    editor.setShowAscii(true);
    EXPECT_EQ(editor.lastOffset(), 64u);
    EXPECT_EQ(editor.lineCount(), 5);
}

TEST_F(HexFixture, GapWidthsFollowTheGapCode) {
    EXPECT_EQ(editor.metrics().sw, 4);
    EXPECT_EQ(editor.metrics().gw, 8);
    // Code 1 removes the narrow gap, but the wide gap keeps its width, so the two halves of a line
    // stay apart.
    editor.setSpaceChar(1);
    EXPECT_EQ(editor.metrics().sw, 0);
    EXPECT_EQ(editor.metrics().gw, 8); // one digit wide
    editor.setSpaceChar('-');
    EXPECT_EQ(editor.metrics().sw, 8);
    // Offset 0:4 digits, separator, wide gap; 16 bytes; the character column.
    editor.setSpaceChar(3);
    // 48 for the offset column, 320 for the bytes and 136 for the characters make 504. Sixteen
    // bytes have 15 gaps between them: 14 narrow ones and the wide one in the middle.
    EXPECT_EQ(editor.contentWidth(), (8 + 32 + 8) + (32 * 8 + 14 * 4 + 8) + (16 * 8 + 8));
}

TEST_F(HexFixture, TypingIntoEmptyDataAppendsAndCompletesTheByte) {
    // The first digit becomes the high half of a new byte, A0, and leaves the caret on the low
    // half; the second digit fills that and moves on to the next byte.
    type("a");
    EXPECT_EQ(editor.data(), Bytes{0xA0});
    EXPECT_EQ(editor.nibble(), 1);
    type("5");
    EXPECT_EQ(editor.data(), Bytes{0xA5});
    EXPECT_EQ(editor.cursor(), 1u);
    type("x"); // not a digit
    EXPECT_EQ(editor.data(), Bytes{0xA5});
}

TEST_F(HexFixture, InsertModeInsertsOnTheHighDigitAndUndoAlternates) {
    setBytes(Bytes(10, 0x11));
    // The Insert key switches overwriting off.
    editor.keyDown(VK_INSERT, false, false);
    EXPECT_FALSE(editor.overwrite());
    editor.setCursorOffset(5, 0, false);
    type("c");
    EXPECT_EQ(editor.size(), 11u);
    EXPECT_EQ(editor.data()[5], 0xC0);
    // Only a high digit inserts. The low digit completes the byte just made, so the size stays at
    // 11.
    type("3");
    EXPECT_EQ(editor.size(), 11u);
    EXPECT_EQ(editor.data()[5], 0xC3);
    // Undo holds one step, here the low digit, and undoing swaps it with the current state. The
    // second undo therefore brings C3 back and does not remove the inserted byte.
    editor.undo();
    EXPECT_EQ(editor.data()[5], 0xC0);
    editor.undo();
    EXPECT_EQ(editor.data()[5], 0xC3);
    EXPECT_TRUE(editor.dirty());
}

TEST_F(HexFixture, UndoOfAnInsertedByteRemovesItAndRedoReinsertsIt) {
    setBytes(Bytes(4, 0x22));
    editor.setOverwrite(false);
    editor.setCursorOffset(1, 0, false);
    type("f");
    ASSERT_EQ(editor.size(), 5u);
    // With a single digit typed, the remembered step is the insertion itself, so undo shrinks the
    // data to 4 bytes and the next undo grows it to 5.
    editor.undo();
    EXPECT_EQ(editor.data(), Bytes(4, 0x22));
    editor.undo();
    EXPECT_EQ(editor.data(), (Bytes{0x22, 0xF0, 0x22, 0x22, 0x22}));
}

TEST_F(HexFixture, FixedSizeKeepsTheCursorOnTheLastByteAndIgnoresTheAppendPosition) {
    setBytes(Bytes(4, 0));
    editor.setAllowSizeChange(false);
    editor.setShowAscii(false);
    editor.setCursorOffset(3, 0, false);
    // After the second digit the caret would move to offset 4, but the last offset here is 3, so
    // it stays on the low digit of byte 3.
    type("12");
    EXPECT_EQ(editor.data()[3], 0x12);
    EXPECT_EQ(editor.cursor(), 3u);
    EXPECT_EQ(editor.nibble(), 1);

    editor.setShowAscii(true);
    editor.setCursorOffset(4, 0, false); // the append position
    // Typing at the append position would have to add a fifth byte, which the fixed size forbids.
    type("7");
    EXPECT_EQ(editor.data(), (Bytes{0, 0, 0, 0x12}));
}

TEST_F(HexFixture, AChangeBeyondTheLimitsBeepsAndKeepsEverything) {
    setBytes(Bytes(4, 0x33));
    // The maximum equals the current size, so any insertion goes over it. Insert mode is needed
    // below, since overwriting would fit.
    editor.setMaximumSize(4);
    editor.setCursorOffset(2, 0, false);
    editor.setOverwrite(false);
    type("9");
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(desktop.beeps[0], tbxui::BeepKind::Exclamation);
    EXPECT_EQ(editor.data(), Bytes(4, 0x33));
    EXPECT_EQ(editor.cursor(), 2u);
    // A refused change leaves no undo step behind.
    EXPECT_FALSE(editor.canUndo());
    // A range past the end fails without a sound.
    const uint8_t b = 1;
    // Replacing two bytes at offset 3 would need data up to offset 4, but the last byte is at 3.
    EXPECT_FALSE(editor.changeData(&b, 3, 1, 2));
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(HexFixture, TypingInTheCharacterColumn) {
    setBytes(Bytes{0x30, 0x31});
    editor.keyDown(VK_F6, false, false);
    ASSERT_TRUE(editor.cursorInAscii());
    // In this column one character writes a whole byte, so the caret moves to the next byte at
    // once.
    type("Z");
    EXPECT_EQ(editor.data(), (Bytes{'Z', 0x31}));
    EXPECT_EQ(editor.cursor(), 1u);
    editor.charTyped(7); // not printable
    EXPECT_EQ(editor.data(), (Bytes{'Z', 0x31}));
}

TEST_F(HexFixture, TypingOverASelectionReplacesIt) {
    setBytes(Bytes{1, 2, 3, 4, 5});
    editor.setSelection(1, 3);
    // Bytes 1 to 3 go and one new byte takes their place, so five bytes become three. The caret
    // waits on the low digit to complete E0.
    type("e");
    EXPECT_EQ(editor.data(), (Bytes{1, 0xE0, 5}));
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.cursor(), 1u);
    EXPECT_EQ(editor.nibble(), 1);
}

TEST_F(HexFixture, ShiftRightExtendsTheSelectionDigitByDigit) {
    setBytes(Bytes(10, 0));
    editor.setCursorOffset(3, 0, false);
    // Moving from the high to the low digit of byte 3 already selects the whole byte.
    editor.keyDown(VK_RIGHT, true, false);
    EXPECT_EQ(editor.cursor(), 3u);
    EXPECT_EQ(editor.nibble(), 1);
    EXPECT_EQ(editor.selStart(), 3u);
    EXPECT_EQ(editor.selEnd(), 3u);
    // The caret now stands before byte 4 and has not covered any of it, so the selection still
    // ends at 3.
    editor.keyDown(VK_RIGHT, true, false);
    EXPECT_EQ(editor.cursor(), 4u);
    EXPECT_EQ(editor.nibble(), 0);
    EXPECT_EQ(editor.selEnd(), 3u);
    // The first extension was reported, the second changed nothing.
    const std::vector<int32_t> sent = codes();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), EN_SELCHANGE), 1);
    // The caret first returns to the high digit of byte 3, and one digit to the left of that is
    // byte 2.
    editor.keyDown(VK_LEFT, false, false); // without Shift: from the selection's start
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.cursor(), 2u);
}

TEST_F(HexFixture, PageUpWithoutAScrollBarChangesNothing) {
    // 40 bytes need three lines, which fit the client area, so there is no scroll bar. The key
    // then leaves even the selection alone.
    setBytes(Bytes(40, 0));
    editor.setSelection(2, 5);
    editor.keyDown(VK_PRIOR, false, false);
    EXPECT_EQ(editor.cursor(), 2u);
    EXPECT_EQ(editor.selEnd(), 5u);
}

TEST_F(HexFixture, PageKeysMoveByThePageWithAScrollBar) {
    setBytes(Bytes(16 * 100, 0));
    editor.setClientSize(800, 16 * 10 + 4);
    ASSERT_TRUE(editor.vScroll().shown);
    const int32_t page = editor.vScroll().page;
    editor.setCursorOffset(16 * 50 + 3, 0, false);
    editor.keyDown(VK_PRIOR, false, false);
    EXPECT_EQ(editor.cursor(), uint32_t(16 * (50 - (page - 1)) + 3));
    // The caret is already on the first line, so there is nowhere to go and it must not jump to
    // offset 0.
    editor.setCursorOffset(5, 0, false);
    editor.keyDown(VK_PRIOR, false, false);
    EXPECT_EQ(editor.cursor(), 5u);
    EXPECT_EQ(editor.vScroll().pos, 0);
}

TEST_F(HexFixture, HomeEndBackspaceAndDelete) {
    setBytes(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    // Byte 17 is on the second line, so Home stops at 16 and not at the start of the data.
    editor.setCursorOffset(17, 0, false);
    editor.keyDown(VK_HOME, false, false);
    EXPECT_EQ(editor.cursor(), 16u);
    editor.keyDown(VK_END, false, true);
    EXPECT_EQ(editor.cursor(), 18u); // Ctrl+End: the append position
    editor.setCursorOffset(2, 1, false);
    editor.keyDown(VK_BACK, false, false); // on the low digit: the byte under the cursor goes
    EXPECT_EQ(editor.size(), 17u);
    EXPECT_EQ(editor.data()[2], 3);
    // The caret is now on the high digit of byte 2, so this time the byte before it goes and the
    // caret follows to 1.
    editor.keyDown(VK_BACK, false, false);
    EXPECT_EQ(editor.data()[1], 3);
    EXPECT_EQ(editor.cursor(), 1u);
    editor.keyDown(VK_DELETE, false, false);
    EXPECT_EQ(editor.data()[1], 4);
    // The data now begins 0, 4, 5, 6; deleting offsets 0 to 2 leaves 6 in front.
    editor.setSelection(0, 2);
    editor.keyDown(VK_DELETE, false, false);
    EXPECT_EQ(editor.data()[0], 6);
    editor.setEditable(false);
    editor.setCursorOffset(3, 0, false);
    editor.keyDown(VK_BACK, false, false); // acts as Left
    EXPECT_EQ(editor.cursor(), 2u);
    EXPECT_EQ(editor.nibble(), 1);
}

TEST_F(HexFixture, CtrlPPrintsExceptInSingleLineModeAndCtrlASelectsAll) {
    setBytes(Bytes(3, 0));
    // Ctrl with a letter arrives as a control character: 16 is Ctrl+P and 1 is Ctrl+A.
    editor.charTyped(16);
    EXPECT_EQ(window.prints, 1);
    editor.setSingleLine(true);
    editor.charTyped(16);
    EXPECT_EQ(window.prints, 1);
    editor.charTyped(1);
    EXPECT_EQ(editor.selStart(), 0u);
    EXPECT_EQ(editor.selEnd(), 2u);
}

TEST_F(HexFixture, MinimumPadsAndMaximumTruncatesAndSetDataForgetsUndo) {
    setBytes(Bytes{1, 2, 3});
    editor.setMinimumSize(5);
    EXPECT_EQ(editor.data(), (Bytes{1, 2, 3, 0, 0}));
    // Lowering the maximum below the minimum of 5 pulls the minimum down with it, so the two
    // limits never cross.
    editor.setMaximumSize(2);
    EXPECT_EQ(editor.data(), (Bytes{1, 2}));
    EXPECT_EQ(editor.minimumSize(), 2);
    type("f");
    EXPECT_TRUE(editor.canUndo());
    setBytes(Bytes{9});
    EXPECT_FALSE(editor.canUndo());
    // The new minimum of 2 applies to data set later as well, so the single byte gets a zero
    // behind it.
    EXPECT_EQ(editor.data(), (Bytes{9, 0}));
}

TEST_F(HexFixture, NotificationsCarryTheirPayloads) {
    setBytes(Bytes(8, 0));
    notices.clear();
    editor.setSelection(2, 4);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, EN_SELCHANGE);
    // The payload is the first offset, the last offset and 1 for a selection; without one both
    // offsets are kNone and the last value is 0.
    EXPECT_EQ(notices[0].payload, (std::vector<uint32_t>{2, 4, 1}));
    editor.clearSelection();
    EXPECT_EQ(notices.back().payload, (std::vector<uint32_t>{kNone, kNone, 0}));
    notices.clear();
    editor.keyDown(VK_RIGHT, false, true);
    // With nothing selected, a move reports the caret only and no selection change.
    EXPECT_EQ(codes(), (std::vector<int32_t>{HXN_CURSORMOVE}));
    notices.clear();
    editor.keyDown(VK_INSERT, false, false);
    EXPECT_EQ(codes(), (std::vector<int32_t>{HXN_OVERWRITECHANGE}));
    editor.focusChanged(true);
    EXPECT_TRUE(notices.back().command);
    EXPECT_EQ(notices.back().code, EN_SETFOCUS);
}

} // namespace
} // namespace tbxctrls::test
