#include "ui/core/prompt.h"
#include "ui/core/workbook_chart.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// Frame sizes down, two result columns across, one cell left empty.
Workbook resultSheet() {
    Workbook book;
    book.setLastRow(10);
    book.setLastCol(5);
    const char* headings[] = {"Size", "Tx", "Rx"};
    for (int32_t c = 1; c <= 3; ++c) {
        book.setTextAt(1, c, headings[c - 1]);
    }
    for (int32_t r = 2; r <= 4; ++r) {
        book.setTextAt(r, 1, std::to_string(r * 64) + " bytes");
        book.setNumberAt(r, 2, r * 10.0);
        if (r != 3) {
            book.setNumberAt(r, 3, r * 9.5);
        }
    }
    return book;
}

} // namespace

TEST(WorkbookChart, ACellRangeReadsBackOnlyWhenWellFormed) {
    EXPECT_EQ(parseRangeReference("A1:C5"), (WbRange{1, 1, 5, 3}));
    EXPECT_EQ(parseRangeReference("c5:a1"), (WbRange{1, 1, 5, 3}));
    EXPECT_EQ(parseRangeReference("AA10"), (WbRange{10, 27, 10, 27}));
    for (const char* bad : {"", "A", "5", "A0", "A1:", "A1:B", "A1x", "IW1", "A16385", "A-1"}) {
        EXPECT_EQ(parseRangeReference(bad), std::nullopt) << bad;
    }
}

TEST(WorkbookChart, ObjectsShowTheSelectionAndBelongToTheirSheet) {
    Workbook book = resultSheet();
    book.setSheetCount(2);
    book.setSelection(1, 1, 4, 3);
    EXPECT_EQ(book.addObject(3, 1, 1, 8, 21), 0);
    const int32_t id = book.addObject(kObjectChart, 1.0, 11.0, 8.0, 31.0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(book.object(id)->data, (WbRange{1, 1, 4, 3}));
    EXPECT_TRUE(book.selectObject(id));
    EXPECT_EQ(book.selectedObject(), id);
    book.setCurrentSheet(2);
    EXPECT_FALSE(book.selectObject(id));
    EXPECT_TRUE(book.objects().empty());
    EXPECT_GT(book.addObject(kObjectChart, 1, 1, 2, 2), id);
}

TEST(WorkbookChart, HeadingsNameSeriesAndPositionsAndEmptyCellsStayEmpty) {
    Workbook book = resultSheet();
    WbObject chart;
    chart.data = {1, 1, 4, 3};
    chart.graphType = kGraphLine;
    ChartModel model;
    fillChart(book, chart, model);
    EXPECT_EQ(model.seriesCount(), 2);
    EXPECT_EQ(model.pointCount(), 3);
    EXPECT_EQ(model.seriesLabel(1), "Rx");
    EXPECT_EQ(model.xLabel(0, 2), "256 bytes");
    EXPECT_EQ(model.value(0, 0), 20.0);
    EXPECT_EQ(model.value(1, 1), std::nullopt);
    EXPECT_EQ(model.value(2, 1), 38.0);
    EXPECT_EQ(model.displayGraphType(), kGraphLine);

    chart.data = {2, 2, 4, 2}; // numbers only: no names taken
    fillChart(book, chart, model);
    EXPECT_EQ(model.seriesCount(), 1);
    EXPECT_EQ(model.pointCount(), 3);
    EXPECT_EQ(model.seriesLabel(0), "");
}

TEST(WorkbookChart, TheSetupChoosesTheKindAndRefusesABadRange) {
    Workbook book = resultSheet();
    ScriptedPrompt prompt;
    MemoryDialogRunner runner;
    EXPECT_EQ(openChartSetup(book, runner, prompt), 0); // nothing selected
    book.setSelection(1, 1, 4, 3);
    const int32_t id = book.addObject(kObjectChart, 1, 11, 8, 31);
    book.selectObject(id);

    prompt.answer(IDOK);
    runner.then([](Dialog& d) {
        ControlSet& c = d.controls();
        EXPECT_EQ(c.text(ChartSetupDialog::kRange), "A1:C4");
        EXPECT_EQ(c.text(ChartSetupDialog::kKind), "Bar");
        c.userSelect(ChartSetupDialog::kKind, 3);
        c.userType(ChartSetupDialog::kRange, "B1:Z");
        d.pressOk();
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(c.focus(), ChartSetupDialog::kRange);
        c.userType(ChartSetupDialog::kRange, "B1:C4");
        d.pressOk();
    });
    EXPECT_EQ(openChartSetup(book, runner, prompt), IDOK);
    EXPECT_EQ(book.object(id)->graphType, kGraphPie);
    EXPECT_EQ(book.object(id)->data, (WbRange{1, 2, 4, 3}));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, ChartSetupDialog::kBadRange);

    runner.then([](Dialog& d) {
        d.controls().userType(ChartSetupDialog::kRange, "A1");
        d.pressCancel();
    });
    EXPECT_EQ(openChartSetup(book, runner, prompt), IDCANCEL);
    EXPECT_EQ(book.object(id)->data, (WbRange{1, 2, 4, 3}));
}
