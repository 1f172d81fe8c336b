// The progress log: rows in arrival order, the overflow to appended log sheets, the counter
// lines' columns and colours, the sheet on show.
#include "benchgui/results/progress_log.h"

#include <gtest/gtest.h>

#include <string>

namespace benchgui {
namespace {

// The two fills handed to the log writer as a pair: heading rows take the first, note rows the
// second.
constexpr tbxui::CellFill kA1{1, {0, 0, 128}, {255, 255, 255}};
constexpr tbxui::CellFill kC10{1, {192, 192, 192}, {255, 255, 255}};

class ProgressLogTest : public ::testing::Test {
protected:
    // Builds a book whose sixth sheet is the log with its title row filled. LogRowCount is the
    // last row used, so at 1 the first write lands in row 2. Sheet 1 is left on show, which lets a
    // test see whether logging changes the view.
    ProgressLogTest() {
        book.setSheetCount(6);
        book.setSheetName(6, "Log");
        book.setCurrentSheet(6);
        book.setLastRow(tbxui::kWorkbookMaxRow);
        book.setLastCol(kLogColumns);
        book.setTextAt(1, 1, "PkSize");
        book.setCurrentSheet(1);
        data.LogSheetIndex = kLogSheetFirst;
        data.LogRowCount = 1;
    }
    void write(uint16_t type, const std::string& text) {
        WriteProgressLog(data, book, {kA1, kC10}, type, text);
    }
    // Cells are read from the current sheet, so this switches and switches back; otherwise the
    // helper itself would upset the checks of the sheet on show.
    std::string at(int32_t sheet, int32_t row, int32_t col) {
        const int32_t shown = book.currentSheet();
        book.setCurrentSheet(sheet);
        const std::string text = book.textAt(row, col);
        book.setCurrentSheet(shown);
        return text;
    }
    ModuleData data;
    tbxui::Workbook book;
};

TEST_F(ProgressLogTest, RowsInOrderAndTheirFills) {
    // The length 15 keeps the NUL and the four characters after it in the string; the cell must
    // end at the NUL.
    write(kLogHeadingText, std::string("Throughput\0junk", 15));
    write(kLogNoteText, "note");
    EXPECT_EQ(at(6, 1, 1), "PkSize");
    EXPECT_EQ(at(6, 2, 1), "Throughput");
    EXPECT_EQ(at(6, 3, 1), "note");
    EXPECT_EQ(book.currentSheet(), 1); // a results sheet stays on show
    book.setCurrentSheet(6);
    // The last column has the fill as well, though the text is in column 1.
    EXPECT_EQ(book.fillAt(2, kLogColumns), kA1);
    EXPECT_EQ(book.fillAt(3, 1), kC10);
}

TEST_F(ProgressLogTest, CounterLinesFillTheColumnsAndMarkTheTriggers) {
    // The field put before these 17 values is a flag and gets no column, so 64 lands in column 1
    // and 999 in column 12. Flag 1 turns column 12 red, flag 0 leaves it black, and column 11 is
    // black even with flag 1.
    const std::string values = "64,1,1,1,96,100.00,148809,0,1000,1000,0,999,64000,0,0,0,0,";
    write(kLogCounters, "1," + values);
    write(kLogCounters, "0," + values);
    write(kLogCounters, "0,64,1,7"); // a last field without its comma ends the row
    book.setCurrentSheet(6);
    EXPECT_EQ(book.textAt(2, 1), "64");
    EXPECT_EQ(book.textAt(2, 12), "999");
    EXPECT_EQ(book.textAt(2, 17), "0");
    EXPECT_EQ(book.textAt(2, 18), "");
    EXPECT_EQ(book.fontAt(2, 12).colour, (tbxui::Rgb{255, 0, 0}));
    EXPECT_EQ(book.fontAt(3, 12).colour, (tbxui::Rgb{0, 0, 0}));
    EXPECT_EQ(book.fontAt(2, 11).colour, (tbxui::Rgb{0, 0, 0}));
    EXPECT_EQ(book.textAt(4, 3), "7");
    EXPECT_EQ(book.textAt(4, 4), "");
}

TEST_F(ProgressLogTest, ErrorTextsAreRedAndCut) {
    write(kLogErrorText, std::string(256, 'a'));
    // One character over 256 cuts the text to 255, not to 256.
    write(kLogErrorText, std::string(257, 'b'));
    EXPECT_EQ(at(6, 2, 1).size(), 256u);
    EXPECT_EQ(at(6, 3, 1), std::string(255, 'b'));
    book.setCurrentSheet(6);
    EXPECT_EQ(book.fontAt(3, 5).colour, (tbxui::Rgb{255, 0, 0}));
}

TEST_F(ProgressLogTest, FullSheetsOverflowToAppendedLogSheets) {
    // One free row is left. The first note fills it; the second needs a new sheet, gets its titles
    // in row 1 and lands in row 2.
    data.LogRowCount = tbxui::kWorkbookMaxRow - 1;
    write(kLogNoteText, "last of Log");
    write(kLogNoteText, "first of Log-1");
    EXPECT_EQ(at(6, tbxui::kWorkbookMaxRow, 1), "last of Log");
    ASSERT_EQ(book.sheetCount(), 7);
    EXPECT_EQ(book.sheetName(7), "Log-1");
    EXPECT_EQ(at(7, 1, 5), "Gap(Bit Times)");
    EXPECT_EQ(at(7, 1, 17), "UnderSize");
    EXPECT_EQ(at(7, 2, 1), "first of Log-1");
    EXPECT_EQ(data.LogSheetIndex, 7);
    EXPECT_EQ(data.LogRowCount, 2);
    // While a log sheet is on show the view follows the log.
    book.setCurrentSheet(6);
    // Marks Log-1, sheet 7, as full, so the next note opens sheet 8. Sheet 6 is on show and is a
    // log sheet, so the view moves to 8.
    data.LogRowCount = tbxui::kWorkbookMaxRow;
    write(kLogNoteText, "first of Log-2");
    EXPECT_EQ(book.sheetName(8), "Log-2");
    EXPECT_EQ(book.currentSheet(), 8);
}

} // namespace
} // namespace benchgui
