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

TEST_F(ReportFixture, HitTestAnswersFromTheDocumentedLayout) {
    // Columns 120 + 60 wide, three items, rows 16 high under a heading row 20 high.
    struct Case {
        ClientPoint at;
        bool header;
        int32_t item;
    };
    const Case cases[] = {
        {{5, 5}, true, -1},    // on the heading row
        {{5, 20}, true, 0},    // top edge of the first row
        {{179, 35}, true, 0},  // last pixel of the first row, in the second column
        {{0, 36}, true, 1},    //
        {{100, 67}, true, 2},  // last pixel row of the last item
        {{100, 68}, true, -1}, // below the last item
        {{180, 40}, true, -1}, // right of the last column
        {{-1, 40}, true, -1},  //
        {{5, 5}, false, 0},    // without a heading row the items start at the top
        {{5, 47}, false, 2},   //
        {{5, 48}, false, -1},  //
    };
    for (const Case& c : cases) {
        list.options().noHeader = !c.header;
        EXPECT_EQ(list.hitTest(c.at), c.item) << c.at.x << "," << c.at.y << " header " << c.header;
    }
    list.clear();
    EXPECT_EQ(list.hitTest({5, 5}), -1);
}

TEST_F(ReportFixture, TheOwnerMaySwallowMousePressesOffTheItems) {
    // A list that takes clicks only on its items and shows a menu on a right double click.
    std::vector<std::string> seen;
    list.onMouse = [&](ListMouse what, ClientPoint p) {
        const int32_t hit = list.hitTest(p);
        seen.push_back(std::to_string(int(what)) + "@" + std::to_string(hit));
        return what == ListMouse::Move || hit >= 0;
    };
    EXPECT_TRUE(list.userMouse(ListMouse::LeftDown, {10, 40}));
    EXPECT_FALSE(list.userMouse(ListMouse::LeftDoubleClick, {10, 200}));
    EXPECT_FALSE(list.userMouse(ListMouse::RightDoubleClick, {10, 200}));
    EXPECT_TRUE(list.userMouse(ListMouse::Move, {10, 200}));
    EXPECT_EQ(seen, (std::vector<std::string>{"0@1", "1@-1", "2@-1", "3@-1"}));
    list.onMouse = nullptr;
    EXPECT_TRUE(list.userMouse(ListMouse::LeftDown, {10, 200})); // nobody asks: the list handles it
}

TEST_F(ReportFixture, CodeOpensAndClosesTheLabelEditor) {
    struct Watch : IReportListObserver {
        std::vector<int32_t> edits; // the editing item at each change from code
        const ReportList* list = nullptr;
        void listChanged() override {}
        void itemChanged(int32_t) override {}
        void selectionChanged() override {}
        void labelEditChanged() override { edits.push_back(list->editingItem()); }
    } watch;
    watch.list = &list;
    list.addObserver(&watch);
    int ends = 0;
    list.onBeginLabelEdit = [](int32_t i) { return i != 2; };
    list.onEndLabelEdit = [&](int32_t, std::string&) {
        ++ends;
        return true;
    };

    EXPECT_FALSE(list.editLabel(0)); // editing is off
    list.options().editLabels = true;
    list.options().labelLimit = 4;
    EXPECT_FALSE(list.editLabel(2)); // the begin handler refuses
    EXPECT_FALSE(list.editLabel(7));
    EXPECT_EQ(list.editingItem(), -1);

    ASSERT_TRUE(list.editLabel(1));
    EXPECT_EQ(list.editText(), "flow");      // the editor starts with the label, cut to the limit
    EXPECT_TRUE(list.userBeginLabelEdit(1)); // the view shows it without asking again
    list.userTypeLabel("123456");
    EXPECT_EQ(list.editText(), "1234");
    list.cancelLabelEdit(); // taken over by code: no end handler, the label stays
    EXPECT_EQ(list.editingItem(), -1);
    EXPECT_EQ(list.text(1, 0), "flow10");
    list.cancelLabelEdit(); // nothing open: nothing to tell

    ASSERT_TRUE(list.editLabel(0));
    list.insertItem("new"); // the rows change under the editor: it closes
    EXPECT_EQ(list.editingItem(), -1);
    list.userTypeLabel("late"); // no editor: nothing taken
    EXPECT_EQ(list.editText(), "");

    ASSERT_TRUE(list.editLabel(0));
    EXPECT_TRUE(list.userEndLabelEdit(0, "done"));
    EXPECT_EQ(list.editingItem(), -1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(watch.edits, (std::vector<int32_t>{1, -1, 0, 0}));
    list.removeObserver(&watch);
}

TEST_F(ReportFixture, AnEndHandlerMayRefuseTheEditAndWriteTheListItself) {
    // The owner keeps the labels sorted: it refuses the list's own change and rewrites it.
    list.options().editLabels = true;
    list.onEndLabelEdit = [this](int32_t item, std::string& text) {
        list.setData(item, uint32_t(std::stoul(text)));
        list.setText(item, 0, "flow" + text);
        list.sortByData([](uint32_t a, uint32_t b) { return int(a) - int(b); });
        return false;
    };
    EXPECT_FALSE(list.userEndLabelEdit(0, "5")); // data 30 becomes 5 and moves to the top
    EXPECT_EQ(list.text(0, 0), "flow5");
    EXPECT_EQ(list.text(1, 0), "flow10");
    EXPECT_EQ(list.text(2, 0), "flow20");
}
