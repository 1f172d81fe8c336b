// Chart pictures on Qt, rendered off screen: every picture of a report is a JPEG of 500 x 400
// pixels, also while its chart's window is hidden behind another tab, which stays hidden and keeps
// its size.
#include "host/qt/results_view_window.h"
#include "results_view_fixture.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/tab_window_view.h"

#include <QImage>
#include <QImageReader>
#include <QTest>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using host_test::ResultsViewTest;

class ChartPicturesQt : public ResultsViewTest {
protected:
    tbxui::qt::QtChartImageWriter pictures;
};

TEST_F(ChartPicturesQt, ReportPicturesAre500By400JpegsWhileTheChartIsHidden) {
    ibenchkit::SNAPINVARIANTINFO iteration;
    iteration.Kind = 2;
    iteration.Name = "Iteration";
    iteration.Values = {"1", "2"};
    iteration.Current = "1";
    doc.snapIn->variables = {iteration};
    CommitFrameLoss(4, 2);
    view = std::make_unique<host::CResultsView>(
        doc, 0, host::ResultsViewServices{&dialogs, &menus, &dispatcher, &pictures});
    view->BuildTabs(true);
    view->RefreshViews();
    host::qt::ResultsViewWindow window(*view);
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tbxui::qt::TabWindowView& tabs = window.TabView();
    QWidget* chart = tabs.widget(view->TabMap().at("Chart"));
    ASSERT_NE(qobject_cast<tbxui::qt::ChartWidget*>(chart), nullptr);
    ASSERT_FALSE(chart->isVisible()); // the detail is shown
    const QSize before = chart->size();

    // The report of every value writes its pictures without switching tabs.
    const fs::path index = dir / "index.htm";
    std::ofstream(index) << "<html>\n";
    ASSERT_TRUE(view->WriteHtmlViewReport(dir.string(), index.string()));
    int decoded = 0;
    for (const char* name : {"index_Frame Loss1_Chart.jpg", "index_Frame Loss2_Chart.jpg"}) {
        QImageReader reader(QString::fromStdString((dir / name).string()));
        EXPECT_EQ(reader.format(), "jpeg") << name;
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << name << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(500, 400)) << name;
        // The chart is drawn, not a blank page.
        EXPECT_NE(image.pixelColor(0, 0), image.pixelColor(250, 200)) << name;
        ++decoded;
    }
    EXPECT_EQ(decoded, 2);
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(chart->size(), before);
}

} // namespace
