// The frame of a printed results page: borders, the company and test lines, the report fields'
// footer and the body handed back; the result chart's page inside it.
#include "host/views/result_tab.h"
#include "results_view_fixture.h"
#include "ui/core/chart_model.h"
#include "ui/core/print_canvas.h"
#include "ui/core/printer.h"

#include <algorithm>

namespace host_test {
namespace {

// An A4 page in 0.01 mm: left 0, top 0, right 21000, bottom -29700.
constexpr int32_t kWidth = 21000;
constexpr int32_t kHeight = 29700;

class ResultsPrintTest : public ResultsViewTest {
protected:
    std::vector<std::string> Frame(host::ResultsPrintInfo& info, bool noPageNumber) {
        tbxui::MemoryPrintCanvas canvas(kWidth, kHeight);
        MakeView().PrintPage(canvas, info, noPageNumber);
        return canvas.steps;
    }
    static std::string TextStartingWith(const std::vector<std::string>& steps,
                                        const std::string& head) {
        for (const std::string& step : steps) {
            if (step.rfind(head, 0) == 0) {
                return step;
            }
        }
        return "<none>";
    }
};

TEST_F(ResultsPrintTest, EmptyFieldsGiveTheWholeFrameAndTheBody) {
    host::ResultsPrintInfo info{{0, 0, kWidth, -kHeight}, 3};
    const std::vector<std::string> expected{
        "save",
        "rect 0,0,20950,-29650",
        "rect 50,-50,20900,-29600",
        "font Arial 800 400 underline",
        "text 100,-100,20850,-2000 1 Varnholt Davodedizovize",
        "font Arial 350 400",
        "text 100,-1100,20850,-2000 1 \nFrame Loss Test: ",
        "line 50,-2000,20900,-2000",
        "line 50,-27050,20900,-27050",
        "line 10475,-27050,10475,-29550",
        "text 100,-27100,10425,-29500 0 User : \nDept.: \nPhone: \nEmail: \nDate : Unknown",
        "text 10525,-27100,20850,-29500 2 File: Untitled\nComments: \nPage 3",
        "restore",
    };
    EXPECT_EQ(Frame(info, false), expected);
    // The body: 21 mm below the top, 34.5 mm above the bottom, 1 mm in on the left and 1.5 mm
    // on the right.
    EXPECT_EQ(info.drawRect, (tbxui::HiRect{100, -2100, kWidth - 150, -kHeight + 3450}));
}

TEST_F(ResultsPrintTest, ReportFieldsAndTheFirstVariableFillTheFrame) {
    ibenchkit::SNAPINCHARTINFO& chart = doc.snapIn->charts.at(0);
    chart.UserInfo = {"Ann",         "555-0100",   "ann@example.org", "Lab",
                      "Example Lab", "2004-03-15", "DUT-7",           "Night run"};
    ibenchkit::SNAPINVARIANTINFO size;
    size.Kind = 1;
    size.Current = "128";
    ibenchkit::SNAPINVARIANTINFO iteration;
    iteration.Kind = 2;
    iteration.Current = "4";
    doc.snapIn->variables = {size, iteration};
    doc.title = "demo.flo";
    host::ResultsPrintInfo info{{0, 0, kWidth, -kHeight}, 1};
    const std::vector<std::string> steps = Frame(info, true);
    EXPECT_EQ(TextStartingWith(steps, "text 100,-100,"), "text 100,-100,20850,-2000 1 Example Lab");
    EXPECT_EQ(TextStartingWith(steps, "text 100,-1100,"),
              "text 100,-1100,20850,-2000 1 Frame Size: 128\nFrame Loss Test: DUT-7");
    EXPECT_EQ(TextStartingWith(steps, "text 100,-27100,"),
              "text 100,-27100,10425,-29500 0 User : Ann\nDept.: Lab\nPhone: 555-0100\n"
              "Email: ann@example.org\nDate : Monday, March 15, 2004");
    // Without the page number.
    EXPECT_EQ(TextStartingWith(steps, "text 10525,"),
              "text 10525,-27100,20850,-29500 2 File: demo.flo\nComments: Night run");
}

TEST_F(ResultsPrintTest, TheChartPrintsOnePageInTheBodyWithoutAPageNumber) {
    CommitFrameLoss(4, 2);
    host::CResultsView& v = MakeView();
    v.RefreshViews();
    host::IResultTab* chart = v.Pane(host::ResultTabKind::Chart);
    ASSERT_NE(chart, nullptr);
    tbxui::MemoryPrintCanvas canvas(kWidth, kHeight);
    ASSERT_TRUE(chart->Print(canvas));
    const auto& steps = canvas.steps;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "page 1"), 1);
    EXPECT_EQ(steps.back(), "end document");
    EXPECT_EQ(TextStartingWith(steps, "text 10525,"),
              "text 10525,-27100,20850,-29500 2 File: Untitled\nComments: ");
    EXPECT_EQ(chart->Chart()->printRect(), (tbxui::HiRect{100, -2100, 20850, -26250}));
    // The chart draws after the frame's state is restored.
    const auto restored = std::find(steps.begin(), steps.end(), "restore");
    ASSERT_NE(restored, steps.end());
    EXPECT_GT(std::distance(restored, steps.end()), 2);
}

