// The utilisation table: calculation, typed values and their refusals, the private clipboard
// format, resizing and the ".cal" section.
#include "ratecalc/utilization_grid.h"

#include "ratecalc/rate_formulas.h"
#include "ui/core/prompt.h"
#include "ui/core/scripted_popup_menus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rc = ratecalc;
using Grid = rc::UtilizationGrid;

namespace {

// Each test starts with an empty table for 1 Gb Ethernet with all portions counted. Message boxes
// go to a scripted prompt and copies to a clipboard in memory, so nothing waits for a user.
class Table : public ::testing::Test {
protected:
    void SetUp() override {
        tbxui::installPrompts(&prompt);
        // Set before the first calculation so that no total is missed. Totals arrive as whole
        // millionths of a percent: 100 percent is 100,000,000.
        grid.onTotal = [this](int64_t t) { lastTotal = t; };
        calcEthernet(1e9);
    }
    // The prompt is installed for the whole program but belongs to this fixture, so it is taken
    // out before it is destroyed.
    void TearDown() override { tbxui::installPrompts(nullptr); }

    void calcEthernet(double rate, rc::EthernetPortions p = {}) {
        // The zero is the cell limit, which Ethernet has no use for.
        grid.calculate(rate, 96, rc::ethernetOverheadBits(p, 96), 0, rc::Medium::Ethernet);
    }
    // Types `text` into a cell as the user does; answers whether the table took it.
    bool type(int32_t r, int32_t c, const std::string& text) {
        grid.setCurrentCell(r, c);
        grid.startEdit();
        grid.editorTyped(text);
        const bool ok = grid.endEdit();
        // The answer is kept first, then any edit still running is dropped, so a refused value
        // cannot reach into the next call.
        grid.cancelEdit();
        return ok;
    }

    // The grid works on the clipboard it is given, so clipboard has to stand before grid and
    // outlive it.
    tbxui::ScriptedPrompt prompt;
    tbxui::MemoryClipboard clipboard;
    Grid grid{clipboard};
    // No real total is negative, so -1 means that none has been reported yet.
    int64_t lastTotal = -1;
};

TEST_F(Table, FrameSizeAndUtilizationGiveTheOtherColumns) {
    // Values can be typed only into the column that is the source; the other rate columns are
    // read-only and are calculated from it.
    grid.setSource(rc::Source::Utilization);
    ASSERT_TRUE(type(1, Grid::kFrameSize, "64"));
    ASSERT_TRUE(type(1, Grid::kUtil, "100"));
    EXPECT_NEAR(grid.number(1, Grid::kFrames), 1488095.238095, 1e-5);
    // The column counts in thousands of bits: 1e9 / 1000.
    EXPECT_NEAR(grid.number(1, Grid::kBits), 1000000, 1e-6);
    EXPECT_EQ(lastTotal, 100000000);
    // CRC cleared: only the bit rate follows, from the utilisation.
    rc::EthernetPortions noCrc;
    noCrc.crc = false;
    calcEthernet(1e9, noCrc);
    EXPECT_NEAR(grid.number(1, Grid::kBits), 952380.952380952, 1e-6);
    EXPECT_NEAR(grid.number(1, Grid::kFrames), 1488095.238095, 1e-5);
    // The unit changes the shown number and the heading, not the rate: 952,380.95 kilobits become
    // 952.38 megabits.
    grid.setRateUnit(true);
    EXPECT_NEAR(grid.number(1, Grid::kBits), 952.380952380952, 1e-9);
    EXPECT_EQ(grid.headerText(Grid::kBits), "Mbps");
}

TEST_F(Table, TypedValuesOutsideTheirLimitsAreRefusedWithTheirMessage) {
    struct Case {
        int32_t col;
        const char* text;
        const char* message;
    };
    // The upper bit rate is the port speed in the column's unit. No source has been chosen yet,
    // and the bit rate column already takes values.
    const Case cases[] = {
        {Grid::kFrameSize, "32", "Frame Size should be between 64 and 16388 !"},
        {Grid::kFrameSize, "16389", "Frame Size should be between 64 and 16388 !"},
        {Grid::kBits, "1000001", "Bits per second should be between 0 and 1000000.000000 !"},
        {Grid::kBits, "-1", "Bits per second should be between 0 and 1000000.000000 !"},
    };
    type(1, Grid::kFrameSize, "64");
    for (const Case& c : cases) {
        prompt.asked.clear();
        // Each refusal puts up one message box, which uses up one answer, so an answer is queued
        // for every case.
        prompt.answer(tbxui::IDOK);
        EXPECT_FALSE(type(1, c.col, c.text)) << c.text;
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, c.message);
        EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONSTOP);
    }
    grid.setSource(rc::Source::FrameRate);
    prompt.answer(tbxui::IDOK);
    // The limit depends on the row's frame size: 1e9 / 672 = 1,488,095.238095 for 64 bytes, so
    // this value is just over it.
    EXPECT_FALSE(type(1, Grid::kFrames, "1488096"));
    EXPECT_EQ(prompt.asked.back().text,
              "Frames per second should be between 0 and 1488095.238095 !");
    // Commas between the thousands are accepted. The value lies slightly under the limit, hence
    // the tolerance on the 100 percent.
    EXPECT_TRUE(type(1, Grid::kFrames, "1,488,095.238"));
    EXPECT_NEAR(grid.number(1, Grid::kUtil), 100, 1e-5);
}

