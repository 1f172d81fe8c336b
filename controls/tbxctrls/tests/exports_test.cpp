// The plain function interface: the snap-in's sequence on a custom frame, printing through a
// recording printer, and the address window's functions.
#include "tbxctrls/control_registry.h"
#include "tbxctrls/exports.h"
#include "tbxctrls/hex_print.h"

#include "hex_fixture.h"
#include "ui/core/prompt.h"

#include <cstring>

namespace tbxctrls::test {
namespace {

// Calls the plain functions with one made-up window handle and replaces everything behind them
// that would touch the desktop: the font, clipboard, clock, printer and message boxes. The fixture
// installs these before a test's first call and takes them away after the handle's window is
// destroyed. A test then reads results back through the same functions, or from what the
// clipboard, this printer and the prompt recorded.
struct RecordingPrinter : IHexPrinter {
    // An engaged value plays an accepted print choice; resetting it to empty plays a cancelled
    // dialog.
    std::optional<PrintRequest> answer = PrintRequest{};
    PrintOutcome outcome = PrintOutcome::Printed;
    std::vector<PrintLine> printed;
    bool dialogShown = false;
    std::optional<PrintRequest> choose(bool showDialog, bool) override {
        dialogShown = showDialog;
        return answer;
    }
    PrintOutcome print(const PrintRequest&, const std::string&,
                       const std::vector<PrintLine>& lines) override {
        // A copy, because the caller's lines are only a reference for the length of the call and
        // the tests read them afterwards.
        printed = lines;
        return outcome;
    }
};

class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        installControlServices({&font, &clipboard, &clock, &printer});
        tbxui::installPrompts(&prompt);
    }
    void TearDown() override {
        // Must come before the services are removed. The handle is an address inside the fixture,
        // so a later fixture could get the same one and must not find this window's state.
        windowDestroyed(hwnd);
        installControlServices({});
        tbxui::installPrompts(nullptr);
    }
    FixedFont font;
    tbxui::MemoryClipboard clipboard;
    tbxui::FakeClock clock;
    RecordingPrinter printer;
    tbxui::ScriptedPrompt prompt;
    // Only the address matters: it gives the fixture a handle that is not null.
    int token = 0;
    TbxHwnd hwnd = &token;
};

TEST_F(Exports, CustomFrameSetUpAsTheSnapInDoesIt) {
    EXPECT_EQ(TbxHexWndRegisterClass(), 1);
    // Registering a second time also reports success, so callers need not keep track.
    EXPECT_EQ(TbxHexWndRegisterClass(), 1);
    TbxHexWndSetMinimumSize(hwnd, 64);
    TbxHexWndSetMaximumSize(hwnd, 128);
    TbxHexWndSetAllowSizeChange(hwnd, 0);
    TbxHexWndSetSpaceOctets(hwnd, 1);
    TbxHexWndSetSpaceChar(hwnd, 3);
    EXPECT_EQ(TbxHexWndSetCourierFont(hwnd, 0), 1);
    // 70 bytes lie between the limits of 64 and 128, so the data is neither padded nor cut.
    std::vector<uint8_t> frame(70, 0x5A);
    TbxHexWndSetData(hwnd, frame.data(), 70);
    EXPECT_EQ(TbxHexWndGetDataSize(hwnd), 70u);
    EXPECT_EQ(std::memcmp(TbxHexWndGetData(hwnd), frame.data(), 70), 0);
    int32_t nibble = -1;
    TBXBOOL inAscii = -1;
    EXPECT_EQ(TbxHexWndGetCursorOffset(hwnd, &nibble, &inAscii), 0u);
    EXPECT_EQ(nibble, 0);
    EXPECT_EQ(TbxHexWndGetDirtyFlag(hwnd), 0);
    const uint8_t b = 1;
    // Puts one byte at offset 0 and replaces none, so 70 becomes 71. The maximum of 128 bounds
    // this call; the size-change setting turned off above does not.
    TbxHexWndChangeData(hwnd, &b, 0, 1, 0); // would grow a fixed-size frame? size 71 fits
    EXPECT_EQ(TbxHexWndGetDataSize(hwnd), 71u);
    EXPECT_EQ(TbxHexWndGetDirtyFlag(hwnd), 1);
    // Clearing the dirty flag does not discard the undo step, as the next two calls show.
    TbxHexWndSetDirtyFlag(hwnd, 0);
    EXPECT_EQ(TbxHexWndCanUndo(hwnd), 1);
    TbxHexWndUndoChange(hwnd);
    EXPECT_EQ(TbxHexWndGetDataSize(hwnd), 70u);
    // Both ends are inclusive: 2 to 3 is two bytes, hence the two pairs on the clipboard.
    TbxHexWndSetSelection(hwnd, 2, 3);
    EXPECT_EQ(TbxHexWndHasSelection(hwnd), 1);
    EXPECT_EQ(TbxHexWndClipboardCopy(hwnd), 1);
    EXPECT_EQ(clipboard.text(), "5A 5A");
    uint32_t s = 0, e = 0;
    TbxHexWndGetSelection(hwnd, &s, &e);
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(e, 3u);
    HexPalette p{};
    TbxHexWndGetStandardPalette(hwnd, 9, &p);
    EXPECT_EQ(p, standardPalette(0));
    TbxHexWndSetDocTitle(hwnd, "Frame");
    EXPECT_STREQ(TbxHexWndGetDocTitle(hwnd), "Frame");
    EXPECT_GT(TbxHexWndGetPreferredSize(hwnd).cx, 0);
    EXPECT_EQ(std::size(kDecoratedExports), 7u);
}

