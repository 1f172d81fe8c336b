// The byte editor's layout, hit test, styles, clipboard and files.
#include "hex_fixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tbxctrls::test {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Checks where the editor places things on screen and how its bytes travel through the clipboard
// and files. Points for the hit tests are worked out from the editor's own metrics, starting from
// a margin of 2 pixels, or 1 in single-line mode. Clipboard blocks are compared byte by byte,
// including the count in front of them. The file tests add a temporary directory to the shared
// fixture and remove it afterwards.
TEST_F(HexFixture, OffsetLabelsKeepTheLowFourDigits) {
    EXPECT_EQ(editor.offsetLabel(0x10), "0010");
    // Larger offsets lose their leading digits on screen, while printed lines show them in full.
    EXPECT_EQ(editor.offsetLabel(0x12345), "2345");
    editor.setLowerCase(true);
    EXPECT_EQ(editor.offsetLabel(0xABC0), "abc0");
}

TEST_F(HexFixture, HitTestOfTheGapBeforeTheCharacterColumnAndPastTheLastByte) {
    setBytes(Bytes(32, 0));
    const HexMetrics m = editor.metrics();
    // The margin and then the offset column lie to the left of the first byte.
    const int32_t hexLeft = 2 + editor.offsetColumnWidth();
    const int32_t areaEnd = hexLeft + editor.hexAreaWidth();
    // Just right of the middle of the gap: the character column, first cell.
    HitResult hit = editor.offsetFromPoint(areaEnd + m.gw / 2 + 1, 2 + 16 + 3, false, false);
    EXPECT_TRUE(hit.inAscii);
    // The point is on the second line, which starts at offset 16.
    EXPECT_EQ(hit.offset, 16u);
    // Just left of it: still the hexadecimal area.
    hit = editor.offsetFromPoint(areaEnd + m.gw / 2 - 1, 2 + 3, false, false);
    EXPECT_FALSE(hit.inAscii);
    EXPECT_EQ(hit.offset, 15u);

    editor.setShowAscii(false);
    hit = editor.offsetFromPoint(areaEnd + 50, 2 + 3, false, false);
    EXPECT_FALSE(hit.inAscii);
    EXPECT_EQ(hit.offset, 15u);
    // A point beyond the last byte still gets the nearest offset, but is marked as not being on a
    // byte.
    EXPECT_FALSE(hit.valid);
    // Byte 9: past the middle gap; its low digit.
    const int32_t byte9 = hexLeft + 9 * (2 * m.cw + m.sw) + (m.gw - m.sw);
    // Each byte takes 2 * 8 + 4 = 20 pixels, and byte 9 starts another 4 further right because the
    // middle gap is 8 wide. One digit width plus a pixel then falls on its low digit.
    hit = editor.offsetFromPoint(byte9 + m.cw + 1, 2 + 3, false, false);
    EXPECT_EQ(hit.offset, 9u);
    EXPECT_EQ(hit.nibble, 1);
    EXPECT_TRUE(hit.valid);
    EXPECT_EQ(editor.mouseOffset(byte9 + 1, 2 + 3, 0), 9u);
    // Unlike offsetFromPoint, this lookup does not snap to a neighbouring byte.
    EXPECT_EQ(editor.mouseOffset(byte9 - 2, 2 + 3, 0), kNone); // in the gap
}

TEST_F(HexFixture, ClickAndDragSelectBytesAndTheTimerScrolls) {
    setBytes(Bytes(16 * 100, 0));
    // Ten lines of 16 pixels and the two margins, so most of the 100 lines are out of view.
    editor.setClientSize(700, 16 * 10 + 4);
    const int32_t hexLeft = 2 + editor.offsetColumnWidth();
    editor.leftButtonDown(hexLeft + 1, 2 + 16 * 2 + 1, false); // byte 32
    EXPECT_EQ(editor.cursor(), 32u);
    EXPECT_TRUE(editor.capturing());
    // The pointer is over the start of byte 64, which is not covered yet, so the selection ends at
    // 63.
    editor.mouseMove(hexLeft + 1, 2 + 16 * 4 + 1); // byte 64
    EXPECT_EQ(editor.selStart(), 32u);
    EXPECT_EQ(editor.selEnd(), 63u);
    editor.mouseMove(hexLeft + 1, editor.textRect().bottom + 4); // below: the timer takes over
    EXPECT_TRUE(clock.isActive(kAutoScrollTimer));
    // Three timer periods scroll three lines, and the selection grows without any further mouse
    // movement.
    clock.advance(kAutoScrollMs * 3);
    EXPECT_EQ(editor.vScroll().pos, 3);
    EXPECT_GT(editor.selEnd(), 63u);
    editor.leftButtonUp();
    EXPECT_FALSE(clock.isActive(kAutoScrollTimer));
    EXPECT_FALSE(editor.capturing());
}

