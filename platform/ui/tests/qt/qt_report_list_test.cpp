#include "ui/qt/gallery.h"
#include "ui/qt/report_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct QtReportTest : ::testing::Test {
    ReportList list;
    std::vector<std::string> events;
    QtReportTest() {
        list.addColumn("Name", 120);
        list.addColumn("Port", 60, Align::Right);
        for (uint32_t d : {3u, 1u, 2u}) {
            const int32_t i = list.insertItem("flow" + std::to_string(d), d);
            list.setText(i, 1, std::to_string(d));
        }
        list.options().checkBoxes = true;
        list.options().editLabels = true;
        list.options().labelLimit = 4;
        list.onSelectionChanged = [this] { events.push_back("selection"); };
        list.onCheckChanged = [this](int32_t i) { events.push_back("check " + std::to_string(i)); };
        list.onHeadingClick = [this](int32_t c) {
            events.push_back("heading " + std::to_string(c));
        };
    }
};

} // namespace

TEST_F(QtReportTest, TheViewMirrorsTheModelAndReportsTheUser) {
    list.setBackground(1, Rgb{136, 255, 170});
    ReportListView view(list);
    view.resize(300, 200);
    view.show();
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(0)->text(1), QStringLiteral("3"));
    EXPECT_EQ(view.topLevelItem(1)->background(0).color(), QColor(136, 255, 170));
    list.setDimmed(2, true); // greyed, yet selectable
    EXPECT_EQ(view.topLevelItem(2)->foreground(1).color(),
              view.palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(view.topLevelItem(2)->flags() & Qt::ItemIsSelectable);
    list.setDimmed(2, false);
    EXPECT_EQ(view.topLevelItem(2)->foreground(1).style(), Qt::NoBrush);

    list.setSelected(2, true); // from code: shown, no notification
    EXPECT_TRUE(view.topLevelItem(2)->isSelected());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualItemRect(view.topLevelItem(1)).center());
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{1});
    view.topLevelItem(0)->setCheckState(0, Qt::Checked); // as a click on the box does
    EXPECT_TRUE(list.item(0).checked);
    QTest::mouseClick(view.header()->viewport(), Qt::LeftButton, {},
                      QPoint(view.header()->sectionPosition(1) + 5, 5));
    EXPECT_EQ(list.text(0, 0), "flow3"); // Qt sorted nothing
    EXPECT_EQ(events, (std::vector<std::string>{"selection", "check 0", "heading 1"}));

    list.sortByData([](uint32_t a, uint32_t b) { return int(a) - int(b); });
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("flow1"));
    EXPECT_TRUE(view.topLevelItem(0)->isSelected()); // data 1 was selected

    list.options().checkBoxes = false; // rows are filled again in place: the boxes go
    list.optionsChanged();
    EXPECT_FALSE(view.topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
    list.removeItem(0);
    EXPECT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("flow2"));
}

TEST_F(QtReportTest, ALabelEditIsLimitedAndTheModelDecides) {
    list.onEndLabelEdit = [](int32_t, std::string& text) { return text != "dup"; };
    ReportListView view(list);
    view.show();
    QApplication::setActiveWindow(&view);
    view.editItem(view.topLevelItem(0), 0);
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("VLAN12"));
    EXPECT_EQ(editor->text(), QStringLiteral("VLAN"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    EXPECT_EQ(list.text(0, 0), "VLAN");
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("VLAN"));

    view.editItem(view.topLevelItem(1), 0);
    editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("dup"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    EXPECT_EQ(list.text(1, 0), "flow1");
    EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("flow1"));
}

TEST_F(QtReportTest, HitTestsFollowTheShownRowsAndTheOwnerMaySwallowPresses) {
    list.options().multiSelect = true;
    list.onDoubleClick = [this](int32_t i) { events.push_back("double " + std::to_string(i)); };
    ReportListView view(list);
    view.resize(300, 200);
    view.show();
    // The owner of the list lets only presses on items through.
    std::vector<std::string> seen;
    list.onMouse = [&](ListMouse what, ClientPoint p) {
        if (what == ListMouse::Move) {
            return true;
        }
        const int32_t hit = list.hitTest(p);
        seen.push_back(std::to_string(int(what)) + "@" + std::to_string(hit));
        return hit >= 0;
    };
    const QRect row1 = view.visualItemRect(view.topLevelItem(1));
    const QPoint onRow1 = row1.center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onRow1);
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{1});
    seen.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(10, view.viewport()->height() - 5)); // below the last row
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(250, onRow1.y())); // right of the columns: they do not stretch
    EXPECT_EQ(seen, (std::vector<std::string>{"0@-1", "0@-1"}));
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{1}); // swallowed: nothing cleared

    seen.clear();
    events.clear();
    QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, onRow1);
    EXPECT_NE(std::ranges::find(seen, "2@1"), seen.end());
    EXPECT_TRUE(events.empty()); // a right double click is no double click of the list
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onRow1);
    EXPECT_NE(std::ranges::find(seen, "1@1"), seen.end());
    EXPECT_EQ(events, std::vector<std::string>{"double 1"});

    // Scrolled down, the rows answer for the items they show.
    for (uint32_t d = 4; d < 40; ++d) {
        list.insertItem("flow" + std::to_string(d), d);
    }
    view.scrollToBottom();
    seen.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualItemRect(view.topLevelItem(38)).center());
    EXPECT_EQ(seen, std::vector<std::string>{"0@38"});

    // Client points count the heading row; without one the first row starts at the top.
    view.scrollToTop();
    EXPECT_EQ(list.hitTest({10, 2}), -1);
    list.options().noHeader = true;
    list.optionsChanged();
    EXPECT_TRUE(view.isHeaderHidden());
    EXPECT_EQ(list.hitTest({10, 2}), 0);
}