TEST_F(Table, ARateTypedIntoARowWithoutSizeGetsTheSmallestFrame) {
    // Row 3 has no frame size, and without one no frame rate could be worked out. 1000 kilobits of
    // 1 Gb are 0.1 percent.
    EXPECT_TRUE(type(3, Grid::kBits, "1000"));
    EXPECT_EQ(grid.value(3, Grid::kFrameSize), "64");
    EXPECT_GT(grid.number(3, Grid::kUtil), 0);
}

TEST_F(Table, OversubscriptionAsksAndNoRefuses) {
    grid.setSource(rc::Source::Utilization);
    type(1, Grid::kFrameSize, "128");
    type(1, Grid::kUtil, "70");
    // Each value is within its own limit, but 70 + 50 makes 120 in total. That is a question and
    // not an error: No refuses the value, Yes takes it.
    prompt.answer(tbxui::IDNO);
    EXPECT_FALSE(type(2, Grid::kUtil, "50"));
    EXPECT_EQ(prompt.asked.back().text,
              "The total utilization is : 120.000000 (Oversubscribed), do you want to continue?");
    prompt.answer(tbxui::IDYES);
    EXPECT_TRUE(type(2, Grid::kUtil, "50"));
    EXPECT_EQ(lastTotal, 120000000);
    prompt.answer(tbxui::IDOK);
    // A single row above 100 is refused outright, with a message in place of the question.
    EXPECT_FALSE(type(3, Grid::kUtil, "100.5"));
    EXPECT_EQ(prompt.asked.back().text, "Utilization should be between 0 and 100 !");
}

TEST_F(Table, ShrinkingAsksGrowingDoesNot) {
    EXPECT_TRUE(grid.resize(20));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(grid.value(20, Grid::kFlows), "20");
    prompt.answer(tbxui::IDNO);
    // A declined question leaves all 20 rows in place.
    EXPECT_FALSE(grid.resize(16));
    EXPECT_EQ(grid.rowCount(), 20);
    prompt.answer(tbxui::IDYES);
    EXPECT_TRUE(grid.resize(16));
    EXPECT_EQ(grid.rowCount(), 16);
    // 1001 lies above the upper limit and 15 below the lower one, while 16 has just been accepted.
    EXPECT_FALSE(grid.resize(1001));
    EXPECT_FALSE(grid.resize(15));
}