TEST_F(HexFixture, StylesTakeTheLowestHighlightAndTheCursorsColumn) {
    setBytes(Bytes(32, 0));
    const HexPalette p1 = standardPalette(1);
    const HexPalette p2 = standardPalette(2);
    // Highlight 7 is added before highlight 3, yet the list is ordered by id. Byte 6 lies in both
    // ranges and takes the style of 3, byte 2 lies only in 7, and byte 20 in neither.
    editor.highlight(7, 0, 10, p2);
    editor.highlight(3, 5, 10, p1);
    EXPECT_EQ(editor.highlights().front().id, 3u);
    EXPECT_EQ(editor.cellStyle(2, false), p2.normal);
    EXPECT_EQ(editor.cellStyle(6, false), p1.normal);
    EXPECT_EQ(editor.cellStyle(20, false), standardPalette(0).normal);
    editor.setSelection(6, 8);
    // The caret is in the hexadecimal column, so the same selected byte gets one style there and
    // another in the character column.
    EXPECT_EQ(editor.cellStyle(6, false), p1.selectedCursorColumn);
    EXPECT_EQ(editor.cellStyle(6, true), p1.selectedOtherColumn);
    EXPECT_TRUE(editor.boldNeeded());
    // Selection bands run across the gaps inside them and stop at the gap before the first byte.
    const HexPalette p0 = standardPalette(0);
    editor.removeHighlight(7);
    editor.setSelection(16, 18);
    // A gap is named by the byte after it: the one before 17 lies inside the selection, the one
    // before 16 outside.
    EXPECT_EQ(editor.gapStyle(17, false, p0.selectedCursorColumn), p0.selectedCursorColumn);
    EXPECT_EQ(editor.gapStyle(16, false, p0.normal), p0.normal);
    editor.removeHighlight(3);
    EXPECT_EQ(editor.cellStyle(20, false), standardPalette(0).normal);
    EXPECT_FALSE(editor.boldNeeded());
}

TEST_F(HexFixture, CopyPutsTheBinaryBlockAndTheHexText) {
    setBytes(Bytes{0x00, 0xFF, 0x0A});
    editor.setSelection(0, 1);
    ASSERT_TRUE(editor.copy());
    const uint32_t binary = clipboard.registerFormat("BinaryData");
    // A count of four bytes, lowest first, and then the data: 2, 0, 0, 0 for two bytes.
    EXPECT_EQ(clipboard.get(binary), (Bytes{2, 0, 0, 0, 0x00, 0xFF}));
    EXPECT_EQ(clipboard.text(), "00 FF");
    EXPECT_EQ(notices.back().code, EN_SAVECLIPBOARD);
    EXPECT_EQ(notices.back().payload, (std::vector<uint32_t>{2, 2}));
    editor.setLowerCase(true);
    editor.copy();
    EXPECT_EQ(clipboard.text(), "00 ff");
    editor.clearSelection();
    EXPECT_FALSE(editor.copy());
    // A selection the program set past the data copies only what exists.
    editor.setSelection(2, 9);
    EXPECT_TRUE(editor.copy());
    // Of the offsets 2 to 9 only byte 2 exists, so the count is 1. A selection wholly past the
    // end, as below, still succeeds and writes a count of 0.
    EXPECT_EQ(clipboard.get(binary), (Bytes{1, 0, 0, 0, 0x0A}));
    editor.setSelection(5, 9);
    EXPECT_TRUE(editor.copy());
    EXPECT_EQ(clipboard.get(binary), (Bytes{0, 0, 0, 0}));
}

TEST_F(HexFixture, PasteOfTextTakesDigitPairsAndSkipsLoneDigits) {
    clipboard.setText("0a 1B-2c d");
    EXPECT_TRUE(editor.canPaste());
    // Character 22 is Ctrl+V. The dash and blanks only separate the pairs, and the last d has no
    // partner, so three bytes arrive.
    editor.charTyped(22);
    EXPECT_EQ(editor.data(), (Bytes{0x0A, 0x1B, 0x2C}));
    EXPECT_EQ(editor.cursor(), 3u);
}

