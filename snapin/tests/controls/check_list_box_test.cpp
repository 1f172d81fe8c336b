/*
 * Drives the check list boxes without a window by calling their mouse and key handlers directly.
 * Selection and shown text are read from the tbxui::ControlSet beneath the list, check states and
 * icon numbers from the list itself. The first tests cover the plain list, the next ones the list
 * whose items carry an icon number. With FlowListHooks set, the checks travel on into the flows'
 * active flags: first into a vector kept by a fixture, at the end into the snap-in's own set-up,
 * with the host counting the changes.
 */
#include "controls/check_list_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Selection = CheckListBox::Selection;

constexpr tbxui::ControlId kList = 1010;
constexpr int32_t kIcons = 50000; // where the tests' icons are numbered from

// A list of `count` items with the parent's notifications recorded.
struct ListFixture {
    // The list is built on the control set, so `controls` has to stay declared before `list`. The
    // notification captures this, so a fixture must not be copied or moved once it is built.
    ListFixture(Selection selection, int32_t style, int32_t count)
        : list(controls, kList, selection) {
        list.SetCheckStyle(style);
        list.SetParentNotify([this](int32_t code, tbxui::ControlId id) {
            EXPECT_EQ(id, kList);
            codes.push_back(code);
        });
        for (int32_t i = 0; i < count; ++i) {
            list.AddString("item " + std::to_string(i));
        }
    }
    std::vector<int32_t> Checks() const {
        std::vector<int32_t> out;
        out.reserve(list.GetCount());
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            out.push_back(list.GetCheck(i));
        }
        return out;
    }
    tbxui::ControlSet controls;
    CheckListBox list;
    std::vector<int32_t> codes;
};

