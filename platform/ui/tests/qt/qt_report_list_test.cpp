#include "ui/qt/report_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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