TEST_F(HexFixture, BinaryPasteTakesAtMost65535BytesAndNeverMoreThanTheBlockHolds) {
    const uint32_t binary = clipboard.registerFormat("BinaryData");
    Bytes block{0x70, 0x11, 0x01, 0x00}; // 70000
    // The block really holds the 70000 bytes it announces, so only the cap of 65535 can shorten
    // the paste.
    block.resize(4 + 70000, 0xAB);
    clipboard.set({{binary, block}});
    editor.paste();
    EXPECT_EQ(editor.size(), 65535u);

    setBytes({});
    clipboard.set({{binary, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}}}); // claims 2 GB, holds 3
    editor.paste();
    EXPECT_EQ(editor.data(), (Bytes{1, 2, 3}));
    clipboard.set({{binary, Bytes{5, 0}}}); // shorter than its count
    editor.paste();
    // Two bytes cannot hold the four-byte count, so the paste changes nothing.
    EXPECT_EQ(editor.data(), (Bytes{1, 2, 3}));
}

TEST_F(HexFixture, FixedSizePasteOverwritesOnlyUpToTheEnd) {
    setBytes(Bytes(6, 0));
    editor.setAllowSizeChange(false);
    editor.setCursorOffset(4, 0, false);
    clipboard.setText("11 22 33 44");
    // From offset 4 there is room for two of the four bytes; 33 and 44 are dropped.
    editor.paste();
    EXPECT_EQ(editor.data(), (Bytes{0, 0, 0, 0, 0x11, 0x22}));
    editor.setEditable(false);
    clipboard.setText("55");
    editor.paste();
    // Without editing the paste is ignored, so byte 4 is not replaced by 55.
    EXPECT_EQ(editor.data()[4], 0x11);
}

class HexFiles : public HexFixture {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("tbxhex-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HexFiles, SaveWritesTheBytesAndLoadAppliesTheLimits) {
    setBytes(Bytes{1, 2, 3, 4, 5});
    const fs::path file = dir / "frame.bin";
    ASSERT_TRUE(editor.saveData(file.string()));
    EXPECT_EQ(fs::file_size(file), 5u);
    editor.setMaximumSize(3);
    ASSERT_TRUE(editor.loadData(file.string()));
    EXPECT_EQ(editor.data(), (Bytes{1, 2, 3}));

    std::ofstream(dir / "empty.bin").close();
    // The maximum is still 3 here and goes up first, so that the minimum of 64 fits below it.
    editor.setMaximumSize(128);
    editor.setMinimumSize(64);
    ASSERT_TRUE(editor.loadData((dir / "empty.bin").string()));
    // An empty file loads successfully and is filled with zeros up to the minimum.
    EXPECT_EQ(editor.data(), Bytes(64, 0));
    EXPECT_FALSE(editor.loadData((dir / "missing.bin").string()));
    // An endless file stops at the maximum size.
    ASSERT_TRUE(editor.loadData("/dev/zero"));
    EXPECT_EQ(editor.size(), 128u);
    // The directory does not exist, and saving reports that and does not create it.
    EXPECT_FALSE(editor.saveData((dir / "no" / "x.bin").string()));
}

TEST_F(HexFixture, SingleLineShowsEveryByteOnOneLineAndScrollsWithoutBars) {
    setBytes(Bytes(100, 0));
    // This mode also switches off the offset and character columns and turns on lower case.
    editor.setSingleLine(true);
    EXPECT_FALSE(editor.showOffset());
    EXPECT_FALSE(editor.showAscii());
    EXPECT_TRUE(editor.lowerCase());
    EXPECT_EQ(editor.lineCount(), 1);
    editor.setClientSize(200, 20);
    // The line is far wider than the 200 pixels, but only moving the caret scrolls it.
    EXPECT_FALSE(editor.vScroll().shown);
    EXPECT_FALSE(editor.hScroll().shown);
    editor.setCursorOffset(90, 0, false);
    EXPECT_GT(editor.lineScrollPos(), 0);
    // The hit test reaches every byte of the line.
    const HitResult hit =
        editor.offsetFromPoint(1 + 95 * 20 + 9 - editor.lineScrollPos(), 5, false, false);
    EXPECT_EQ(hit.offset, 95u);
    // Nine pixels into the cell is past the first digit, which is 8 wide.
    EXPECT_EQ(hit.nibble, 1);
    // 100 cells of 20 pixels, less the gap after the last byte, make 1996; there is no wide gap in
    // the middle of this line.
    EXPECT_EQ(editor.contentWidth(), 100 * (16 + 4) - 4);
}

} // namespace
} // namespace tbxctrls::test
