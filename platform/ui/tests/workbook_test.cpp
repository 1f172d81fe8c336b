#include "temp_dir.h"
#include "ui/core/number_text.h"
#include "ui/core/prompt.h"
#include "ui/core/workbook.h"
#include "ui/core/workbook_html.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tbxui;
using uitest::TempDir;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Workbook, DigitPatterns) {
    struct Row {
        const char* pattern;
        double v;
        const char* text;
    };
    for (const Row& r :
         {Row{"####0.00", 3.14159, "3.14"}, Row{"####0.00", -2.5, "-2.50"},
          Row{"####0.00", -0.001, "0.00"}, Row{"#######0", 1234567.2, "1234567"},
          Row{"###.##", 0.5, ".5"}, Row{"###.##", 3, "3."}, Row{"###.##", 12.345, "12.35"},
          Row{"000", 7, "007"}, Row{"000", 1234, "1234"}, Row{"", 0.1, "0.1"},
          // Exact halves round away from zero, as the program's own formats do.
          Row{"0", 2.5, "3"}, Row{"#0.00", 0.125, "0.13"}, Row{"#0.00", -0.125, "-0.13"},
          Row{"#######0", 0.5, "1"}}) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(formatWithPattern(r.v, r.pattern), r.text);
    }
}

TEST(Workbook, ActiveCellTextNumberAndFormat) {
    Workbook wb;
    wb.setActiveCell(2, 3);
    wb.setText("  007 ");
    EXPECT_EQ(wb.text(), "  007 "); // exactly what was put
    wb.setActiveCell(3, 3);
    wb.setNumber(int16_t(-5));
    EXPECT_DOUBLE_EQ(wb.number(), -5.0);
    wb.setNumberFormat("####0.00");
    EXPECT_EQ(wb.text(), "-5.00");
    EXPECT_EQ(wb.lastRow(), 3); // writing grows the extent
    EXPECT_EQ(wb.lastCol(), 3);
}

TEST(Workbook, SheetsAppendOneAtATime) {
    Workbook wb;
    wb.setSheetCount(wb.sheetCount() + 1);
    wb.setSheetName(2, "Log-1");
    wb.setCurrentSheet(2);
    wb.setTextAt(1, 1, "on log");
    wb.setCurrentSheet(1);
    EXPECT_EQ(wb.textAt(1, 1), "");
    EXPECT_EQ(wb.sheetName(2), "Log-1");
    // A log appended this way takes rows up to the last one before it checks the extent.
    wb.setCurrentSheet(2);
    EXPECT_EQ(wb.lastRow(), kWorkbookMaxRow);
    wb.setCurrentSheet(5); // no such sheet
    EXPECT_EQ(wb.currentSheet(), 2);
}

TEST(Workbook, ClearKindsAndFontSizes) {
    Workbook wb;
    wb.setActiveCell(1, 1);
    wb.setNumber(1.5);
    wb.setNumberFormat("0.000");
    wb.setSelection(1, 1, 1, 1);
    CellFont f;
    f.points = 11.5;
    f.bold = true;
    wb.setFont(f);
    wb.clearRange(1, 1, 1, 1, 3); // values go, formats stay
    EXPECT_EQ(wb.text(), "");
    wb.setNumber(2);
    EXPECT_EQ(wb.text(), "2.000");
    int32_t twentieths = 0;
    CellFont got = wb.font(twentieths);
    EXPECT_EQ(twentieths, 230);
    got.colour = Rgb{255, 0, 0}; // change only the colour: bold is kept
    got.points = twentieths / 20.0;
    wb.setFont(got);
    EXPECT_TRUE(wb.fontAt(1, 1).bold);
    EXPECT_EQ(wb.fontAt(1, 1).points, 11.5);
    wb.clearRange(1, 1, 1, 1, 1); // everything goes
    wb.setNumber(2);
    EXPECT_EQ(wb.text(), "2");
    EXPECT_FALSE(wb.fontAt(1, 1).bold);
}

