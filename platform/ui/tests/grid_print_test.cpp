#include "ui/core/grid_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tbxui;

namespace {

// Three columns of 64 pixels, rows of 20: on a body 19200 wide each pixel is 1 mm and a row
// 2 cm, so a body 14 cm high holds the heading and six rows.
constexpr HiRect kBody{0, 0, 19200, -14000};

void fill(GridModel& g, int32_t rows) {
    g.setRowCount(rows);
    g.setColCount(2);
    g.setValue(0, 1, "Port");
    g.setValue(0, 2, "Rate");
    for (int32_t r = 1; r <= rows; ++r) {
        g.setValue(r, 1, "row" + std::to_string(r));
    }
}

// The texts drawn on each page, by page number.
std::map<int32_t, std::vector<std::string>> textsByPage(const std::vector<std::string>& steps) {
    std::map<int32_t, std::vector<std::string>> out;
    int32_t page = 0;
    for (const std::string& s : steps) {
        if (s.starts_with("page ")) {
            page = std::stoi(s.substr(5));
        } else if (s.starts_with("text ")) {
            out[page].push_back(s.substr(s.rfind(' ') + 1));
        }
    }
    return out;
}

// A grid printing every page into the body.
struct BodyGrid : GridModel {
    void onPrintRect(HiRect& rect) const override { rect = kBody; }
};

// A grid printing 1 cm in from the page's edges, and a view's frame round it.
struct InsetGrid : GridModel {
    void onPrintRect(HiRect& p) const override {
        p = {p.left + 1000, p.top - 1000, p.right - 1000, p.bottom + 1000};
    }
};
struct Framed : GridPrintJob {
    using GridPrintJob::GridPrintJob;
    void printFrame(IPrintCanvas& canvas, int32_t page, const HiRect& body) override {
        canvas.rectangle(body);
        canvas.text(body, "frame " + std::to_string(page), kTextCentred);
    }
};

} // namespace

TEST(GridPrint, EveryRowIsPrintedOnceUnderTheHeadingOfEachPage) {
    BodyGrid grid;
    fill(grid, 60); // a detail grid prints at least 60 rows
    GridPrintJob job(grid);
    MemoryPrintService printer;
    ASSERT_TRUE(printDocumentNow(printer, "Detail", job));
    EXPECT_TRUE(printer.dialogs.empty());
    EXPECT_EQ(job.pageCount(), 10);

    const auto pages = textsByPage(printer.jobs.at(0).steps);
    ASSERT_EQ(pages.size(), 10u);
    int32_t next = 1;
    for (const auto& [page, texts] : pages) {
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[1], "Port") << page;
        EXPECT_EQ(texts[2], "Rate") << page;
        for (size_t i = 3; i < texts.size(); i += 3) {
            EXPECT_EQ(texts[i + 1], "row" + std::to_string(next++)) << page;
        }
    }
    EXPECT_EQ(next, 61);
}

TEST(GridPrint, ColumnsFillTheBodyAndHiddenOnesAreLeftOut) {
    GridModel grid;
    fill(grid, 1);
    grid.setColHidden(0, true);
    grid.setColWidth(2, 128);
    CellStyle shaded;
    shaded.interior = Rgb{100, 255, 255};
    grid.setCellStyle(1, 2, shaded);
    MemoryPrintCanvas canvas;
    EXPECT_EQ(printGridPage(canvas, grid, kBody, 1), 2);

    // 64 + 128 pixels over 19200: 100 per pixel; rows of 2000, downward from the top.
    std::vector<std::string> cells;
    for (const std::string& s : canvas.steps) {
        if (s.starts_with("rect ") || s.starts_with("fill ")) {
            cells.push_back(s);
        }
    }
    EXPECT_EQ(cells, (std::vector<std::string>{
                         "rect 0,0,6400,-2000",
                         "rect 6400,0,19200,-2000",
                         "rect 0,-2000,6400,-4000",
                         "fill 6400,-2000,19200,-4000 100,255,255",
                         "rect 6400,-2000,19200,-4000",
                     }));
}

TEST(GridPrint, AJobStartingLaterPrintsThatPagesRowsInsideItsFrame) {
    InsetGrid grid;
    fill(grid, 60);
    Framed job(grid);
    MemoryPrintService printer;
    printer.printAnswers.push_back(PrintChoice{1, 3, 3});
    ASSERT_TRUE(printDocument(printer, "Detail", job, 0));

    const auto& steps = printer.jobs.at(0).steps;
    const auto pages = textsByPage(steps);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string>& texts = pages.begin()->second;
    EXPECT_EQ(texts.front(), "3"); // "frame 3": the frame has the document's page number
    // The rows of the third page follow those of the first two pages.
    const int32_t perPage = (int32_t(texts.size()) - 1) / 3 - 1;
    ASSERT_GT(perPage, 1);
    EXPECT_EQ(texts.at(5), "row" + std::to_string(2 * perPage + 1));
    // The frame's border is the body the grid fills: its first cell starts at the body's corner.
    EXPECT_EQ(steps.at(1), "rect 1000,-1000,20000,-28700");
    const auto cell = std::find_if(steps.begin() + 2, steps.end(),
                                   [](const std::string& s) { return s.starts_with("rect "); });
    ASSERT_NE(cell, steps.end());
    EXPECT_TRUE(cell->starts_with("rect 1000,-1000,")) << *cell;
}

TEST(GridPrint, AnEmptyGridPrintsItsHeadingOnOnePage) {
    BodyGrid grid;
    fill(grid, 0);
    GridPrintJob job(grid);
    MemoryPrintService printer;
    ASSERT_TRUE(printDocumentNow(printer, "Empty", job));
    const auto pages = textsByPage(printer.jobs.at(0).steps);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages.begin()->second, (std::vector<std::string>{"", "Port", "Rate"}));
}
