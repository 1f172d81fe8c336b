// The report import: the line reader, whole imports with their header and blank-line rules and
// the row counter, merges of later steps into the last block of their test, and when the
// report file is deleted.
#include "benchgui/results/report_import.h"

#include "bench_fixture.h"
#include "benchgui/results/progress_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace benchgui {
namespace {

using testing::BenchFixture;

// Report lines as the library writes them: each ends CR CR LF.
std::string report(const std::vector<std::string>& lines) {
    std::string out;
    // Since a carriage return ends a line by itself, each line written here reads back as the line
    // and one empty line after it.
    for (const std::string& l : lines) {
        out += l + "\r\r\n";
    }
    return out;
}

// A throughput report of one step at `size` bytes and `rate` frames a second.
std::string throughputReport(const std::string& size, const std::string& rate) {
    // Gives eleven rows when imported with its header: frame size in row 5, dashes in 6, the pair
    // in 7, the summary's frame size in 10 and its percentage in 11. The merge test counts on
    // these places.
    return report({"Vendor - Tarnbox Throughput Test Results", "Test length: 1 sec", "",
                   "=======================", "Frame size" + std::string(30, ' ') + size,
                   "------------------------------------------------",
                   "(01,01,01) to (01,02,01)  " + rate, "=======================", "SUMMARY",
                   "Frame size" + std::string(30, ' ') + size,
                   "Percentage                        67.20"});
}

class ReportImportTest : public BenchFixture {
protected:
    // Sheet 2 is on show, not the report sheet, so a test can check that an import puts the view
    // back.
    ReportImportTest() {
        book.setSheetCount(6);
        book.setCurrentSheet(2);
        data.TestType = kThroughput;
    }
    // Each report gets the same name, so a test has one report file at a time.
    std::string file(const std::string& bytes) {
        std::string p = path("step.rep").string();
        write(p, bytes);
        return p;
    }
    // Goes to the report sheet for the read and then back to the sheet that was on show.
    std::string row(int32_t r) {
        const int32_t onShow = book.currentSheet();
        book.setCurrentSheet(kReportSheet);
        std::string text = book.textAt(r, 1);
        book.setCurrentSheet(onShow);
        return text;
    }
    tbxui::Workbook book;
};

TEST(ReportLines, CarriageReturnsEndLines) {
    // A CR ends a line and an LF straight after it is swallowed, so CR CR LF gives a line and an
    // empty one. An LF without a CR stays in the text, as in "d\ne".
    const ReportLines r = SplitReportLines("a\r\r\nb\r\nc\rd\ne");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"a", "", "b", "c", "d\ne"}));
    // The flag is false just for the last piece, which has no line end.
    EXPECT_EQ(r.more, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(GetNumberFromTextLine("12345", 8), "12345");
    // The last 8 characters are taken, leading blanks included; a text shorter than that comes
    // back whole.
    EXPECT_EQ(GetNumberFromTextLine("label   100000", 8), "  100000");
}

// A report longer than the sheet stops at the sheet's last row: the rows written before it are
// kept, and the counter never wraps to write over the first ones.
TEST_F(ReportImportTest, AReportLongerThanTheSheetStopsAtItsLastRow) {
    // Enough lines for a 16-bit counter to wrap round past the sheet's first rows.
    constexpr int32_t kLines = 70000;
    std::vector<std::string> lines = {"Frame size   64"};
    for (int32_t i = 0; i < kLines; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    const std::string p = file(report(lines));
    data.ReportRowCount = 2;
    book.setCurrentSheet(kReportSheet);
    book.setTextAt(1, 1, "first");
    book.setTextAt(2, 1, "second");
    book.setCurrentSheet(2);
    ReadReport(data.run(), data.setup(), book, p, false, false);
    EXPECT_EQ(row(1), "first");
    EXPECT_EQ(row(2), "second");
    EXPECT_EQ(row(3), "Frame size   64");
    EXPECT_EQ(row(tbxui::kWorkbookMaxRow), "line " + std::to_string(tbxui::kWorkbookMaxRow - 4));
    EXPECT_EQ(data.ReportRowCount, tbxui::kWorkbookMaxRow);
}

TEST_F(ReportImportTest, WholeImportFoldsBlankLinesAndCountsRows) {
    const std::string p = file(report({"Title Throughput Test Results", "Version 3", "", "",
                                       "Frame size   64", "one", "", "two", "", "", "three"}));
    // The counter is the last row in use, so the import begins at row 31.
    data.ReportRowCount = 30;
    ReadReport(data.run(), data.setup(), book, p, false, false);
    // Header lines are left out until "Frame size"; a run of blank lines becomes one empty row.
    EXPECT_EQ(row(31), "Title Throughput Test Results");
    // "Version 3" and the blank lines after it are gone, while the title before them stays.
    EXPECT_EQ(row(32), "Frame size   64");
    EXPECT_EQ(row(33), "one");
    EXPECT_EQ(row(34), "");
    EXPECT_EQ(row(35), "two");
    EXPECT_EQ(row(36), "");
    EXPECT_EQ(row(37), "three");
    // The last text is in row 37; the counter moves 6 rows on, which leaves a gap before the next
    // report.
    EXPECT_EQ(data.ReportRowCount, 43);
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_EQ(book.currentSheet(), 2);

    data.ReportRowCount = 30;
    book.setCurrentSheet(kReportSheet);
    book.clearRange(1, 1, book.lastRow(), 1, 3);
    book.setCurrentSheet(2);
    ReadReport(data.run(), data.setup(), book,
               file(report({"Title Throughput Test Results", "Version 3", "", "a", "b", "c", "d",
                            "e", "f", "g"})),
               false, true);
    EXPECT_EQ(row(32), "Version 3"); // the header flag keeps every line
    EXPECT_EQ(row(40), "g");
    // The same rule again: the last text in row 40 gives 46.
    EXPECT_EQ(data.ReportRowCount, 46);
    book.setCurrentSheet(kReportSheet);
    EXPECT_EQ(book.row(), 43);
    // Here the sheet is made to end 50 rows below the counter of 46.
    EXPECT_EQ(book.lastRow(), 96);
}

TEST_F(ReportImportTest, LineEndsOfCrLfAlone) {
    // One empty line between texts disappears, as between "one" and "two"; two or more leave one
    // empty row, as before "three". This is what removes the extra line that CR CR LF makes.
    ReadReport(data.run(), data.setup(), book,
               file("Frame size\r\none\r\n\r\ntwo\r\n\r\n\r\nthree\r\n"), false, true);
    EXPECT_EQ(row(1), "Frame size");
    EXPECT_EQ(row(2), "one");
    EXPECT_EQ(row(3), "two");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "three");
}

