#include "ui/core/report_list.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct ReportFixture : ::testing::Test {
    ReportList list;
    std::vector<std::string> events;
    ReportFixture() {
        list.addColumn("Name", 120);
        list.addColumn("Port", 60, Align::Right);
        for (uint32_t d : {30u, 10u, 20u}) {
            const int32_t i = list.insertItem("flow" + std::to_string(d), d);
            list.setText(i, 1, std::to_string(d / 10));
        }
        list.onSelectionChanged = [this] { events.push_back("selection"); };
        list.onCheckChanged = [this](int32_t i) { events.push_back("check " + std::to_string(i)); };
        list.onHeadingClick = [this](int32_t c) {
            events.push_back("heading " + std::to_string(c));
        };
    }
};

} // namespace

TEST_F(ReportFixture, CodeChangesRaiseNothingAndTheUsersDo) {
    list.setSelected(1, true);
    list.setSelected(2, true); // single selection: the other goes
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{2});
    list.userSelect({0, 2});
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{0});
    list.userSelect({0}); // no change: no notification
    list.options().multiSelect = true;
    list.userSelect({0, 2});
    EXPECT_EQ(list.selectedItems(), (std::vector<int32_t>{0, 2}));

    list.userCheck(1, true); // no check boxes
    list.options().checkBoxes = true;
    list.setChecked(0, true);
    list.userCheck(1, true);
    list.userCheck(1, true);
    list.userClickHeading(1);
    list.userClickHeading(2);
    EXPECT_EQ(events, (std::vector<std::string>{"selection", "selection", "check 1", "heading 1"}));
}

TEST_F(ReportFixture, SortingByDataCarriesTextsAndSelection) {
    list.setSelected(0, true); // data 30
    bool ascending = true;
    auto byData = [&](uint32_t a, uint32_t b) {
        return ascending ? int(a) - int(b) : int(b) - int(a);
    };
    list.sortByData(byData);
    EXPECT_EQ(list.text(0, 0), "flow10");
    EXPECT_EQ(list.text(2, 1), "3");
    EXPECT_EQ(list.selectedItems(), std::vector<int32_t>{2});
    ascending = false;
    list.sortByData(byData);
    EXPECT_EQ(list.findData(10), 2);
    EXPECT_EQ(list.findData(99), -1);
    EXPECT_EQ(list.text(0, 5), ""); // no such column
}

TEST_F(ReportFixture, LabelEditsAreCutToTheLimitAndCanBeRefused) {
    EXPECT_FALSE(list.userBeginLabelEdit(0)); // editing off
    list.options().editLabels = true;
    list.options().labelLimit = 4;
    list.onBeginLabelEdit = [](int32_t i) { return i != 2; };
    std::vector<std::string> seen;
    list.onEndLabelEdit = [&](int32_t, std::string& text) {
        seen.push_back(text);
        if (text == "dup") {
            return false;
        }
        text += "!";
        return true;
    };
    EXPECT_FALSE(list.userBeginLabelEdit(2));
    EXPECT_TRUE(list.userBeginLabelEdit(0));
    EXPECT_TRUE(list.userEndLabelEdit(0, "VLAN12"));
    EXPECT_EQ(list.text(0, 0), "VLAN!");
    EXPECT_FALSE(list.userEndLabelEdit(1, "dup"));
    EXPECT_EQ(list.text(1, 0), "flow10");
    EXPECT_EQ(seen, (std::vector<std::string>{"VLAN", "dup"}));
}
