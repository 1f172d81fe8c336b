#include "ui/core/printer.h"
#include "ui/core/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tbxui;

namespace {

// The texts a job drew, in order.
std::vector<std::string> textsOf(const MemoryPrintService::Job& job) {
    std::vector<std::string> out;
    for (const std::string& s : job.steps) {
        if (s.starts_with("text ")) {
            out.push_back(s.substr(s.find(' ', s.find(' ', 5) + 1) + 1));
        }
    }
    return out;
}

int32_t count(const std::vector<std::string>& v, std::string_view what) {
    return int32_t(std::count(v.begin(), v.end(), what));
}

struct WorkbookPrintTest : ::testing::Test {
    WorkbookPrintTest() {
        book.setLastRow(3);
        book.setLastCol(2);
        book.setColHeading(1, "Port");
        for (int32_t r = 1; r <= 3; ++r) {
            book.setTextAt(r, 1, "p" + std::to_string(r));
            book.setNumberAt(r, 2, r * 10);
        }
    }
    Workbook book;
    MemoryPrintService printer;
};

} // namespace

TEST_F(WorkbookPrintTest, WithoutADialogTheWholeExtentPrints) {
    EXPECT_EQ(book.printArea(), "A1:B3");
    EXPECT_EQ(book.print(printer, false), kWbOk);
    EXPECT_TRUE(printer.dialogs.empty());
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].name, "Sheet1");
    EXPECT_EQ(textsOf(printer.jobs[0]),
              (std::vector<std::string>{"", "Port", "B", "1", "p1", "10", "2", "p2", "20", "3",
                                        "p3", "30"}));
}

TEST_F(WorkbookPrintTest, ASetAreaLimitsThePrintedCells) {
    ASSERT_EQ(book.setPrintArea("A1:A2"), kWbOk);
    EXPECT_EQ(book.printArea(), "A1:A2");
    EXPECT_EQ(book.print(printer, false), kWbOk);
    EXPECT_EQ(textsOf(printer.jobs.at(0)),
              (std::vector<std::string>{"", "Port", "1", "p1", "2", "p2"}));

    EXPECT_EQ(book.setPrintArea("A1:"), kWbBadArgument);
    EXPECT_EQ(book.printArea(), "A1:A2");
    book.setSheetCount(2);
    book.setCurrentSheet(2);
    EXPECT_EQ(book.printArea(), "A1:A16384"); // each sheet has its own area
}

TEST_F(WorkbookPrintTest, TheDialogCanCancelOrChoosePages) {
    printer.printAnswers.push_back(std::nullopt);
    EXPECT_EQ(book.print(printer, true), kWbCancelled);
    EXPECT_TRUE(printer.jobs.empty());

    book.setLastRow(200);
    book.setTextAt(200, 1, "last");
    printer.printAnswers.push_back(PrintChoice{1, 2, 2});
    EXPECT_EQ(book.print(printer, true), kWbOk);
    EXPECT_EQ(printer.dialogs, (std::vector<std::string>{"print 0", "print 0"}));
    const auto second = textsOf(printer.jobs.at(0));
    EXPECT_EQ(count(second, "Port"), 1); // the headings on the page
    EXPECT_EQ(count(second, "p1"), 0);   // the first page's rows are not printed
    EXPECT_EQ(count(second, "last"), 0);
}

TEST_F(WorkbookPrintTest, LongAreasRunOverPagesAndKeepTheCellLook) {
    book.setLastRow(200);
    book.setTextAt(200, 1, "last");
    book.setSelection(2, 2, 2, 2);
    book.setFill(CellFill{1, {255, 0, 0}, {255, 255, 255}});
    EXPECT_EQ(book.print(printer, false), kWbOk);
    const auto& steps = printer.jobs.at(0).steps;
    const auto texts = textsOf(printer.jobs.at(0));
    const int32_t pages = int32_t(std::count_if(
        steps.begin(), steps.end(), [](const std::string& s) { return s.starts_with("page "); }));
    EXPECT_GT(pages, 1);
    EXPECT_EQ(count(texts, "Port"), pages);
    EXPECT_EQ(count(texts, "last"), 1);
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const std::string& s) {
                                return s.starts_with("fill ") && s.ends_with(" 255,0,0");
                            }),
              1);
}