TEST_F(Table, CopyOfTheUtilizationColumnPutsDoublesAndTheTerminator) {
    grid.setSource(rc::Source::Utilization);
    type(1, Grid::kFrameSize, "64");
    type(1, Grid::kUtil, "10");
    type(2, Grid::kFrameSize, "64");
    type(2, Grid::kUtil, "20");
    // Row 3 is empty and adds no number to the data: two doubles and the 8-byte terminator make 24
    // bytes.
    grid.select({1, Grid::kUtil, 3, Grid::kUtil});
    grid.copy();
    const auto data = clipboard.get(clipboard.registerFormat(rc::kUtilizationFormat));
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->size(), 24u);
    const uint8_t terminator[8] = {0, 0, 0, 0, 0, 0, 0x24, 0xC0};
    EXPECT_EQ(std::memcmp(data->data() + 16, terminator, 8), 0);
    double first = 0;
    // Copied out bytewise, because the buffer promises no alignment for a double.
    std::memcpy(&first, data->data(), 8);
    EXPECT_EQ(first, 10.0);
    EXPECT_TRUE(clipboard.hasText());
    // The private data remembers which column it came from, and only that column takes it back.
    EXPECT_TRUE(grid.canPaste(Grid::kUtil));
    EXPECT_FALSE(grid.canPaste(Grid::kBits));
    // Two columns: the text only.
    grid.select({1, Grid::kBits, 2, Grid::kUtil});
    grid.copy();
    // The data of the earlier copy must be gone too, or a paste could bring values that no longer
    // belong to the text.
    EXPECT_FALSE(clipboard.has(clipboard.registerFormat(rc::kUtilizationFormat)));
}

TEST_F(Table, CutTakesTheTextAndEmptiesTheCellsAsOneUndoStep) {
    grid.setSource(rc::Source::Utilization);
    type(1, Grid::kFrameSize, "64");
    type(2, Grid::kFrameSize, "128");
    grid.select({1, Grid::kFrameSize, 2, Grid::kFrameSize});
    grid.runCommand(rc::ID_EDIT_CUT);
    EXPECT_EQ(clipboard.text(), "64\r\n128\r\n");
    EXPECT_EQ(grid.value(1, Grid::kFrameSize), "");
    EXPECT_EQ(grid.value(2, Grid::kFrameSize), "");
    // A single undo has to restore both rows.
    grid.undo();
    EXPECT_EQ(grid.value(1, Grid::kFrameSize), "64");
    EXPECT_EQ(grid.value(2, Grid::kFrameSize), "128");
}

TEST_F(Table, ACalculationReplacesSizesOutsideTheMediumsRange) {
    type(1, Grid::kFrameSize, "64");
    // The smallest ATM frame is set through a free function, not on the grid, and must be in place
    // before the calculation compares the sizes with it.
    rc::setSmallestAtmFrame(46);
    // Setting a value directly skips the limits that typing applies, which is how a size of 32
    // gets into the table.
    grid.setValue(2, Grid::kFrameSize, "32");
    const double rate = rc::atmPortSpeed("OC3C", false);
    grid.setMedium(rc::Medium::Atm);
    grid.calculate(rate, 96, 128, static_cast<uint32_t>(rate / 424), rc::Medium::Atm);
    // 32 is below the ATM minimum and is raised to 46, while the 64 in row 1 lies within 46 to
    // 32767 and stays.
    EXPECT_EQ(grid.value(2, Grid::kFrameSize), "46");
    EXPECT_EQ(grid.value(1, Grid::kFrameSize), "64");
    EXPECT_FALSE(grid.isColHidden(Grid::kCells));
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(type(3, Grid::kFrameSize, "32"));
    EXPECT_EQ(prompt.asked.back().text, "Frame Size should be between 46 and 32767 !");
}