TEST_F(Exports, PrintingASelectionPrintsItsLinesWithFullOffsets) {
    // The data reaches past 0xFFFF so that an offset needs five digits. The selection is 20 bytes,
    // which print as a line of 16 and a line of 4, counted from the selection's start and not from
    // a multiple of 16.
    std::vector<uint8_t> data(0x10005 + 32, 0xAB);
    TbxHexWndSetData(hwnd, data.data(), uint32_t(data.size()));
    TbxHexWndSetSelection(hwnd, 0x10005, 0x10005 + 19);
    PrintRequest selection;
    selection.selectionOnly = true;
    EXPECT_EQ(TbxHexWndPrintDataInfo(hwnd, &selection), 1);
    ASSERT_EQ(printer.printed.size(), 2u);
    // A printed line is split into runs by style; joining them compares the text alone.
    const auto textOf = [](const PrintLine& line) {
        std::string t;
        for (const PrintRun& r : line) {
            t += r.text;
        }
        return t;
    };
    EXPECT_EQ(textOf(printer.printed[0]).substr(0, 7), "10005: ");
    const std::string second = textOf(printer.printed[1]);
    // The 12 absent bytes leave two blanks each, plus 12 gaps and one extra blank for the wider
    // middle gap. This keeps the character column aligned with the line above.
    EXPECT_EQ(second, "10015: AB AB AB AB" + std::string(12 * 2 + 13, ' ') + "  " +
                          std::string(4, char(0xAB)));
    printer.answer.reset(); // the dialog cancelled
    printer.printed.clear();
    // A cancelled dialog counts as success and never reaches print; only the failed outcome below
    // returns 0.
    EXPECT_EQ(TbxHexWndPrintData(hwnd, 1), 1);
    EXPECT_TRUE(printer.printed.empty());
    printer.answer = PrintRequest{};
    printer.outcome = PrintOutcome::Failed;
    EXPECT_EQ(TbxHexWndPrintData(hwnd, 0), 0);
}

TEST_F(Exports, HighlightsPrintBoldOrGreyByTheirFlags) {
    std::vector<uint8_t> data{1, 2, 3, 4};
    TbxHexWndSetData(hwnd, data.data(), 4);
    HexPalette grey = standardPalette(0);
    grey.normal.flags = kPrintGrey | kPrintNoBold;
    // The range 1 to 2 is inclusive and covers the bytes 02 and 03. The blank before 02 stays in
    // the plain run.
    TbxHexWndHighlight(hwnd, 1, 1, 2, &grey);
    const std::vector<PrintLine> lines = hexPrintLines(hexEditorFor(hwnd), 0, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], (PrintRun{"0000: 01 ", false, false}));
    EXPECT_EQ(lines[0][1], (PrintRun{"02 03", false, true})); // the gap between them too
    EXPECT_EQ(hexLinesPerPage(hexPrintFontHeight(600), 600, 6600), 64);
}

TEST_F(Exports, NothingToPrintSaysSo) {
    prompt.answer(tbxui::IDOK);
    // The printer would accept and succeed, so the 0 comes from the empty data alone.
    EXPECT_EQ(TbxHexWndPrintData(hwnd, 0), 0);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "There is no data to print");
}

TEST_F(Exports, AddressWindowFunctions) {
    EXPECT_EQ(TbxIP4WndRegisterClass(), 1);
    const uint8_t addr[4] = {192, 168, 0, 1};
    TbxIP4WndSetAddress(hwnd, addr);
    uint8_t out[4] = {};
    EXPECT_EQ(TbxIP4WndGetAddress(hwnd, out), 1);
    EXPECT_EQ(std::memcmp(out, addr, 4), 0);
    char buf[8];
    EXPECT_EQ(TbxIP4WndGetText(hwnd, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "192.168");
    EXPECT_EQ(TbxIP4WndSetText(hwnd, "10.1.2"), 0);
    EXPECT_EQ(TbxIP4WndSetText(hwnd, "10.1.2.3"), 1);
    // Position 2 selects the whole address, which is why the copy yields all four numbers.
    TbxIP4WndSetCursorPos(hwnd, 2);
    EXPECT_EQ(TbxIP4WndCopySelection(hwnd), 1);
    EXPECT_EQ(clipboard.text(), "10.1.2.3");
    EXPECT_EQ(TbxIP4WndCanPaste(hwnd), 1);
}

} // namespace
} // namespace tbxctrls::test