TEST_F(ReportImportTest, AFullSheetImportsNothingAndKeepsTheFile) {
    data.ReportRowCount = 16385;
    const std::string p = file(throughputReport("64", "100000"));
    ReadReport(data.run(), data.setup(), book, p, false, true);
    EXPECT_TRUE(std::filesystem::exists(p));
    EXPECT_EQ(row(1), "");
    // The refused import left the file in place, so it is read again from a lower counter; the
    // sheet may then grow to the workbook's last row but no further.
    data.ReportRowCount = 16280;
    ReadReport(data.run(), data.setup(), book, p, false, true);
    book.setCurrentSheet(kReportSheet);
    EXPECT_EQ(book.lastRow(), tbxui::kWorkbookMaxRow);
}

TEST_F(ReportImportTest, ThroughputMergesIntoTheLastBlock) {
    ReadReport(data.run(), data.setup(), book, file(throughputReport("64", "100000")), false, true);
    // Taken before the second import, this is the row where the second block will start.
    const int32_t second = data.ReportRowCount + 1;
    ReadReport(data.run(), data.setup(), book, file(throughputReport("64", "100000")), false, true);
    // The rate is padded to six characters, as wide as 100000. A merge appends the last 8
    // characters of each new line, so the blanks keep the columns aligned.
    const std::string p = file(throughputReport("128", " 84459"));
    ReadReport(data.run(), data.setup(), book, p, true, false);
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_EQ(row(5), "Frame size" + std::string(30, ' ') + "64"); // the first block keeps
    // The frame size is the fifth line of a block, so it stands 4 rows below the block's start.
    const int32_t frame = second + 4;
    EXPECT_EQ(row(frame), "Frame size" + std::string(30, ' ') + "64     128");
    // The rule of dashes grows by 8, the width of one appended column.
    EXPECT_EQ(row(frame + 1), std::string(48, '-') + std::string(8, '-'));
    EXPECT_EQ(row(frame + 2), "(01,01,01) to (01,02,01)  100000   84459");
    EXPECT_EQ(row(frame + 5), "Frame size" + std::string(30, ' ') + "64     128");
    EXPECT_EQ(row(frame + 6), "Percentage                        67.20   67.20");
}

TEST_F(ReportImportTest, LatencyMergeStepsOverTheGapAfterFivePairs) {
    data.TestType = kLatency;
    auto latency = [](const std::string& value) {
        std::vector<std::string> lines = {"Vendor - Tarnbox Latency Test Results",
                                          "Frame size              64",
                                          "--------------------------"};
        for (int32_t i = 1; i <= 7; ++i) {
            // An empty line goes in before the sixth pair, which puts pairs 1 to 5 in rows 4 to 8,
            // the gap in row 9 and pairs 6 and 7 in rows 10 and 11.
            if (i == 6) {
                lines.emplace_back();
            }
            lines.push_back("pair " + std::to_string(i) + "         " + value);
        }
        return report(lines);
    };
    ReadReport(data.run(), data.setup(), book, file(latency("  140.0")), false, true);
    EXPECT_EQ(row(9), "");
    ReadReport(data.run(), data.setup(), book, file(latency("  150.0")), true, false);
    EXPECT_EQ(row(4), "pair 1           140.0   150.0");
    EXPECT_EQ(row(8), "pair 5           140.0   150.0");
    // The gap must stay empty: if it took a value, pairs 6 and 7 would get the wrong ones.
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(10), "pair 6           140.0   150.0");
    EXPECT_EQ(row(11), "pair 7           140.0   150.0");
}

TEST_F(ReportImportTest, AMergeWithoutItsBlockAppendsNothingAndKeepsTheFile) {
    ReadReport(data.run(), data.setup(), book, file(throughputReport("64", "100000")), false, true);
    // The sheet holds a throughput block only, so with this test type the merge has no block to
    // extend.
    data.TestType = kBack2Back;
    const std::string p = file(throughputReport("128", "  1000"));
    ReadReport(data.run(), data.setup(), book, p, true, false);
    EXPECT_TRUE(std::filesystem::exists(p));
    EXPECT_EQ(row(5), "Frame size" + std::string(30, ' ') + "64");
}

} // namespace
} // namespace benchgui