TEST_F(Table, SectionWritesValidRowsAndReadsBackGrowingTheTable) {
    grid.setSource(rc::Source::Utilization);
    type(1, Grid::kFrameSize, "64");
    type(1, Grid::kUtil, "12.5");
    type(3, Grid::kFrameSize, "1518");
    type(3, Grid::kUtil, "30");
    // Row 2 has no frame size and is left out, so rows 1 and 3 count as two valid rows and stand
    // directly below each other. The heading names the source column, and its values get six
    // decimals.
    EXPECT_EQ(grid.section(), "No. Of Valid Rows = 2\r\n"
                              "Frame Sizes      Utilization (Col No.3)\r\n"
                              "64               12.500000\r\n"
                              "1518             30.000000\r\n");

    tbxui::MemoryClipboard other;
    Grid read(other);
    // Lines are taken in file order: the count makes room, the heading chooses the source column,
    // and the size and rate pairs after it fill the rows.
    read.readLine("No. Of Valid Rows = 20");
    EXPECT_EQ(read.rowCount(), 20);
    read.readLine("Frame Sizes      FramesPerSec (Col No.4)");
    EXPECT_EQ(read.source(), rc::Source::FrameRate);
    read.readLine("0                1.000000"); // size 0: skipped
    read.readLine("256              99.5");
    // The skipped line used up no row, so the first valid pair lands in row 1.
    EXPECT_EQ(read.value(1, Grid::kFrameSize), "256");
    EXPECT_EQ(read.value(1, Grid::kFrames), "99.500000");
}

TEST_F(Table, AFileCannotGrowTheTablePastItsLimit) {
    // The count is cut to the limit before the table grows, so a damaged file cannot ask for a
    // hundred million rows. A negative count leaves the size alone.
    grid.readLine("No. Of Valid Rows = 100000000");
    EXPECT_EQ(grid.rowCount(), rc::kMaxRows);
    grid.readLine("No. Of Valid Rows = -5");
    EXPECT_EQ(grid.rowCount(), rc::kMaxRows);
}

TEST_F(Table, HeaderMarkChoosesTheSourceAndEthernetNeverTakesCells) {
    // Row 0 is the heading, and its cells hold "1" for the source column and "0" for the others. A
    // click there does the same as setSource.
    grid.clickCell(0, Grid::kFrames);
    EXPECT_EQ(grid.source(), rc::Source::FrameRate);
    EXPECT_EQ(grid.value(0, Grid::kFrames), "1");
    EXPECT_EQ(grid.value(0, Grid::kBits), "0");
    EXPECT_FALSE(grid.style(1, Grid::kFrames).isReadOnly());
    EXPECT_TRUE(grid.style(1, Grid::kBits).isReadOnly());
    // The source was the frame rate before, so this is a fallback to the bit rate and not a call
    // without effect.
    grid.setSource(rc::Source::CellRate);
    EXPECT_EQ(grid.source(), rc::Source::BitRate);
}

TEST_F(Table, FillIncrementStepsFromTheFirstCell) {
    grid.setSource(rc::Source::Utilization);
    for (int r = 1; r <= 4; ++r) {
        type(r, Grid::kFrameSize, "64");
    }
    type(1, Grid::kUtil, "5");
    grid.select({1, Grid::kUtil, 4, Grid::kUtil});
    // Row r gets 5 + 10 * (r - 1), giving 5, 15, 25 and 35. The sum is 80, so no question about
    // oversubscription comes up.
    grid.fillIncrement(10);
    EXPECT_EQ(grid.value(2, Grid::kUtil), "15.000000");
    EXPECT_EQ(grid.value(4, Grid::kUtil), "35.000000");
    grid.select({1, Grid::kFrameSize, 4, Grid::kFrameSize});
    grid.copyDown();
    EXPECT_EQ(grid.value(4, Grid::kFrameSize), "64");
}

} // namespace