TEST_F(QtReportTest, CodeOpensTheEditorReadsItAndClosesIt) {
    int ends = 0;
    list.onEndLabelEdit = [&](int32_t item, std::string& text) {
        // The owner writes the label itself and keeps the rows sorted by data.
        ++ends;
        list.setData(item, uint32_t(std::stoul(text)));
        list.setText(item, 0, "flow" + text);
        list.sortByData([](uint32_t a, uint32_t b) { return int(a) - int(b); });
        return false;
    };
    ReportListView view(list);
    view.show();
    QApplication::setActiveWindow(&view);
    const auto editorOn = [&](int row) { return view.indexWidget(view.model()->index(row, 0)); };
    view.editItem(view.topLevelItem(1), 1); // only the label column is edited in place
    EXPECT_EQ(view.indexWidget(view.model()->index(1, 1)), nullptr);
    EXPECT_EQ(list.editingItem(), -1);

    ASSERT_TRUE(list.editLabel(1));
    auto* editor = qobject_cast<QLineEdit*>(editorOn(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("flow")); // cut to the limit
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("40956"));
    EXPECT_EQ(list.editText(), "4095");
    list.cancelLabelEdit(); // code took the text over
    EXPECT_EQ(editorOn(1), nullptr);
    EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("flow1"));

    ASSERT_TRUE(list.editLabel(2));
    ASSERT_NE(editorOn(2), nullptr);
    QTest::keyClick(editorOn(2), Qt::Key_Escape);
    EXPECT_EQ(list.editingItem(), -1);
    ASSERT_TRUE(list.editLabel(2));
    list.setColumnWidth(1, 70); // the list changes under the editor: it closes
    EXPECT_EQ(editorOn(2), nullptr);

    ASSERT_TRUE(list.editLabel(0)); // "flow3", data 3
    editor = qobject_cast<QLineEdit*>(editorOn(0));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("flow0"));
    EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("flow1"));
    EXPECT_EQ(list.editingItem(), -1);
}

TEST_F(QtReportTest, CodeScrollsAnItemIntoView) {
    for (int i = 0; i < 60; ++i) {
        list.insertItem("more" + std::to_string(i));
    }
    ReportListView view(list);
    view.resize(200, 120);
    view.show();
    const auto inView = [&](int32_t i) {
        return view.viewport()->rect().contains(view.visualItemRect(view.topLevelItem(i)));
    };
    EXPECT_FALSE(inView(50));
    list.setSelected(50, true);
    EXPECT_FALSE(inView(50)); // selecting from code scrolls nothing
    list.ensureVisible(50);
    EXPECT_TRUE(inView(50));
    EXPECT_THROW(list.ensureVisible(99), std::out_of_range);
}

// Widths chosen for a narrower font widen to show every heading and text whole, and a column
// wider than its texts keeps its width.
TEST(QtReportWidths, ColumnsWidenToTheirHeadingsAndTextsNeverNarrow) {
    ReportList list;
    list.addColumn("Minimum Version", 40);
    list.addColumn("Port", 300);
    list.setText(list.insertItem("N/A(Reserved)", 0), 1, "1");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new ReportListView(list, &window);
    layout->addWidget(view);
    window.resize(500, 200);
    window.show();
    const int wanted = std::max(view->header()->fontMetrics().horizontalAdvance("Minimum Version"),
                                view->fontMetrics().horizontalAdvance("N/A(Reserved)"));
    EXPECT_GT(view->columnWidth(0), wanted);
    EXPECT_EQ(view->columnWidth(1), 300);
    EXPECT_EQ(layoutFaults(window, nullptr, true), std::vector<std::string>{});
}
