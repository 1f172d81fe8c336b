// The groups page's flow list: clicks on check boxes reach the page and mark the document.
#include "groups/flow_check_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Selection = CheckListBox::Selection;

struct FlowList {
    explicit FlowList(Selection selection) : list(controls, 1000, selection, 50000) {
        list.SetCheckStyle(CheckListBox::kAutoCheckBox);
        for (int i = 0; i < 4; ++i) {
            list.AddString("F" + std::to_string(i));
        }
        list.SetTargets(
            {[this](int32_t i, int32_t c) { reports.emplace_back(i, c); }, [this] { ++modified; }});
    }
    tbxui::ControlSet controls;
    CFlowCheckListBox list;
    std::vector<std::pair<int32_t, int32_t>> reports;
    int32_t modified = 0;
};

TEST(FlowCheckList, AClickOnTheTextChangesNothing) {
    FlowList f(Selection::Single);
    f.list.OnLButtonDown(1, false);
    f.list.OnLButtonDblClk(1, false);
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(f.modified, 0);
    EXPECT_FALSE(f.list.Changed());

    f.list.OnLButtonDown(1, true);
    EXPECT_EQ(f.reports, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    EXPECT_EQ(f.modified, 1);
    EXPECT_TRUE(f.list.Changed());
}

TEST(FlowCheckList, AMultipleSelectionReportsEverySelectedItem) {
    FlowList f(Selection::Multiple);
    f.list.SetCheck(2, 1);
    for (int32_t i : {0, 2, 3}) {
        f.list.OnLButtonDown(i, false); // select by toggling clicks
    }
    f.reports.clear();
    f.list.OnLButtonDown(3, true);
    ASSERT_EQ(f.reports.size(), 3u);
    for (const auto& [index, check] : f.reports) {
        EXPECT_EQ(check, f.list.GetCheck(index)) << index;
    }
    EXPECT_EQ(f.modified, 3);
}

} // namespace
} // namespace wickmere_test