namespace {

bool greyed(const tbxui::MenuTemplate& menu, tbxui::CommandId id) {
    for (const tbxui::MenuItem& item : menu) {
        if (item.id == id) {
            return item.greyed;
        }
    }
    // Without this failure an absent item would pass for an enabled one, as the answer is false in
    // both cases.
    ADD_FAILURE() << "no item " << id;
    return false;
}

TEST_F(Table, ContextMenuRulesAndFillWithTheStepDialog) {
    tbxui::ScriptedPopupMenus menus;
    auto lastShown = [&menus] { return menus.shown.back().menu; };
    tbxui::MemoryDialogRunner runner;
    grid.setPopupMenus(&menus);
    grid.setDialogRunner(&runner);
    grid.setSource(rc::Source::Utilization);
    for (int r = 1; r <= 3; ++r) {
        type(r, Grid::kFrameSize, "64");
    }
    type(1, Grid::kUtil, "1");
    grid.select({1, Grid::kUtil, 3, Grid::kUtil});
    // The menu and the step dialog both run inside rightClick, so the chosen command and the typed
    // step have to be queued before the call.
    menus.answers = {rc::ID_FILLINCREMENT};
    runner.then([](tbxui::Dialog& d) {
        d.controls().userType(rc::StepDialog::kStepEdit, "7");
        d.pressOk();
    });
    EXPECT_TRUE(grid.rightClick(1, Grid::kUtil, false));
    EXPECT_FALSE(greyed(lastShown(), rc::ID_COPYDOWN));
    EXPECT_TRUE(greyed(lastShown(), rc::ID_EDIT_PASTE)); // nothing copied from this column
    // 1 + 2 * 7 for the third row.
    EXPECT_EQ(grid.value(3, Grid::kUtil), "15.000000");

    menus.answers = {rc::ID_EDIT_UNDO};
    grid.rightClick(1, Grid::kUtil, false);
    EXPECT_FALSE(greyed(lastShown(), rc::ID_EDIT_UNDO));
    // The whole fill is one undo step, so row 3 is empty again as it was before.
    EXPECT_EQ(grid.value(3, Grid::kUtil), "");
    grid.redo();
    EXPECT_EQ(grid.value(3, Grid::kUtil), "15.000000");

    grid.select({1, Grid::kUtil, 1, Grid::kUtil});
    grid.rightClick(1, Grid::kUtil, false);
    EXPECT_TRUE(greyed(lastShown(), rc::ID_FILLINCREMENT)); // one row
    grid.select({1, Grid::kBits, 1, Grid::kUtil});
    EXPECT_FALSE(grid.rightClick(1, Grid::kUtil, false)); // two columns: no menu
}

TEST_F(Table, UndoOfATypedValueRestoresTheRow) {
    grid.setSource(rc::Source::Utilization);
    type(1, Grid::kFrameSize, "64");
    type(1, Grid::kUtil, "40");
    type(1, Grid::kUtil, "60");
    grid.setCurrentCell(1, Grid::kUtil);
    grid.undo();
    // The text comes back as it was typed, without added decimals, and the total is reported anew
    // for the restored value.
    EXPECT_EQ(grid.value(1, Grid::kUtil), "40");
    EXPECT_EQ(lastTotal, 40000000);
    EXPECT_TRUE(grid.canRedo());
}

} // namespace

TEST_F(Table, ValueCellsTakeDigitsAndOneDecimalPoint) {
    grid.setCurrentCell(1, Grid::kBits);
    ASSERT_TRUE(grid.startEdit());
    // The buffer stands for an editor that holds "1.5" with the caret at its end. A digit fits
    // there, a second point does not, and letters are dropped everywhere.
    tbxui::EditBuffer edit{"1.5", 3};
    EXPECT_EQ(grid.editorKey(tbxui::KeyPress{0, '7'}, edit), tbxui::KeyResult::Take);
    EXPECT_EQ(grid.editorKey(tbxui::KeyPress{0, '.'}, edit), tbxui::KeyResult::Drop);
    EXPECT_EQ(grid.editorKey(tbxui::KeyPress{0, 'k'}, edit), tbxui::KeyResult::Drop);
}