TEST(CheckListBoxTest, ClicksOnTheBoxFollowTheStylesCycle) {
    ListFixture two(Selection::Single, CheckListBox::kAutoCheckBox, 1);
    two.list.SetCheck(0, 1);
    two.list.OnLButtonDown(0, true);
    EXPECT_EQ(two.list.GetCheck(0), 0);
    two.list.SetCheck(0, 2);
    EXPECT_EQ(two.list.GetCheck(0), 0) << "two states only";

    ListFixture three(Selection::Single, CheckListBox::kAutoThreeState, 1);
    std::vector<int32_t> seen;
    // The check starts at 0 and moves one state per press, so three presses come back to 0 after 1
    // and 2, with one notification for each press.
    for (int i = 0; i < 3; ++i) {
        three.list.OnLButtonDown(0, true);
        seen.push_back(three.list.GetCheck(0));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(three.codes, (std::vector<int32_t>(3, CheckListBox::kCheckChangeCode)));

    // The styles the user cannot change: a press only selects.
    ListFixture fixed(Selection::Single, CheckListBox::kThreeState, 2);
    // State 2 can still be set from code under this style. Doing so notifies nobody, which is why
    // the recorded codes are expected to be empty at the end.
    fixed.list.SetCheck(1, 2);
    fixed.list.OnLButtonDown(1, true);
    fixed.list.OnKeyDown(CheckListBox::kVkSpace);
    EXPECT_EQ(fixed.list.GetCheck(1), 2);
    EXPECT_EQ(fixed.controls.selection(kList), 1);
    EXPECT_TRUE(fixed.codes.empty());
}

TEST(CheckListBoxTest, ItemsOutOfRangeAnswerUncheckedAndEnabled) {
    ListFixture f(Selection::Single, CheckListBox::kAutoCheckBox, 1);
    f.list.SetCheck(5, 1);
    EXPECT_EQ(f.list.GetCheck(5), 0);
    EXPECT_EQ(f.list.GetCheck(-1), 0);
    EXPECT_EQ(f.list.IsEnabled(5), 1);
    // With true the result grows with the second argument but does not drop below 14: 10 gives 14
    // and 18 gives 18. With false, 18 still gives 14.
    EXPECT_EQ(CheckListBox::MinimumItemHeight(true, 10), 14);
    EXPECT_EQ(CheckListBox::MinimumItemHeight(true, 18), 18);
    EXPECT_EQ(CheckListBox::MinimumItemHeight(false, 18), 14);
}

TEST(CheckListBoxTest, ABoxOfASelectedItemSetsTheWholeSelection) {
    ListFixture f(Selection::Extended, CheckListBox::kAutoCheckBox, 4);
    f.controls.userSelectItems(kList, {0, 1, 2});
    // Item 1 is part of the selection, so its new state is given to items 0, 1 and 2 together, and
    // the selection survives the click. Otherwise a user could not check several items in one go.
    f.list.OnLButtonDown(1, true);
    EXPECT_EQ(f.Checks(), (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(f.list.SelectedItems(), (std::vector<int32_t>{0, 1, 2}));
    // A box of an unselected item checks it alone and selects it.
    f.list.OnLButtonDown(3, true);
    EXPECT_EQ(f.Checks(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(f.list.SelectedItems(), (std::vector<int32_t>{3}));
}

TEST(CheckListBoxTest, SpaceInAMultipleSelectionTogglesOnlyASelectedItem) {
    ListFixture f(Selection::Multiple, CheckListBox::kAutoCheckBox, 3);
    f.controls.userSelectItems(kList, {1});
    f.list.SetCaretIndex(1);
    // Space works on the caret item. Item 1 is selected, so its check turns on and it loses its
    // selection in the same key press. Item 2 below is not selected, so Space selects it and
    // leaves both its check and the notification count alone.
    f.list.OnKeyDown(CheckListBox::kVkSpace);
    EXPECT_EQ(f.Checks(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_TRUE(f.list.SelectedItems().empty());
    EXPECT_EQ(f.codes.size(), 1u);

    f.list.SetCaretIndex(2);
    f.list.OnKeyDown(CheckListBox::kVkSpace);
    EXPECT_EQ(f.Checks(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(f.list.SelectedItems(), (std::vector<int32_t>{2}));
    EXPECT_EQ(f.codes.size(), 1u);
}

TEST(CheckListBoxTest, ADisabledItemSwallowsClicksAndSpaceUnselectsIt) {
    ListFixture f(Selection::Single, CheckListBox::kAutoCheckBox, 2);
    f.list.Enable(1, false);
    EXPECT_EQ(f.list.IsEnabled(1), 0);
    f.list.OnLButtonDown(1, true);
    f.list.OnLButtonDown(1, false);
    EXPECT_EQ(f.list.GetCheck(1), 0);
    EXPECT_EQ(f.controls.selection(kList), -1);

    // Code can select a disabled item although a click cannot. Space then takes that selection
    // away, back to -1, without touching the check or notifying the parent.
    f.controls.setSelection(kList, 1);
    f.list.SetCaretIndex(1);
    f.list.OnKeyDown(CheckListBox::kVkSpace);
    EXPECT_EQ(f.list.GetCheck(1), 0);
    EXPECT_EQ(f.controls.selection(kList), -1);
    EXPECT_TRUE(f.codes.empty());
}

TEST(CheckListBoxTest, APointFindsItsItemAndWhetherItIsOnTheBox) {
    struct Case {
        bool icons;
        int32_t x, y;
        int32_t index;
        bool inCheck;
    };
    const Case cases[] = {
        {false, 5, 3, 0, true},  {false, 15, 3, 0, false},
        {false, 5, 20, 1, true}, {false, 5, 40, -1, false}, // below the last item
        {true, 5, 3, 0, false},                             // the icon lies before the box
        {true, 20, 3, 0, true},  {true, 31, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.icons << " " << c.x << "," << c.y);
        tbxui::ControlSet controls;
        IconCheckListBox list(controls, kList, Selection::Single, kIcons);
        list.SetIconsShown(c.icons);
        list.AddCountedString("a", 0);
        list.AddCountedString("b", 0);
        // Starting from true lets the false cases prove that the call writes the flag even when no
        // item is hit.
        bool inCheck = true;
        // Items are 16 high here: y 20 falls in item 1, and y 40 would be item 2, which a list of
        // two does not have. Shown icons move the box 16 to the right, so x 31 misses it just as x
        // 15 does without icons.
        EXPECT_EQ(list.CheckFromPoint(c.x, c.y, 16, 0, inCheck), c.index);
        EXPECT_EQ(inCheck, c.inCheck);
    }
}

TEST(IconCheckListBoxTest, TheIconNumberIsSplitOffTheItemText) {
    struct Case {
        const char* text;
        const char* shown;
        uint32_t number;
    };
    const Case cases[] = {{"Flow A(388)", "Flow A", 388},
                          {"a (b)(0)", "a (b)", 0},
                          {"a (b)", "a (b)", 0},
                          {"plain", "plain", 0},
                          {"x()", "x()", 0}};
    for (const Case& c : cases) {
        // Only a number in the last parentheses is split off. "a (b)(0)" loses its "(0)" and keeps
        // "(b)", while "a (b)" and "x()" have no digits there and stay whole with number 0.
        const CountedText t = SplitCountedText(c.text);
        EXPECT_EQ(t.shown, c.shown) << c.text;
        EXPECT_EQ(t.number, c.number) << c.text;
    }
    tbxui::ControlSet controls;
    IconCheckListBox list(controls, kList, Selection::Single, kIcons);
    list.AddCountedString("Flow A", 388);
    list.AddCountedString("a (b)", 0);
    EXPECT_EQ(controls.itemText(kList, 0), "Flow A");
    // The control set holds the bare text, and GetText puts the number back behind it. An icon
    // number of 0 means no icon, which shows as image -1 for the second item.
    EXPECT_EQ(list.GetText(0), "Flow A(388)");
    EXPECT_EQ(list.ItemDrawing(0).icon, 388u);
    EXPECT_GE(controls.state(kList).items[0].image, 0);
    EXPECT_EQ(controls.itemText(kList, 1), "a (b)");
    EXPECT_EQ(list.ItemDrawing(1).icon, 0u);
    EXPECT_EQ(controls.state(kList).items[1].image, -1);
    EXPECT_EQ(list.GetTextIndent(), 13 + 2 + 16);
}

TEST(IconCheckListBoxTest, SetItemCountKeepsTheCheckAndSelectsOnlyWhenTheNumberChanges) {
    tbxui::ControlSet controls;
    IconCheckListBox list(controls, kList, Selection::Single, kIcons);
    list.AddCountedString("Flow A", 388);
    list.AddCountedString("Flow B", 388);
    list.SetCheck(1, 1);
    // The item's index comes back in both cases. Writing the number it already has must not move
    // the user's selection, whereas a real change selects the item, and its check survives either
    // way.
    EXPECT_EQ(list.SetItemCount(1, 388), 1);
    EXPECT_EQ(controls.selection(kList), -1);
    EXPECT_EQ(list.SetItemCount(1, 389), 1);
    EXPECT_EQ(list.GetText(1), "Flow B(389)");
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(controls.selection(kList), 1);
}

TEST(IconCheckListBoxTest, InsertingKeepsTheOtherItemsChecksAndNumbers) {
    tbxui::ControlSet controls;
    IconCheckListBox list(controls, kList, Selection::Single, kIcons);
    list.AddCountedString("a", 1);
    list.AddCountedString("c", 3);
    list.SetCheck(1, 1);
    // "c" moves from index 1 to 2, and its check and number have to move with it. Were they tied
    // to the index, "b" would take over the check.
    EXPECT_EQ(list.InsertCountedString(1, "b", 2), 1);
    EXPECT_EQ(list.GetText(0), "a(1)");
    EXPECT_EQ(list.GetText(1), "b(2)");
    EXPECT_EQ(list.GetText(2), "c(3)");
    EXPECT_EQ(list.GetCheck(2), 1);
    list.DeleteString(0);
    EXPECT_EQ(list.GetText(0), "b(2)");
}

TEST(IconCheckListBoxTest, FindCountedStringWrapsAroundIgnoringCaseAndTheSuffix) {
    tbxui::ControlSet controls;
    IconCheckListBox list(controls, kList, Selection::Single, kIcons);
    list.AddCountedString("Flow A", 388);
    list.AddCountedString("", 0);
    list.AddCountedString("Flow B", 388);
    list.AddCountedString("Flow C", 0);
    // The search begins at index 2 yet finds item 0, so it runs past the end and starts again at
    // the top. The text is compared without its number, which is why "Flow A(388)" finds nothing.
    EXPECT_EQ(list.FindCountedString(2, "flow a"), 0);
    EXPECT_EQ(list.FindCountedString(-1, "FLOW C"), 3);
    EXPECT_EQ(list.FindCountedString(0, ""), -1) << "empty items never match";
    EXPECT_EQ(list.FindCountedString(0, "Flow A(388)"), -1);
}

// The flows list on the flows page with flows of its own.
struct FlowsListFixture {
    explicit FlowsListFixture(int32_t flows)
        : active(size_t(flows), 0), list(controls, kList, Selection::Extended, kIcons) {
        list.SetCheckStyle(CheckListBox::kAutoCheckBox);
        FlowListHooks hooks;
        hooks.flowsPage = true;
        // The count is read at the time of the call, so the list sees how many flows there are
        // now. The flag is stored with at(), which throws if the list passes an index that has no
        // flow.
        hooks.flowCount = [this] { return int32_t(active.size()); };
        hooks.setFlowActive = [this](int32_t i, bool on) { active.at(size_t(i)) = on ? 1 : 0; };
        hooks.dhcpDisplay = [this] { return dhcpDisplay; };
        // The item index doubles as the binding state, so items 0, 1 and 2 stand for none, bound
        // and unbound.
        hooks.dhcpBindState = [](int32_t i) { return i; };
        hooks.documentModified = [this] { ++modified; };
        // The answer decides whether the list may act on a press or key. A test sets `accepts` to
        // false to play an editor page that refuses its input.
        hooks.saveSelectedFlow = [this] { return accepts; };
        hooks.beginRename = [this](int32_t i) { renamed.push_back(i); };
        hooks.deleteFlows = [this] { ++deletes; };
        hooks.contextMenu = [this](int32_t, int32_t) { ++menus; };
        list.SetHooks(hooks);
    }
    std::vector<int32_t> active;
    tbxui::ControlSet controls;
    IconCheckListBox list;
    bool dhcpDisplay = false;
    bool accepts = true;
    int32_t modified = 0;
    int32_t deletes = 0;
    int32_t menus = 0;
    std::vector<int32_t> renamed;
};

TEST(IconCheckListBoxTest, ChecksBecomeTheFlowsActiveFlagsSkippingItemsWithoutAFlow) {
    // Four items over three flows: the list and the flows are out of step while a page reloads.
    FlowsListFixture f(3);
    for (const char* name : {"f0", "f1", "f2", "stale"}) {
        f.list.AddCountedString(name, 388);
    }
    f.controls.userSelectItems(kList, {1, 2, 3});
    // Items 1 to 3 get checked, but item 3 has no flow behind it. Two flags change, and so the
    // document is reported modified twice and not three times.
    f.list.OnLButtonDown(2, true);
    EXPECT_EQ(f.active, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(f.modified, 2);

    f.list.SetCaretIndex(1);
    // In this extended list Space changes the whole selection: the caret is on item 1, yet flow 2
    // is switched off too.
    f.list.OnKeyDown(CheckListBox::kVkSpace);
    EXPECT_EQ(f.active, (std::vector<int32_t>{0, 0, 0}));
}

TEST(IconCheckListBoxTest, TheFlowsPageHooksFollowTheUsersPressesAndKeys) {
    FlowsListFixture f(2);
    f.list.AddCountedString("f0", 388);
    f.list.AddCountedString("f1", 388);
    f.list.OnLButtonDblClk(1, false);
    EXPECT_EQ(f.renamed, (std::vector<int32_t>{1}));
    // 46 is the virtual key code of Delete.
    f.list.OnKeyDown(46);
    EXPECT_EQ(f.deletes, 1);
    EXPECT_FALSE(f.list.OnRButtonDown(3, 4));
    EXPECT_EQ(f.menus, 0) << "one selected item has no menu";
    f.controls.userSelectItems(kList, {0, 1});
    f.list.OnRButtonDown(3, 4);
    EXPECT_EQ(f.menus, 1);

    // The one selected flow's editor pages refuse: the list ignores the user.
    f.controls.userSelectItems(kList, {0});
    // With item 0 alone selected, the refusal stops both the click and the Delete key, so the
    // check stays 0 and the delete count stays at 1.
    f.accepts = false;
    f.list.OnLButtonDown(0, true);
    f.list.OnKeyDown(46);
    EXPECT_EQ(f.list.GetCheck(0), 0);
    EXPECT_EQ(f.deletes, 1);

    tbxui::ControlSet other;
    IconCheckListBox elsewhere(other, kList, Selection::Single, kIcons);
    EXPECT_TRUE(elsewhere.OnRButtonDown(1, 1)) << "swallowed off the flows page";
}

TEST(IconCheckListBoxTest, TheDhcpDisplayColoursFlowsByTheirBindingState) {
    FlowsListFixture f(3);
    for (const char* name : {"none", "bound", "unbound"}) {
        f.list.AddCountedString(name, 0);
    }
    // Item 1 counts as bound, but it gets no background until the DHCP display is switched on.
    EXPECT_FALSE(f.list.ItemDrawing(1).background);
    f.dhcpDisplay = true;
    EXPECT_FALSE(f.list.ItemDrawing(0).background);
    EXPECT_EQ(f.list.ItemDrawing(1).background, IconCheckListBox::kDhcpBound);
    EXPECT_EQ(f.list.ItemDrawing(2).background, IconCheckListBox::kDhcpUnbound);
    EXPECT_EQ(IconCheckListBox::kDhcpBound, (tbxui::Rgb{0, 255, 0}));
    EXPECT_EQ(IconCheckListBox::kDhcpUnbound, (tbxui::Rgb{255, 128, 64}));
    f.list.Enable(2, false);
    EXPECT_EQ(f.list.ItemDrawing(2).text, IconCheckListBox::kDisabledText);
}

} // namespace
} // namespace wickmere_test

#include "core/flow_list_hooks.h"
#include "records/recording_host.h"
#include "records/records_fixture.h"

namespace wickmere_test {
namespace {

// The object holds the host until it goes, so the host lives as long as the test's fixture.
class SnapInFlowListTest : public RecordsTest {
protected:
    tbx::com::Ref<RecordingHost> host_ = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    ibenchkit::VantaPortArray ports_;
};

TEST_F(SnapInFlowListTest, TheSnapInsFlowsTakeTheChecksAndTheHostHearsOfEach) {
    RecordingHost& host = *host_;
    BindHost(Object(), host, ports_);
    for (int i = 0; i < 2; ++i) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>());
    }
    tbxui::ControlSet controls;
    wickmere::IconCheckListBox list(controls, kList, wickmere::CheckListBox::Selection::Multiple,
                                    kIcons);
    wickmere::FlowListHooks hooks =
        wickmere::SnapInFlowHooks(Object().GetSetup(), Object(), Object());
    // The flag has to be set before the hooks are handed to the list.
    hooks.flowsPage = true;
    list.SetHooks(hooks);
    for (const char* name : {"f0", "f1", "gone"}) {
        list.AddCountedString(name, 388);
    }
    list.SetCheck(0, 0);
    list.SetCheck(1, 1);
    list.SetCheck(2, 1);
    controls.userSelectItems(kList, {0, 1, 2});
    // The selected items' checks are carried into the flows. "gone" is the third item over two
    // flows, so it is passed over, and the host hears of two changes.
    list.ApplyChecks();
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->active, 0);
    EXPECT_EQ(Object().GetSetup().Flows().at(1)->active, 1);
    EXPECT_EQ(host.modifiedCalls.size(), 2u);
    // This switches the DHCP display on for the snap-in, and a flow that does not use DHCP must
    // still be drawn without a background.
    Object().m_dhcpState = 1;
    EXPECT_FALSE(list.ItemDrawing(0).background) << "a flow without DHCP";
}

} // namespace
} // namespace wickmere_test
