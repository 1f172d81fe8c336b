// The results view on Qt, offscreen: every test type gets its tab window with the tabs of its
// built panes and their grids or charts, and the detail's filter dialog opens, is answered and
// filters.
#include "host/qt/results_view_window.h"
#include "host/views/detail_view.h"
#include "results_view_fixture.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/tab_window_view.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using host_test::ResultsViewTest;

class ResultsViewQt : public ResultsViewTest {};

// Test types 0 to 8 run one after another in the same test. A failed ASSERT ends the whole run at
// that type, while a failed EXPECT is only noted and the loop goes on, so the streamed type number
// tells the rounds apart.
TEST_F(ResultsViewQt, EveryTestTypeShowsItsTabsAndGrids) {
    for (int32_t type = 0; type <= 8; ++type) {
        doc.types = {type};
        host::CResultsView& v = MakeView();
        // The window lives in the loop body, so it is gone before the next round calls MakeView
        // for another type.
        host::qt::ResultsViewWindow window(v);
        window.show();
        // QWidget::isVisible is false while the top window is hidden, so the check of the latency
        // control below needs the window shown first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        tbxui::qt::TabWindowView& tabs = window.TabView();
        ASSERT_EQ(tabs.count(), v.Tabs().tabCount()) << type;
        for (int32_t p = 0; p < tabs.count(); ++p) {
            EXPECT_EQ(tabs.tabText(p).toStdString(), v.Tabs().tab(p).label);
            // Grid panes show in a grid view, chart panes in a chart widget.
            auto* pane = dynamic_cast<host::IResultTab*>(v.Tabs().viewAt(p));
            // The cast gives null when the view is not a result tab; stop here, as the next line
            // calls through it.
            ASSERT_NE(pane, nullptr);
            if (pane->Grid() != nullptr) {
                EXPECT_NE(qobject_cast<tbxui::qt::GridView*>(tabs.widget(p)), nullptr);
            } else {
                EXPECT_NE(qobject_cast<tbxui::qt::ChartWidget*>(tabs.widget(p)), nullptr);
            }
        }
        const std::string detail = type == 7 ? "Flow Detail" : "Detail";
        EXPECT_EQ(tabs.tabText(tabs.currentIndex()).toStdString(), detail) << type;
        // The latency mode control shows for types 1 and 4 only and must stay hidden for the other
        // seven.
        const bool latency = type == 1 || type == 4;
        EXPECT_EQ(
            window.findChild<QWidget*>(tbxui::qt::controlName(host::IDC_LATENCY_MODE))->isVisible(),
            latency)
            << type;
        // The title line: bold and underlined.
        const QFont title =
            window.findChild<QWidget*>(tbxui::qt::controlName(host::IDC_RESULTS_TITLE))->font();
        EXPECT_TRUE(title.bold());
        EXPECT_TRUE(title.underline());
    }
}

TEST_F(ResultsViewQt, TheFilterDialogOpensAndIsAnswered) {
    auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows = {Row(1, "Total", 0), Row(1, "A", 2), Row(1, "B", 2)};
    doc.RecordSet(0, 1)->CommitRecords(block);
    tbxui::qt::QtDialogRunner runner;
    view = std::make_unique<host::CResultsView>(
        doc, 0, host::ResultsViewServices{&runner, &menus, &dispatcher});
    view->BuildTabs(true);
    view->RefreshViews();
    host::qt::ResultsViewWindow window(*view);
    window.show();
    int shown = 0;
    // The handler is set before the command is dispatched, because it answers the dialog while
    // that command runs: it ticks one name and accepts. The counter is captured by reference, so
    // the test can see afterwards that exactly one dialog came up.
    runner.onShown = [&shown](tbxui::qt::DialogWindow& w) {
        ++shown;
        auto* names = w.findChild<QListWidget*>(tbxui::qt::controlName(host::IDC_FILTER_NAMES));
        ASSERT_NE(names, nullptr);
        const QList<QListWidgetItem*> b = names->findItems("B", Qt::MatchExactly);
        ASSERT_EQ(b.size(), 1);
        b.front()->setCheckState(Qt::Checked);
        w.accept();
    };
    view->DetailView()->commands()->dispatch(host::ID_DETAIL_FILTER);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view->DetailView()->Filter(), "([Name]=\"B\")");
    // Three rows were committed with B last, so B in the first row shows that the filter took
    // Total and A away.
    EXPECT_EQ(view->DetailView()->Table().value(1, 0), "B");
    EXPECT_EQ(view->Title(), "Frame Loss (%) -Filtered by Name");
}

} // namespace