TEST_F(ResultsPrintTest, PrintCommandsPrintTheActivePaneAfterTheDialog) {
    CommitFrameLoss(4, 2);
    tbxui::MemoryPrintService printer;
    view = std::make_unique<host::CResultsView>(
        doc, 0,
        host::ResultsViewServices{&dialogs, &menus, &dispatcher, nullptr, nullptr, &printer});
    view->BuildTabs(true);
    view->RefreshViews();
    view->Tabs().activate(view->TabMap().at("Chart"));
    ASSERT_EQ(view->ActiveChildKind(), host::ResultTabKind::Chart);

    // Cancelled at the dialog: no job.
    printer.printAnswers.emplace_back(std::nullopt);
    ASSERT_TRUE(view->Commands().dispatch(tbxui::kCmdFilePrint));
    EXPECT_TRUE(printer.jobs.empty());
    ASSERT_TRUE(view->Commands().dispatch(tbxui::kCmdFilePrint));
    ASSERT_TRUE(view->Commands().dispatch(tbxui::kCmdFilePrintPreview));
    EXPECT_EQ(printer.dialogs.size(), 2u);
    ASSERT_EQ(printer.jobs.size(), 2u);
    for (const auto& job : printer.jobs) {
        EXPECT_EQ(job.name, "Frame Loss");
        EXPECT_TRUE(job.completed);
        EXPECT_EQ(TextStartingWith(job.steps, "text 100,-100,"),
                  "text 100,-100,20850,-2000 1 Varnholt Davodedizovize");
    }
    EXPECT_TRUE(printer.jobs[1].preview);

    // Without a printer the commands are disabled.
    MakeView();
    EXPECT_FALSE(view->Commands().state(tbxui::kCmdFilePrint).enabled);
}

TEST_F(ResultsPrintTest, AFailingVariableQueryLeavesTheFrameAfterTheCompanyLine) {
    host::CResultsView& v = MakeView();
    doc.snapIn->variantAnswer = tbx::com::E_FAIL;
    tbxui::MemoryPrintCanvas canvas(kWidth, kHeight);
    host::ResultsPrintInfo info{{0, 0, kWidth, -kHeight}, 1};
    EXPECT_THROW(v.PrintPage(canvas, info, false), tbx::com::ComError);
    ASSERT_GE(canvas.steps.size(), 2u);
    EXPECT_EQ(canvas.steps[canvas.steps.size() - 2],
              "text 100,-100,20850,-2000 1 Varnholt Davodedizovize");
    EXPECT_EQ(canvas.steps.back(), "restore");
    EXPECT_EQ(info.drawRect, (tbxui::HiRect{0, 0, kWidth, -kHeight}));
}

TEST_F(ResultsPrintTest, AFailingSnapInStopsThePage) {
    host::IResultTab* chart = MakeView().Pane(host::ResultTabKind::Chart);
    ASSERT_NE(chart, nullptr);
    doc.snapIn->chartAnswer = tbx::com::E_FAIL;
    prompt.answer(tbxui::IDOK);
    tbxui::MemoryPrintCanvas canvas(kWidth, kHeight);
    EXPECT_FALSE(chart->Print(canvas));
    EXPECT_EQ(canvas.steps, (std::vector<std::string>{"page 1", "end page", "abort"}));
    EXPECT_TRUE(prompt.scriptDone());
}

} // namespace
} // namespace host_test