TEST(Workbook, CopyPasteAndFill) {
    Workbook wb;
    wb.setActiveCell(1, 1);
    wb.paste("a\t1.5\r\nb\t2\r\n");
    EXPECT_TRUE(wb.isNumber(1, 2));
    EXPECT_FALSE(wb.isNumber(1, 1));
    // A right click inside a selection makes that cell active; the paste still goes to the
    // selection.
    wb.setSelection(5, 2, 6, 3);
    wb.setActiveCell(6, 3);
    wb.paste("x\ty\r\n");
    EXPECT_EQ(wb.textAt(5, 2), "x");
    EXPECT_EQ(wb.textAt(5, 3), "y");
    EXPECT_EQ(wb.textAt(6, 3), "");
    wb.setSelection(1, 1, 2, 2);
    EXPECT_EQ(wb.copySelection(), "a\t1.5\r\nb\t2\r\n");
    wb.setSelection(1, 1, 3, 2);
    wb.copyDown();
    EXPECT_EQ(wb.textAt(3, 2), "1.5");
    wb.setSelection(1, 2, 1, 4);
    wb.copyRight();
    EXPECT_EQ(wb.textAt(1, 4), "1.5");
    CellFill locked{1, Rgb{192, 192, 192}, Rgb{0, 0, 0}};
    wb.setSelection(2, 1, 2, 2);
    wb.setFill(locked);
    wb.setSelection(2, 2, 2, 2);
    EXPECT_EQ(wb.fill(), locked);
}

TEST(Workbook, NativeFileKeepsEverythingAndTheExtentTrimsTheSave) {
    TempDir dir;
    Workbook wb;
    wb.setTextAt(1, 1, "tab\there\r\nline");
    wb.setNumberAt(2, 1, 0.1);
    wb.setActiveCell(2, 1);
    wb.setNumberFormat("###.##");
    wb.setColHeading(1, "Rate\r\nkbps");
    wb.setCornerText("Net IP");
    wb.setColWidth(1, 3000);
    wb.setSelection(2, 1, 2, 1);
    CellFont f;
    f.name = "Courier";
    f.italic = true;
    f.colour = Rgb{1, 2, 3};
    wb.setFont(f);
    wb.setTextAt(40, 1, "beyond");
    wb.setSheetCount(2);
    wb.setSheetName(2, "Log-2");
    wb.setLastRow(2); // as Save As trims a sheet
    ASSERT_EQ(wb.write(dir.file("a.tbw"), kFileWorkbook), kWbOk);
    wb.setLastRow(40);
    EXPECT_EQ(wb.textAt(40, 1), "beyond"); // kept in memory

    Workbook back;
    int32_t type = 0;
    ASSERT_EQ(back.read(dir.file("a.tbw"), type), kWbOk);
    EXPECT_EQ(type, kFileWorkbook);
    EXPECT_EQ(back.sheetCount(), 2);
    EXPECT_EQ(back.sheetName(2), "Log-2");
    EXPECT_EQ(back.textAt(1, 1), "tab\there\r\nline");
    EXPECT_EQ(back.textAt(2, 1), ".1");
    EXPECT_DOUBLE_EQ(back.numberAt(2, 1), 0.1);
    EXPECT_EQ(back.colHeading(1), "Rate\r\nkbps");
    EXPECT_EQ(back.colHeading(2), "B");
    EXPECT_EQ(back.cornerText(), "Net IP");
    EXPECT_EQ(back.colWidth(1), 3000);
    EXPECT_EQ(back.fontAt(2, 1), f);
    EXPECT_EQ(back.textAt(40, 1), "");
    EXPECT_EQ(back.printArea(), "A1:A2");
}

TEST(Workbook, TextAndHtmlFiles) {
    TempDir dir;
    Workbook wb;
    wb.setNumberAt(1, 1, 2);
    wb.setActiveCell(1, 1);
    wb.setNumberFormat("0.00");
    wb.setTextAt(1, 2, "<a&b>");
    ASSERT_EQ(wb.write(dir.file("v.txt"), kFileTabValues), kWbOk);
    ASSERT_EQ(wb.write(dir.file("f.txt"), kFileTabFormatted), kWbOk);
    ASSERT_EQ(wb.write(dir.file("d.htm"), kFileHtmlData), kWbOk);
    EXPECT_EQ(slurp(dir.file("v.txt")), "2\t<a&b>\r\n\r\n");
    EXPECT_EQ(slurp(dir.file("f.txt")), "2.00\t<a&b>\r\n\r\n");
    EXPECT_EQ(slurp(dir.file("d.htm")),
              "<table border=\"1\">\r\n<caption>Sheet1</caption>\r\n"
              "<tr><td>2.00</td><td>&lt;a&amp;b&gt;</td></tr>\r\n</table>\r\n");
    EXPECT_EQ(wb.write(dir.file("x"), 99), kWbBadArgument);
    EXPECT_EQ(wb.write(dir.file("no/such/dir/x.tbw"), kFileWorkbook), kWbCannotWrite);

    Workbook back;
    int32_t type = 0;
    ASSERT_EQ(back.read(dir.file("v.txt"), type), kWbOk);
    EXPECT_EQ(type, kFileTabValues);
    EXPECT_TRUE(back.isNumber(1, 1));
}

