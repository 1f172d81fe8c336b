// The gallery's check of table cells too narrow for their texts.
#include "ui/qt/gallery.h"

#include "ui/qt/chart_view.h"

#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui::qt;

TEST(GalleryCellChecks, ACellNarrowerThanItsTextIsAFault) {
    struct Case {
        const char* text;
        int columnWidth;
        bool cut;
    };
    const Case cases[] = {
        {"Delta-120A", 30, true},
        {"Delta-120A", 200, false},
        {"", 5, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.text) + " in " + std::to_string(tc.columnWidth));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new QTableWidget(1, 1, &window);
        table->setObjectName("F1Book1");
        table->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(tc.text)));
        // A width of 30 pixels is too small for the ten characters of "Delta-120A", while 200
        // pixels hold them and still fit the 300 pixel window. The empty text has nothing to cut,
        // so even 5 pixels are enough for it.
        table->setColumnWidth(0, tc.columnWidth);
        layout->addWidget(table);
        window.resize(300, 150);
        window.show();
        // Showing and laying out run through events, so these are handled before the check
        // measures the cells.
        QCoreApplication::processEvents();
        const std::vector<std::string> faults = layoutFaults(window, nullptr);
        // Only messages carrying the table's object name and the cut text count here, so another
        // kind of fault in the list does not decide the case.
        const bool cut = std::ranges::any_of(faults, [](const std::string& f) {
            return f.find("F1Book1 cuts the text") != std::string::npos;
        });
        EXPECT_EQ(cut, tc.cut);
    }
}

namespace {

// Matches a fragment of a message, so a test can name the widget and the start of the text without
// fixing the rest of the wording.
bool HasFault(const std::vector<std::string>& faults, const std::string& part) {
    return std::ranges::any_of(
        faults, [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

} // namespace

// A report list's (a tree's) item and a column heading narrower than their texts are faults
// ("Omega-4...", "Minimum Versio").
TEST(GalleryCellChecks, CutListItemsAndColumnHeadingsAreFaults) {
    struct Case {
        int columnWidth;
        bool cut;
    };
    // At 40 pixels both the item's text and the heading are cut; at 260 both fit. One width
    // therefore decides the two expectations below.
    for (const Case tc : {Case{40, true}, Case{260, false}}) {
        SCOPED_TRACE(tc.columnWidth);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tree = new QTreeWidget(&window);
        tree->setObjectName("ctl1120");
        tree->setHeaderLabels({QStringLiteral("Minimum Version"), QStringLiteral("Link")});
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, QStringLiteral("N/A(Reserved for later use)"));
        tree->setColumnWidth(0, tc.columnWidth);
        layout->addWidget(tree);
        window.resize(400, 300);
        window.show();
        QCoreApplication::processEvents();
        // The last argument permits sideways scrolling, which leaves the cuts as the point of this
        // check.
        const std::vector<std::string> faults = layoutFaults(window, nullptr, true);
        EXPECT_EQ(HasFault(faults, "ctl1120 cuts the text \"N/A(Reserved"), tc.cut);
        EXPECT_EQ(HasFault(faults, "ctl1120 cuts its column heading \"Minimum Version\""), tc.cut);
    }
}

// A chart's legend cut at the right edge and an axis title drawn inside the plot area are faults;
// texts beside the plot and inside the surface are not.
TEST(GalleryCellChecks, ChartTextsCutOrOverThePlotAreFaults) {
    using tbxui::DrawOp;
    const auto line = [](double x1, double y1, double x2, double y2) {
        DrawOp op;
        op.kind = DrawOp::Kind::Line;
        op.points = {{x1, y1}, {x2, y2}};
        return op;
    };
    // The anchor is where the text is placed, in the same pixel coordinates as the axes.
    const auto text = [](double x, double y, const char* t) {
        DrawOp op;
        op.kind = DrawOp::Kind::Text;
        op.anchor = {x, y};
        op.text = t;
        op.size = 8;
        return op;
    };
    // Axes framing (40, 10) to (250, 200) of a 320 x 240 chart.
    const std::vector<DrawOp> frame = {line(40, 10, 40, 200), line(40, 200, 250, 200)};
    // A null fault means that the text is well placed and the list must be empty.
    struct Case {
        DrawOp text;
        const char* fault;
    };
    // The plot spans x 40 to 250 and y 10 to 200. (200, 170) lies inside it. (300, 20) is right of
    // it but leaves only 20 pixels up to the chart's edge at 320. (255, 20) has 65 pixels for a
    // short text, and (150, 205) is 5 pixels below the lower axis.
    const Case cases[] = {
        {text(200, 170, "Load (%)"), "draws the chart text \"Load (%)\" over its plot area"},
        {text(300, 20, "Iteration 1"), "cuts the chart text \"Iteration 1\" at its edge"},
        {text(255, 20, "Group 1"), nullptr},
        {text(150, 205, "Frame size"), nullptr},
    };
    for (const Case& c : cases) {
        // The axes are copied for each case, so a list of operations holds exactly one text.
        std::vector<DrawOp> ops = frame;
        ops.push_back(c.text);
        const std::vector<std::string> faults = chartTextFaults(ops, 320, 240);
        // The null case needs its own branch because a std::string must not be built from a null
        // pointer.
        if (c.fault == nullptr) {
            EXPECT_EQ(faults, std::vector<std::string>{}) << c.text.text;
        } else {
            // The whole list is compared, so a text cut at the edge must not be reported as lying
            // over the plot as well.
            EXPECT_EQ(faults, std::vector<std::string>{c.fault});
        }
    }
}

// The renderer keeps every text whole and off the plot: the legend right of the plot, axis titles
// placed inside the display moving the plot aside, for bars and for the 3-D styles.
TEST(GalleryCellChecks, TheChartRendererKeepsItsTextsWholeAndOffThePlot) {
    for (const uint32_t style : {tbxui::kGraphBar, tbxui::kGraphLine, tbxui::kGraphManhattan}) {
        tbxui::ChartModel chart;
        chart.addBackground();
        chart.addDisplay({0, 0, 100, 90}, 0, 100, style);
        chart.addLabel(3, 10, "Throughput (%)", 10);
        chart.addLabel(80, 75, "Load (%)", 10);
        for (int32_t s = 0; s < 3; ++s) {
            chart.setSeriesLabel(s, "Iteration " + std::to_string(s + 1));
            for (int32_t x = 0; x < 4; ++x) {
                // The values run from 90 (x 0, s 0) down to 58 (x 3, s 2), so they stay inside the
                // display's scale of 0 to 100.
                chart.setValue(x, s, 90 - x * 10 - s);
                chart.setXLabel(s, x, std::to_string((x + 1) * 25) + "%");
            }
        }
        // Two proportions are tried, since the room beside and below the plot changes with the
        // chart's shape.
        for (const auto& [w, h] : {std::pair{500, 400}, std::pair{640, 360}}) {
            SCOPED_TRACE(std::to_string(style) + " " + std::to_string(w));
            EXPECT_EQ(chartTextFaults(chart, w, h), std::vector<std::string>{});
        }
        ChartWidget widget(chart);
        widget.setObjectName("chart");
        widget.resize(500, 400);
        widget.show();
        QCoreApplication::processEvents();
        // The same chart must also pass as a shown widget, through the check that is used for
        // whole windows.
        EXPECT_EQ(layoutFaults(widget, nullptr), std::vector<std::string>{});
    }
}
