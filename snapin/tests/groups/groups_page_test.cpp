// The "Groups" tab: naming, selecting, enabling and deleting groups, members through the grid's
// boxes, the unit note, and the two group dialogs.
#include "core/flow_ids.h"
#include "flows/groups_page.h"
#include "groups/group_dialogs.h"
#include "groups/rate_steps_dialog.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "test_setup/imix_editor.h"
#include "ui/core/dispatch.h"
#include "wizards/pon_wizard.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using G = CGrpFlows;

// Each test seeds the set-up with Flows() and Group(), opens a page over it with Page(), then acts
// through the control set, the grid or the page's handlers. Results are read from both ends: what
// the list shows, and what the set-up's groups hold. Flows are named by their position in the
// set-up's list, counted from 0.
class GroupsPage : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The host is bound before the ports go in. The two ports, 0 and 1, are the ones Flows()
        // sends between.
        BindHost(Object(), host_, ports_);
        ResetFlowIdCounter();
        for (int32_t i = 0; i < 2; ++i) {
            AddPort({49, 0, 1, i, {10, 0, uint8_t(i), 2}}).engine.speed = 8;
        }
        // Posted work waits in this queue until a test calls runPending(), so a test can look at
        // the state before and after a posted message.
        tbxui::installUiDispatcher(&dispatcher_);
    }
    // The installed dispatcher is a member of this fixture, so its pointer is taken back before
    // the member dies. The page goes next, because it works on the object whose groups are then
    // cleared and which the base class tears down last.
    void TearDown() override {
        tbxui::installUiDispatcher(nullptr);
        page_.reset();
        Object().GetSetup().Groups().clear();
        RecordsTest::TearDown();
    }
    // Flows alternate direction: flow 0 sends from port 0 to port 1, flow 1 from port 1 to port 0.
    // The name comes from the list's size, so a second call goes on numbering where the first
    // stopped.
    void Flows(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(
                "F" + std::to_string(Object().GetSetup().Flows().size()), kFlowUdp, i % 2,
                1 - i % 2));
        }
    }
    // Puts the group straight into the set-up, past the page and its name check. That lets a test
    // seed names the page would refuse, such as "A" beside "a".
    void Group(const std::string& name, const std::vector<uint32_t>& members) {
        auto group = std::make_unique<CGroupData>(name);
        for (uint32_t m : members) {
            group->AddFlow(m, true);
        }
        Object().GetSetup().Groups().push_back(std::move(group));
    }
    // Call this after seeding the groups a test expects in the list. The dialog runner is set
    // before onCreate(). The returned reference holds until the next Page() call or TearDown().
    CGroup& Page() {
        page_ = std::make_unique<CGroup>(Object().Context(), Object(), Object(), clipboard_);
        page_->SetDialogRunner(&runner_);
        page_->onCreate();
        return *page_;
    }
    tbxui::ControlSet& C() { return page_->controls(); }
    // Reads the names as the list control shows them, so a test can tell a stale list from a wrong
    // set-up.
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        out.reserve(size_t(C().itemCount(IDC_GROUP_LIST)));
        for (int32_t i = 0; i < C().itemCount(IDC_GROUP_LIST); ++i) {
            out.push_back(C().itemText(IDC_GROUP_LIST, i));
        }
        return out;
    }
    // Returns a copy of the stored membership in its stored order, so comparisons also check that
    // order.
    std::vector<uint32_t> Members(size_t group) {
        return Object().GetSetup().Groups()[group]->flowIndexes;
    }
    // Gives the text of every box since the list was last cleared, oldest first. A test that
    // compares the whole list clears host_.boxes before the step it is about.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        return out;
    }
    // A click toggles the box, so two calls for one flow bring it back. The row is looked up each
    // time because sorting moves flows away from the row their number suggests.
    void Tick(int32_t flow) {
        G& grid = page_->Grid();
        grid.clickCell(grid.RowOfFlow(flow), G::kColName);
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryClipboard clipboard_;
    tbxui::QueueDispatcher dispatcher_;
    tbxui::MemoryDialogRunner runner_;
    // Declared after the host, clipboard and runner it works with, so it is also destroyed before
    // them.
    std::unique_ptr<CGroup> page_;
};