TEST(Workbook, UnreadableFilesLeaveTheWorkbookAsItWas) {
    TempDir dir;
    {
        std::ofstream(dir.file("legacy.xls"), std::ios::binary) << std::string("\xD0\xCF\0\0x", 5);
        std::ofstream(dir.file("page.htm")) << "  <html><body>x</body></html>";
        std::ofstream(dir.file("bad.tbw")) << "TBXWORKBOOK 1\nSHEET\tS\t1\t1\nCELL\t0\t1\tT\tx\n";
    }
    Workbook wb;
    wb.setTextAt(1, 1, "keep");
    int32_t type = 0;
    for (const char* name : {"legacy.xls", "page.htm", "bad.tbw", "missing.tbw"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(wb.read(dir.file(name), type), kWbCannotRead);
        EXPECT_EQ(wb.textAt(1, 1), "keep");
    }
    EXPECT_EQ(workbookErrorText(kWbCancelled), "The dialog was cancelled");
}

// Text and HTML files hold every sheet up to its own last row in use, in the workbook's order
// (a sheet offering every row keeps its empty tail out; a cell beyond the last row stays out).
TEST(Workbook, TextAndHtmlFilesHoldEverySheet) {
    TempDir dir;
    Workbook wb;
    wb.setSheetCount(2);
    wb.setSheetName(2, "Second");
    wb.setTextAt(2, 1, "first");
    wb.setCurrentSheet(2);
    wb.setTextAt(1, 2, "second");
    wb.setTextAt(3, 1, "cut");
    wb.setLastRow(2);
    ASSERT_EQ(wb.write(dir.file("v.txt"), kFileTabValues), kWbOk);
    ASSERT_EQ(wb.write(dir.file("p.htm"), kFileHtml), kWbOk);
    EXPECT_EQ(slurp(dir.file("v.txt")), "\r\nfirst\r\n\r\n\tsecond\r\n\r\n");
    const std::string page = slurp(dir.file("p.htm"));
    EXPECT_NE(page.find("<caption>Sheet1</caption>\r\n<tr><td></td></tr>\r\n"
                        "<tr><td>first</td></tr>\r\n</table>"),
              std::string::npos);
    EXPECT_NE(page.find("<caption>Second</caption>\r\n<tr><td></td><td>second</td></tr>"),
              std::string::npos);
    EXPECT_TRUE(page.starts_with("<html>"));
}

// Both HTML types read back as they were written: a sheet per table under its caption, each
// cell as the text the file shows; the whole page is told from the table alone.
TEST(Workbook, HtmlFilesReadBackSheetBySheet) {
    TempDir dir;
    Workbook wb;
    wb.setSheetCount(2);
    wb.setSheetName(1, "Throughput");
    wb.setNumberAt(2, 1, 67.19971);
    wb.setActiveCell(2, 1);
    wb.setNumberFormat("####0.00");
    wb.setTextAt(2, 3, "<a & \"b\">");
    wb.setSheetName(2, "Reports");
    wb.setCurrentSheet(2);
    wb.setTextAt(1, 1, "  Frame size   64");
    for (const int32_t type : {kFileHtml, kFileHtmlData}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(wb.write(dir.file("r.htm"), type), kWbOk);
        Workbook back;
        int32_t found = 0;
        ASSERT_EQ(back.read(dir.file("r.htm"), found), kWbOk);
        EXPECT_EQ(found, type);
        ASSERT_EQ(back.sheetCount(), 2);
        EXPECT_EQ(back.sheetName(1), "Throughput");
        EXPECT_EQ(back.sheetName(2), "Reports");
        EXPECT_EQ(back.textAt(2, 1), "67.20");
        EXPECT_EQ(back.textAt(2, 3), "<a & \"b\">");
        EXPECT_EQ(back.lastRow(), 2);
        EXPECT_EQ(back.lastCol(), 3);
        back.setCurrentSheet(2);
        EXPECT_EQ(back.textAt(1, 1), "  Frame size   64");
    }
}

// Tables of other writers: tags in either case and with attributes, header cells, tags inside
// a cell and numeric references; a table never closed is refused with the workbook kept.
TEST(Workbook, HtmlTablesOfOtherWritersAndBrokenOnes) {
    TempDir dir;
    {
        std::ofstream(dir.file("other.htm"))
            << "<HTML><BODY><P>before</P><TABLE class=\"x\"><CAPTION>Log</CAPTION>"
               "<TR><TH>PkSize</TH><TD align=right><b>64</b></TD></TR>\n"
               "<tr><td>&#65;&#x42;&nbsp;&copy;</td></tr></TABLE></BODY></HTML>";
        std::ofstream(dir.file("open.htm")) << "<table><tr><td>x</td></tr>";
    }
    Workbook wb;
    int32_t type = 0;
    ASSERT_EQ(wb.read(dir.file("other.htm"), type), kWbOk);
    EXPECT_EQ(type, kFileHtml);
    EXPECT_EQ(wb.sheetName(1), "Log");
    EXPECT_EQ(wb.textAt(1, 1), "PkSize");
    EXPECT_EQ(wb.textAt(1, 2), "64");
    EXPECT_EQ(wb.textAt(2, 1), "AB &copy;");
    EXPECT_EQ(wb.read(dir.file("open.htm"), type), kWbCannotRead);
    EXPECT_EQ(wb.textAt(1, 1), "PkSize");
}

// What lies beyond the bounds is skipped: further tables, rows and cells.
TEST(Workbook, HtmlTablesAreReadWithinTheirBounds) {
    const auto tables = ReadHtmlTables(
        "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr><tr><td>4</td></tr></table>"
        "<table><tr><td>5</td></tr></table>",
        {1, 2, 1});
    ASSERT_TRUE(tables.has_value());
    ASSERT_EQ(tables->size(), 1u);
    EXPECT_EQ(tables->at(0).rows, (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
    EXPECT_FALSE(ReadHtmlTables("<p>no table</p>", {1, 1, 1}).has_value());
}

// The dialog answers the position of the entry chosen; each position saves its own type, and
// the type asked for is the entry preselected (the workbook when it is none of them).
TEST(Workbook, SaveDialogTakesTheTypeOfTheEntryChosen) {
    struct Case {
        int32_t position;
        int32_t fileType;
    };
    constexpr Case kCases[] = {{1, kFileWorkbook},
                               {2, kFileTabValues},
                               {3, kFileTabFormatted},
                               {4, kFileHtml},
                               {5, kFileHtmlData}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        Workbook wb;
        ScriptedPrompt p;
        p.answerFile(FileAnswer{"/tmp/r", c.position});
        std::string path(256, ' ');
        int32_t type = c.fileType;
        EXPECT_EQ(wb.saveDialog(p, "", path, type), kWbOk);
        EXPECT_EQ(p.fileRequests.at(0).filterIndex, c.position);
        EXPECT_EQ(type, c.fileType);
        EXPECT_EQ(path, "/tmp/r");
        const std::vector<FileFilter> entries = parseFileFilter(p.fileRequests.at(0).filter);
        ASSERT_EQ(entries.size(), std::size(kCases));
    }
}

// A tab file is split only as far as the sheet reaches; a file past the size bound is refused
// unread.
TEST(Workbook, ATabFileIsReadUpToTheSheetsBoundsAndAnOversizedOneNotAtAll) {
    TempDir dir;
    {
        std::ofstream wide(dir.file("wide.txt"), std::ios::binary);
        std::string row;
        for (int32_t c = 1; c <= kWorkbookMaxCol + 5; ++c) {
            row += std::to_string(c) + "\t";
        }
        for (int32_t r = 1; r <= kWorkbookMaxRow + 10; ++r) {
            wide << (r == kWorkbookMaxRow       ? row
                     : r == kWorkbookMaxRow + 1 ? "beyond"
                                                : "1")
                 << "\r\n";
        }
        std::ofstream big(dir.file("big.txt"), std::ios::binary);
        big << std::string(kWorkbookMaxFileBytes + 1, '\n');
    }
    Workbook wb;
    int32_t type = 0;
    ASSERT_EQ(wb.read(dir.file("wide.txt"), type), kWbOk);
    EXPECT_EQ(wb.lastRow(), kWorkbookMaxRow);
    EXPECT_EQ(wb.lastCol(), kWorkbookMaxCol);
    EXPECT_EQ(wb.numberAt(kWorkbookMaxRow, kWorkbookMaxCol), kWorkbookMaxCol);
    EXPECT_EQ(wb.numberAt(1, 1), 1);

    wb.setTextAt(1, 1, "keep");
    EXPECT_EQ(wb.read(dir.file("big.txt"), type), kWbCannotRead);
    EXPECT_EQ(wb.textAt(1, 1), "keep");
}

TEST(Workbook, SaveDialogPreselectsTheWorkbookTypeAndReportsCancel) {
    Workbook wb;
    ScriptedPrompt p;
    p.answerFile(std::nullopt);
    std::string path(256, ' ');
    int32_t type = 0;
    EXPECT_EQ(wb.saveDialog(p, "", path, type), kWbCancelled);
    EXPECT_EQ(p.fileRequests.at(0).filterIndex, 1);
    EXPECT_EQ(parseFileFilter(p.fileRequests.at(0).filter).at(0).description, "Workbook (*.tbw)");
    EXPECT_EQ(p.fileRequests.at(0).defaultName, "");
}

TEST(Workbook, EndOfEditMayReplaceTheTextOrCancel) {
    Workbook wb;
    wb.onEndEdit = [](std::string& text, bool& cancel) {
        if (text == "no") {
            cancel = true;
        }
        if (text == "5") {
            text = "6";
        }
    };
    EXPECT_TRUE(wb.userEndEdit(2, 2, "5"));
    EXPECT_DOUBLE_EQ(wb.numberAt(2, 2), 6);
    EXPECT_FALSE(wb.userEndEdit(2, 2, "no"));
    EXPECT_DOUBLE_EQ(wb.numberAt(2, 2), 6);
    EXPECT_EQ(wb.editRow(), 2);
    EXPECT_EQ(cellReference(3, 28), "AB3");
}

TEST(Workbook, OnlyPlainDecimalsTypedOrPastedBecomeNumbers) {
    struct Entry {
        const char* typed;
        bool number;
        const char* shown; // under the format "000"
    };
    constexpr Entry kEntries[] = {
        {"8000", true, "8000"},
        {"1", true, "001"},
        {"-2.7", true, "-003"},
        {"50.0", true, "050"},
        {"0.25", true, "000"},
        {"0123456789", false, "0123456789"}, // a network number keeps its zero
        {"1e10", false, "1e10"},             // hexadecimal digits, not an exponent
        {"12345678901234567890", false, "12345678901234567890"},
        {"1.2.3", false, "1.2.3"},
        {"", false, ""},
    };
    for (const Entry& e : kEntries) {
        Workbook wb;
        wb.setActiveCell(1, 1);
        wb.setNumberFormat("000");
        EXPECT_TRUE(wb.userEndEdit(1, 1, e.typed));
        EXPECT_EQ(wb.isNumber(1, 1), e.number) << e.typed;
        EXPECT_EQ(wb.textAt(1, 1), e.shown) << e.typed;
        wb.paste(std::string(e.typed) + "\t" + e.typed);
        EXPECT_EQ(wb.isNumber(1, 2), e.number) << e.typed;
        EXPECT_EQ(wb.textAt(1, 2), e.number ? formatGeneral(wb.numberAt(1, 2), 15) : e.typed);
    }
}

namespace {

// Records what the workbook asks of its view.
struct RecordingControl : IWorkbookControl {
    std::vector<std::string> calls;
    void startEdit() override { calls.emplace_back("edit"); }
    void takeFocus() override { calls.emplace_back("focus"); }
    void refresh() override { calls.emplace_back("refresh"); }
    void currentSheetChanged() override { calls.emplace_back("sheet"); }
    void selectionChanged() override { calls.emplace_back("selection"); }
    void contentChanged() override { calls.emplace_back("content"); }
};

} // namespace

TEST(Workbook, CodeThatPutsTheSheetTheCellsOrTheSelectionTellsTheView) {
    Workbook book;
    book.setSheetCount(2);
    RecordingControl view;
    book.refresh(); // without a view nothing happens
    book.attachControl(&view);
    book.setCurrentSheet(2);
    book.setCurrentSheet(3); // no such sheet: nothing to show
    book.setActiveCell(4, 2);
    book.setSelection(5, 3, 2, 1);
    book.setTextAt(1, 1, "batch");
    book.setLastRow(9);
    book.refresh();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"sheet", "selection", "selection", "content",
                                                    "content", "refresh"}));
    EXPECT_EQ(book.currentSheet(), 2);
    EXPECT_EQ(book.selection(), (WbRange{2, 1, 5, 3}));
    book.attachControl(nullptr);
    book.setCurrentSheet(1);
    EXPECT_EQ(view.calls.size(), 6u);
}