// Add opens the list's label edit with a free name: Enter takes it (or what the user typed),
// the focus leaving takes it too, Escape drops the new item; the page shows its rate grid in
// the slot of control 1049.
TEST_F(GroupsPage, AddNamesTheNewGroupThroughTheLabelEdit) {
    Flows(2);
    // With "Group 1" taken, the first free name the page can offer is "Group 2".
    Group("Group 1", {0});
    CGroup& page = Page();
    const std::vector<tbxui::Page::SlotGrid> slots = page.slotGrids();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].slot, IDC_GROUP_GRID);
    EXPECT_EQ(slots[0].grid, &page.Grid());

    const tbxui::KeyPress enter{tbxui::VK_RETURN};
    const tbxui::KeyPress escape{tbxui::VK_ESCAPE};
    C().userClick(IDC_GROUP_ADD);
    ASSERT_TRUE(page.LabelEditOpen());
    // The label edit is a control of its own, shown only while a name is being typed.
    EXPECT_TRUE(C().isVisible(IDC_GROUP_RENAME));
    EXPECT_EQ(C().text(IDC_GROUP_RENAME), "Group 2");
    C().userKey(IDC_GROUP_RENAME, enter);
    EXPECT_FALSE(C().isVisible(IDC_GROUP_RENAME));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Group 1", "Group 2"}));

    C().userClick(IDC_GROUP_ADD);
    C().userType(IDC_GROUP_RENAME, "Voice");
    C().userFocusAway();
    EXPECT_EQ(Items(), (std::vector<std::string>{"Group 1", "Group 2", "Voice"}));

    C().userClick(IDC_GROUP_ADD);
    C().userKey(IDC_GROUP_RENAME, escape);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Group 1", "Group 2", "Voice"}));
    // The set-up is checked as well as the list: the item dropped by Escape must leave no fourth
    // group behind.
    ASSERT_EQ(Object().GetSetup().Groups().size(), 3u);
    EXPECT_EQ(Object().GetSetup().Groups()[1]->name, "Group 2");
    EXPECT_EQ(Object().GetSetup().Groups()[2]->name, "Voice");
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(GroupsPage, NamesAreRefusedWhenEmptyOrTakenInAnyCase) {
    Flows(2);
    Group("Alpha", {0});
    CGroup& page = Page();
    // One name is empty, one only blanks, and one differs from "Alpha" in case alone.
    for (const char* name : {"", "   ", "ALPHA"}) {
        page.OnAdd();
        // The new group is already in the list while its name is being edited, so a refusal has to
        // take it out again: 2 entries here, 1 after the edit ends.
        EXPECT_EQ(C().itemCount(IDC_GROUP_LIST), 2);
        page.OnEndLabelEdit(std::string(name));
        EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha"})) << "'" << name << "'";
    }
    EXPECT_EQ(Texts(), std::vector<std::string>(3, "Error: Invalid or Duplicate Entry!"));
    page.OnAdd();
    // No value means the edit was cancelled. That is different from an empty string, which is a
    // name the user gave and which is refused with a box.
    page.OnEndLabelEdit(std::nullopt);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha"})) << "a cancelled add";

    page.OnAdd();
    // Blanks count only when nothing else is there: "   " was refused above, while " Beta" is
    // accepted and keeps its leading blank.
    page.OnEndLabelEdit(std::string(" Beta"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", " Beta"}));
    ASSERT_EQ(Object().GetSetup().Groups().size(), 2u);
    EXPECT_EQ(Object().GetSetup().Groups()[1]->name, " Beta") << "stored as typed";
    // A group just added becomes the current one and starts with its box ticked.
    EXPECT_EQ(page.CurrentGroup(), 1);
    EXPECT_EQ(C().state(IDC_GROUP_LIST).items[1].check, 1);
    // Renaming a group to its own name is accepted.
    host_.boxes.clear();
    // No OnAdd() came before this call, so it renames the current group. The duplicate check must
    // leave that group out, or it would collide with itself.
    page.OnEndLabelEdit(std::string(" Beta"));
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(GroupsPage, SelectionShowsMembersAndTwoGroupsDisableTheGrid) {
    Flows(4);
    Group("A", {0, 2});
    Group("B", {1});
    CGroup& page = Page();
    EXPECT_EQ(page.CurrentGroup(), 0);
    EXPECT_TRUE(page.Grid().IsFlowChecked(0));
    EXPECT_TRUE(page.Grid().IsFlowChecked(2));
    EXPECT_FALSE(page.Grid().IsFlowChecked(1));

    // With two groups selected the grid is disabled, yet the current group stays the first of
    // them.
    C().userSelectItems(IDC_GROUP_LIST, {0, 1});
    EXPECT_FALSE(page.GridEnabled());
    EXPECT_EQ(page.CurrentGroup(), 0);
    C().userSelectItems(IDC_GROUP_LIST, {1});
    EXPECT_TRUE(page.GridEnabled());
    EXPECT_EQ(page.CurrentGroup(), 1);
    EXPECT_TRUE(page.Grid().IsFlowChecked(1));
    EXPECT_FALSE(page.Grid().IsFlowChecked(0));
    // Moving to B reloads the grid's boxes with B's members. A must still hold 0 and 2, not the
    // boxes shown for B.
    EXPECT_EQ(Members(0), (std::vector<uint32_t>{0, 2})) << "stored from the grid";
}

TEST_F(GroupsPage, ATickedFlowJoinsOnceAndAnUntickLeavesIt) {
    Flows(3);
    Group("A", {});
    CGroup& page = Page();
    Tick(1);
    dispatcher_.runPending(); // the posted message after the direct update
    // The tick reaches the group twice, once directly and once through the posted message. The
    // result must be {1}, not {1, 1}.
    EXPECT_EQ(Members(0), (std::vector<uint32_t>{1}));
    Tick(1);
    dispatcher_.runPending();
    EXPECT_TRUE(Members(0).empty());
    EXPECT_FALSE(Object().GetSetup().Groups()[0]->ContainsFlow(1));
    // Flow 1 is a data flow, so the count goes up with the tick and must come back to 0 with the
    // untick.
    EXPECT_EQ(Object().GetSetup().Groups()[0]->dataFlowCount, 0);
    (void)page;
}

TEST_F(GroupsPage, AnUncheckedGroupIsInactive) {
    Flows(2);
    Group("A", {0});
    Group("B", {1});
    Page();
    // Clearing B's box makes B inactive although A is still the current group.
    C().userCheckItem(IDC_GROUP_LIST, 1, 0);
    EXPECT_EQ(Object().GetSetup().Groups()[1]->active, 0);
    EXPECT_EQ(Object().GetSetup().CountActiveGroups(), 1);
    // Flow 1 belongs to B alone, so with B inactive no active group holds it.
    EXPECT_FALSE(Object().GetSetup().IsFlowInActiveGroup(1));
    page_->OnEnable(true); // the current group A
    EXPECT_EQ(Object().GetSetup().Groups()[0]->active, 1);
}

TEST_F(GroupsPage, DeletingWithoutTheFlowsKeepsEveryFlow) {
    Flows(4);
    Group("A", {0, 1});
    Group("B", {2});
    Group("C", {3});
    CGroup& page = Page();
    // With nothing selected, deleting stops at the error box; no dialog script is queued for it.
    C().userSelectItems(IDC_GROUP_LIST, {});
    host_.boxes.clear();
    page.OnDelete();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: No groups selected!"}));

    // The dialog's flows box starts ticked, so this click clears it and the groups go without
    // their flows. The second delete below presses OK alone and loses a flow.
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(IDC_DELGROUP_FLOWS);
        d.pressOk();
    });
    C().userSelectItems(IDC_GROUP_LIST, {0, 1});
    page.OnDelete();
    EXPECT_EQ(Object().GetSetup().Flows().size(), 4u);
    // A and B are gone, so C moves from index 2 to index 0 and becomes the current group.
    EXPECT_EQ(Items(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(page.CurrentGroup(), 0);

    runner_.then([](tbxui::Dialog& d) { d.pressOk(); });
    C().userSelectItems(IDC_GROUP_LIST, {0});
    page.OnDelete();
    // Only flow 3, C's member, is removed: 4 flows become 3. The flows that A and B left behind
    // stay.
    EXPECT_EQ(Object().GetSetup().Flows().size(), 3u) << "with the box the group's flow goes too";
    EXPECT_TRUE(Items().empty());
    // Having no group at all does not disable the grid; selecting two does.
    EXPECT_TRUE(page.GridEnabled());
}

TEST_F(GroupsPage, BitRateUnitsShowTheNoteFirst) {
    Flows(1);
    Page();
    // The note informs but does not hold the change back: once it has been shown, the grid is in
    // kbps.
    C().userSelect(IDC_GROUP_UNIT, kUnitKbps);
    EXPECT_EQ(Texts(), (std::vector<std::string>{CGroup::kUnitNote}));
    EXPECT_EQ(page_->Grid().RateUnitShown(), kUnitKbps);
    host_.boxes.clear();
    C().userSelect(IDC_GROUP_UNIT, kUnitPercent);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(page_->Grid().RateUnitShown(), kUnitPercent);
}

TEST_F(GroupsPage, ManyFlowsSwitchGroupsInGroupOrderAndBack) {
    Flows(600);
    Group("A", {5, 599});
    Group("B", {7});
    // Transmit ports alternate from flow to flow, so this order parts even flows from odd ones and
    // a row no longer matches its flow's number. Membership has to be read and stored by flow, not
    // by row.
    Object().GetSetup().Parameters().groupSortOrder = G::kByTxPort;
    CGroup& page = Page();
    EXPECT_EQ(page.Grid().CurrentSortOrder(), G::kByTxPort);
    C().userSelectItems(IDC_GROUP_LIST, {1});
    EXPECT_EQ(page.Grid().CurrentSortOrder(), G::kByTxPort);
    // The switch stores A from the sorted grid, and its members must come out as they went in.
    EXPECT_EQ(Members(0), (std::vector<uint32_t>{5, 599}));
    EXPECT_TRUE(page.Grid().IsFlowChecked(7));
    EXPECT_FALSE(page.Grid().IsFlowChecked(5));
    EXPECT_FALSE(page.Grid().IsFlowChecked(599));
}

TEST_F(GroupsPage, IncludeListsOtherGroupsByExactNameAndAddsNoDuplicate) {
    Flows(5);
    Group("A", {0, 1});
    // "A" and "a" count as two groups here: only the target itself is left out of the dialog's
    // list, by exact name. New names, in contrast, are compared without regard to case.
    Group("a", {1, 3});
    Group("B", {4});
    CGroup& page = Page();
    runner_.then([](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        ASSERT_EQ(c.itemCount(IDC_INCLUDE_GROUPS), 2);
        EXPECT_EQ(c.itemText(IDC_INCLUDE_GROUPS, 0), "a");
        EXPECT_EQ(c.itemText(IDC_INCLUDE_GROUPS, 1), "B");
        EXPECT_EQ(c.text(IDC_INCLUDE_TARGET), "A");
        // Ticks "a", which holds flows 1 and 3. Flow 1 is in A already, so {0, 1} becomes {0, 1,
        // 3}.
        c.userCheckItem(IDC_INCLUDE_GROUPS, 0, 1);
        d.pressOk();
    });
    page.OnInclude();
    EXPECT_EQ(Members(0), (std::vector<uint32_t>{0, 1, 3}));
    // The two seeded flows are not in this count, because Group() adds them without the page's
    // counting.
    EXPECT_EQ(Object().GetSetup().Groups()[0]->dataFlowCount, 1) << "only flow 3 was added";
    EXPECT_TRUE(page.Grid().IsFlowChecked(3));
}

TEST_F(GroupsPage, OptionsMenuGraysWithoutOneGroupAndTellsWhy) {
    Flows(2);
    Group("A", {0});
    Group("B", {1});
    CGroup& page = Page();
    // Moving over the list gives the first status text expected below; asking for the options with
    // two groups selected gives the second.
    C().userMouseMove(IDC_GROUP_LIST);
    C().userSelectItems(IDC_GROUP_LIST, {0, 1});
    EXPECT_EQ(page.GroupOptionsState(), (std::array<bool, 4>{}));
    EXPECT_EQ(host_.statusTexts,
              (std::vector<std::string>{"Right double-click for more Group options",
                                        "Right double-click over a group name"}));
    C().userSelectItems(IDC_GROUP_LIST, {1});
    EXPECT_EQ(page.GroupOptionsState(), (std::array<bool, 4>{true, true, true, true}));
    // The commands act on the selected group, B, and not on the first in the list.
    page.OnGroupOption(GroupOptionsMenu::kCmdDisable);
    EXPECT_EQ(Object().GetSetup().Groups()[1]->active, 0);
    page.OnGroupOption(GroupOptionsMenu::kCmdEnable);
    EXPECT_EQ(Object().GetSetup().Groups()[1]->active, 1);
}

TEST_F(GroupsPage, TheGridsFillsAskTheStepsDialog) {
    Flows(4);
    for (const auto& flow : Object().GetSetup().Flows().flows) {
        flow->GetFlowRecord()->load = 10;
    }
    CGroup& page = Page();
    G& grid = page.Grid();
    grid.SetSortOrder(G::kByTxPort);
    // The script is queued before the fill, because the dialog opens and closes inside
    // OnFillDecrement().
    runner_.then([](tbxui::Dialog& d) {
        EXPECT_EQ(d.title(), "Rate % of Port Load Decrement");
        d.controls().userType(IDC_STEPS_STEP, "4");
        d.pressOk();
    });
    // Selects the percent cells of rows 1 and 2. The first keeps its 10 and the next drops by the
    // typed step: 10 - 4 = 6.
    grid.select({1, G::kColPercent, 2, G::kColPercent});
    grid.OnFillDecrement();
    EXPECT_EQ(grid.value(1, G::kColPercent), "10");
    EXPECT_EQ(grid.value(2, G::kColPercent), "6");
}

TEST_F(GroupsPage, VoiceEditionImagesFollowTheDataFlows) {
    // This replaces the object SetUp() prepared, so the host and the ports have to be set up again
    // for the new one.
    object_ = MakeObject("parlan");
    BindHost(Object(), host_, ports_);
    for (int32_t i = 0; i < 2; ++i) {
        AddPort({49, 0, 1, i, {10, 0, uint8_t(i), 2}}).engine.speed = 8;
    }
    ASSERT_TRUE(Object().VoiceEdition());
    Flows(2);
    // Flows 0 and 1 are UDP data flows, so this RTP flow is number 2 and the group's only member
    // at first.
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("Voice", kFlowRtp, 0, 1));
    Group("Calls", {2});
    CGroup& page = Page();
    const auto image = [&] { return C().state(IDC_GROUP_LIST).items[0].image; };
    EXPECT_EQ(image(), CGroup::kVoiceOnlyImage);
    // The queue is not run here: the image has to follow the direct update of the tick.
    Tick(0);
    EXPECT_EQ(image(), CGroup::kDataFlowImage);
    Tick(0);
    EXPECT_EQ(image(), CGroup::kVoiceOnlyImage);
    // Adding the flow behind the page's back leaves the image stale; onSetActive() counts again.
    // Flow 1 is the only data flow beside the RTP flow, hence 1.
    Object().GetSetup().Groups()[0]->AddFlow(1, true);
    page.onSetActive();
    EXPECT_EQ(image(), CGroup::kDataFlowImage);
    EXPECT_EQ(Object().GetSetup().Groups()[0]->dataFlowCount, 1);
}

TEST(GroupListControl, OptionsNeedExactlyOneGroup) {
    std::string hint;
    EXPECT_EQ(CSelectedListCtrl::MenuState(2, hint), (std::array<bool, 4>{}));
    EXPECT_EQ(hint, "Right double-click over a group name");
    // The hint still holds the text from the call before, so this also checks that a valid
    // selection clears it.
    EXPECT_EQ(CSelectedListCtrl::MenuState(1, hint), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(hint.empty());
    EXPECT_FALSE(CSelectedListCtrl::TakesPress(-1));
}

// The set-up sheet's Groups tab opens the custom loads per flow dialog from the rate combo's
// "Edit Sequences " entry; the cell keeps its rate.
TEST_F(GroupsPage, EditSequencesOpensTheCustomLoadsPerFlowDialog) {
    Flows(2);
    Group("A", {0, 1});
    // This test uses the page owned by the sheet and not Page(), so page_ stays null and C() and
    // Tick() cannot be used. The runner goes to the sheet for the same reason.
    Object().Sheet().SetDialogRunner(&runner_);
    auto* page = dynamic_cast<CGroup*>(Object().Sheet().GetPage(kGroupsPage));
    ASSERT_NE(page, nullptr);
    page->onCreate();
    runner_.then([](tbxui::Dialog& d) { d.pressCancel(); });
    G& grid = page->Grid();
    const int32_t row = grid.RowOfFlow(0);
    const std::string rate = grid.value(row, G::kColPercent);
    ASSERT_TRUE(grid.setCurrentCell(row, G::kColPercent));
    ASSERT_TRUE(grid.startEdit());
    // Picking the entry is a command, not a rate: the editor goes back to the old rate at once,
    // and the dialog is only posted, to open when the queue runs.
    grid.editorTyped(G::kEditSequencesText);
    EXPECT_EQ(grid.editorText(), rate);
    EXPECT_TRUE(runner_.titlesShown.empty()) << "not inside the choice";
    dispatcher_.runPending();
    EXPECT_EQ(runner_.titlesShown, (std::vector<std::string>{"Custom Loads Per Flow"}));
    // The sheet belongs to the object held by the base class and outlives runner_, so it must not
    // keep the pointer.
    Object().Sheet().SetDialogRunner(nullptr);
}

TEST_F(GroupsPage, ImixEditorEntryOpensTheEditorOnTheSetupsTables) {
    Page();
    // Starts from an empty table, so the entry added in the editor is the only one and gets number
    // 0.
    Object().GetSetup().Tables().imix.clear();
    std::string caption;
    runner_.then([&caption](tbxui::Dialog& d) {
        caption = d.title();
        // The cast to a reference throws if some other dialog was opened.
        auto& editor = dynamic_cast<CIMIXEditor&>(d);
        editor.OnAddImix();
        editor.OnClose(true);
    });
    C().userClick(IDC_GROUP_IMIX);
    EXPECT_EQ(caption, CIMIXEditor::kCaption);
    ASSERT_EQ(Object().GetSetup().Tables().imix.size(), 1u);
    EXPECT_EQ(Object().GetSetup().Tables().imix[0]->name, "IMIX 0");
}

TEST_F(GroupsPage, ThePonWizardNeedsTwoGroups) {
    Flows(2);
    Group("Up", {0});
    CGroup& page = Page();
    C().userClick(IDC_GROUP_PON);
    EXPECT_EQ(Texts(), (std::vector<std::string>{CGroup::kTwoGroupsNeeded}));
    EXPECT_TRUE(runner_.titlesShown.empty());
    // The second group goes into the set-up while the page is open. The next click must count the
    // set-up's groups afresh.
    Group("Down", {1});
    runner_.then([](tbxui::Dialog& d) { d.pressCancel(); });
    C().userClick(IDC_GROUP_PON);
    EXPECT_EQ(runner_.titlesShown, (std::vector<std::string>{CPONWizard::kTitle}));
    (void)page;
}

} // namespace
} // namespace wickmere_test
