// The "GridWnd" functions of the test-automation agent against the set-up sheet's real grids:
// clicks and keys reach the grid through its window's target, and every answer and error is
// the one the script gets.
#include "automation/grid_target.h"
#include "cards/card_page.h"
#include "cards/card_tables.h"
#include "object/wickmere_in.h"
#include "records/recording_host.h"
#include "sheet/grid_access.h"
#include "sheet/grid_functions.h"
#include "snapin_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace ta = tbx::automation;
using namespace wickmere;
using namespace wickmere::cards;

// Drives the script functions registered for the set-up sheet's grids by name through an
// automation agent, as a script would call them. SetUp builds two ports, the object and its sheet,
// registers the functions and then gives the agent a window for the cards page's grid. The
// window's target is a NotingTarget, so input travels from function to target to grid and leaves a
// record on the way. A test can therefore compare three things: the answer, the recorded clicks
// and keys, and the state of the grid afterwards.
constexpr int32_t kEthernetCard = 72;

// The grid's window: every click and key is noted, then handed to the grid.
class NotingTarget final : public ta::InputTarget {
public:
    // Keeps working on the grid it was given, so the grid has to be there for as long as input is
    // sent.
    explicit NotingTarget(tbxui::GridModel& grid) : grid_(grid) {}
    // Notes the click before passing it on, so a click that the grid refuses is counted too. The
    // result is the grid's own, and a double click is one entry because the count is passed on but
    // not noted.
    bool Click(ta::Point point, int32_t button, int32_t count) override {
        clicks.push_back({point, button});
        return grid_.Click(point, button, count);
    }
    // One call makes one entry, whatever the typed string holds; the point is forwarded but not
    // noted.
    bool Keys(const std::string& typed, ta::Point point) override {
        keys.push_back(typed);
        return grid_.Keys(typed, point);
    }
    struct Click_ {
        ta::Point point;
        int32_t button;
    };
    // Nothing empties these two lists between calls, so a test with several calls sees the input
    // of all of them in order.
    std::vector<Click_> clicks;
    std::vector<std::string> keys;

private:
    ta::GridTarget grid_;
};

// Fixture with one real set-up object, two ports and one registered grid window for each test.
class GridAccess : public wickmere_test::SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        // The two records become rows 1 and 2 of the cards grid; row 0 holds the titles.
        for (int32_t port : {2, 3}) {
            // The port array holds plain pointers, so the fixture owns these records and TearDown
            // deletes them.
            auto* record = new VANTAPORT();
            record->nPort = port;
            record->nCardModel = kEthernetCard;
            ports_.push_back(record);
        }
        object_ = MakeObject();
        // Host and port array are bound before the two port calls below, which then run with both
        // records in place.
        wickmere_test::BindHost(*object_, host_, ports_);
        object_->SyncPorts();
        object_->RebuildPorts();
        ASSERT_TRUE(agent_.Initialize(ta::kAgentMode));
        // The sheet is fetched from object_ whenever the functions ask for it, not captured once
        // as a pointer.
        RegisterGridFunctions(agent_, [this] { return &object_->Sheet(); });
        Cards().OnGridInitialUpdate();
        window_ = GridWindowOf(&Cards());
        target_ = std::make_unique<NotingTarget>(Cards());
        // The agent gets a plain pointer; target_ keeps the ownership and has to stay alive while
        // the window is registered.
        agent_.RegisterWindow(window_, target_.get());
    }
    void TearDown() override {
        // The window goes first: target_ is declared after agent_ and so is destroyed before it,
        // and the agent must not be left with a pointer to it.
        agent_.UnregisterWindow(window_);
        object_ = {};
        // The records are deleted only after the object bound to them has been released.
        for (VANTAPORT* port : ports_) {
            delete port;
        }
        SnapInTest::TearDown();
    }
    // The cast is unchecked, so the page at kCardsPage has to be a CCard.
    CPortGrid& Cards() { return static_cast<CCard*>(object_->Sheet().GetPage(kCardsPage))->Grid(); }
    // Invokes a function on the registered window. An unknown name fails the test here, with the
    // name in the message, but the answer is still returned.
    ta::Answer Call(const std::string& name, std::vector<ta::Argument> arguments = {}) {
        ta::Answer answer = agent_.Invoke(kGridWindowClass, name, window_, std::move(arguments));
        EXPECT_TRUE(answer.found) << name;
        return answer;
    }
    // Reads the first value only. An empty answer or another type throws, which ends the test as a
    // failure.
    static int32_t Int(const ta::Answer& a) { return std::get<int32_t>(a.values.at(0)); }
    static std::string Text(const ta::Answer& a) { return std::get<std::string>(a.values.at(0)); }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbx::com::Ref<CWickmereIn> object_;
    ta::Agent agent_{true};
    ta::WindowId window_ = 0;
    std::unique_ptr<NotingTarget> target_;
};

TEST_F(GridAccess, AWindowOutsideTheSetUpGridsRaisesError1AndGivesTheEmptyAnswer) {
    tbxui::GridModel wizardGrid; // a grid no page of the sheet lists
    wizardGrid.setColCount(3);
    const std::vector<ta::Argument> cell = {std::vector<int32_t>{1, 1}};
    struct Expected {
        const char* name;
        std::vector<ta::Argument> arguments;
        std::vector<ta::AnswerItem> values;
    };
    // Each function still answers with the type a script expects: 0 for counts, an empty text,
    // four zeros for a rectangle, false, or -1 for a search. ToggleCheckBox has no value to give.
    const Expected cases[] = {
        {"GetColCount", {}, {int32_t(0)}},
        {"GetVisibleNonEmptyRowCount", {}, {int32_t(0)}},
        {"GetCellValue", cell, {std::string()}},
        {"GetCellRect", cell, {int32_t(0), int32_t(0), int32_t(0), int32_t(0)}},
        {"IsCellEnabled", cell, {false}},
        {"SearchColNo", {std::string("Port")}, {int32_t(-1)}},
        {"ToggleCheckBox", {std::string("Port"), int32_t(1)}, {}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // Invoked directly because Call would use the registered window.
        const ta::Answer a =
            agent_.Invoke(kGridWindowClass, c.name, GridWindowOf(&wizardGrid), c.arguments);
        ASSERT_EQ(a.errors.size(), 1u);
        EXPECT_EQ(a.errors[0].code, 1);
        EXPECT_EQ(a.errors[0].text,
                  "Can't type cast the current Wnd object to the CGXGridWnd object");
        EXPECT_EQ(a.values, c.values);
    }
}

TEST_F(GridAccess, SearchColNoFindsAHiddenColumnsTitleButNotOneDifferingInCase) {
    Cards().setColHidden(kColDic, true);
    const ta::Answer hidden = Call("SearchColNo", {std::string("10Gig DIC")});
    EXPECT_EQ(Int(hidden), kColDic);
    // Only the g of "10Gig" differs from the title found above.
    const ta::Answer other = Call("SearchColNo", {std::string("10gig DIC")});
    EXPECT_EQ(Int(other), -1);
    EXPECT_TRUE(other.errors.empty());
    // The column lookup of the functions with a title raises error 6 for it.
    const ta::Answer scroll = Call("ScrollCellInView", {std::string("10gig DIC"), int32_t(1)});
    ASSERT_EQ(scroll.errors.size(), 1u);
    EXPECT_EQ(scroll.errors[0].code, 6);
    EXPECT_EQ(scroll.errors[0].text, "Can not find the column");
}

TEST_F(GridAccess, VisibleNonEmptyCountsTakeTheTitleRowAndSkipHiddenOnes) {
    CPortGrid& grid = Cards();
    // Starts at column 0 so that the row header column is hidden as well.
    for (int32_t c = 0; c <= grid.colCount(); ++c) {
        grid.setColHidden(c, c != kColRxVlan);
    }
    // Starts at row 1, which leaves the title in row 0 as the only text in the visible column.
    for (int32_t r = 1; r <= grid.rowCount(); ++r) {
        grid.setValue(r, kColRxVlan, "");
    }
    // Only the title of the one column shows.
    EXPECT_EQ(Int(Call("GetVisibleNonEmptyColCount")), 1);
    EXPECT_EQ(Int(Call("GetVisibleNonEmptyRowCount")), 1);
    grid.setColHidden(kColSpeed, false);
    EXPECT_EQ(Int(Call("GetVisibleNonEmptyColCount")), 2);
    EXPECT_EQ(Int(Call("GetVisibleNonEmptyRowCount")), 1 + 2); // the title and both ports
}

TEST_F(GridAccess, SelectDropDownWithTheItemShownSendsNothing) {
    const std::string shown = Cards().value(1, kColSpeed);
    ASSERT_FALSE(shown.empty());
    const ta::Answer a = Call("SelectDropDown", {std::string("Speed"), int32_t(1), shown});
    EXPECT_TRUE(a.errors.empty());
    EXPECT_TRUE(target_->clicks.empty());
    EXPECT_TRUE(target_->keys.empty());
}

TEST_F(GridAccess, SelectDropDownWalksDownThenUpForAMissingItemClosesAndRaises11) {
    ASSERT_EQ(Cards().style(1, kColSpeed).choices, "10M\n100M\n1000M\n");
    // A known starting item makes the number of key presses below predictable.
    Cards().setValue(1, kColSpeed, "10M");
    const ta::Answer a =
        Call("SelectDropDown", {std::string("Speed"), int32_t(1), std::string("40G")});
    ASSERT_EQ(a.errors.size(), 1u);
    EXPECT_EQ(a.errors[0].code, 11);
    EXPECT_EQ(a.errors[0].text, "Can not find the given text in the DropDown list");
    // 10M, 100M, 1000M: down to the bottom and one back, up to the top and one back.
    EXPECT_EQ(target_->keys, (std::vector<std::string>{"<Down>", "<Down>", "<Down>", "<Up>", "<Up>",
                                                       "<Up>", "<Down>"}));
    const auto rect = ta::GridTarget(Cards()).Rect(1, kColSpeed);
    ASSERT_TRUE(rect.has_value());
    // One click in the middle of the cell, then two on the drop-down button.
    ASSERT_EQ(target_->clicks.size(), 3u);
    EXPECT_EQ(target_->clicks[0].point.x, rect->left + (rect->right - rect->left) / 2);
    for (size_t i : {1u, 2u}) { // the drop-down button opens and closes the list
        EXPECT_EQ(target_->clicks[i].point.x, rect->right - 8);
        EXPECT_EQ(target_->clicks[i].point.y, rect->bottom - 8);
    }
}

TEST_F(GridAccess, SelectDropDownStopsAtTheItem) {
    // From the last item a Down finds the bottom; the Up back and one more reach the item.
    Cards().setValue(1, kColSpeed, "1000M");
    const ta::Answer a =
        Call("SelectDropDown", {std::string("Speed"), int32_t(1), std::string("10M")});
    EXPECT_TRUE(a.errors.empty());
    // From 1000M the Down has nowhere to go, the first Up gives 100M and the second 10M, where the
    // walk ends.
    EXPECT_EQ(target_->keys, (std::vector<std::string>{"<Down>", "<Up>", "<Up>"}));
    EXPECT_EQ(GetCellText(Cards(), 1, kColSpeed), "10M");
    // The same three clicks as for a missing item: the list is closed again in both cases.
    EXPECT_EQ(target_->clicks.size(), 3u);
}

TEST_F(GridAccess, ToggleCheckBoxOnADisabledCellRaises2StillClicksThenRaises8) {
    // Without a reservation the port's Multiuser box is offline and disabled.
    EXPECT_FALSE(std::get<bool>(
        Call("IsCellEnabled", {std::vector<int32_t>{1, kColMultiuser}}).values.at(0)));
    EXPECT_EQ(Text(Call("GetCheckBoxText", {std::vector<int32_t>{1, kColMultiuser}})), "Offline");
    const ta::Answer a = Call("ToggleCheckBox", {std::string("Multiuser"), int32_t(1)});
    // Error 2 does not end the call. The clicks are still sent, the box keeps its value, and that
    // raises error 8 as the second entry.
    ASSERT_EQ(a.errors.size(), 2u);
    EXPECT_EQ(a.errors[0].code, 2);
    EXPECT_EQ(a.errors[0].text, "The CheckBox is not Enabled");
    EXPECT_EQ(a.errors[1].code, 8);
    EXPECT_EQ(a.errors[1].text, "Can not toggle the checkbox value");
    ASSERT_EQ(target_->clicks.size(), 2u);
    EXPECT_EQ(target_->clicks[0].button, 2); // the title cell's top right corner
    EXPECT_EQ(target_->clicks[1].button, 1);
}

TEST_F(GridAccess, ToggleCheckBoxTogglesAnEnabledBoxAndRefusesOtherControls) {
    // Only a change from this value is checked, so the box may start in either state.
    const std::string before = Cards().value(1, kColAddrResolution);
    const ta::Answer a = Call("ToggleCheckBox", {std::string("Addr Resolution"), int32_t(1)});
    EXPECT_TRUE(a.errors.empty());
    EXPECT_NE(GetCellText(Cards(), 1, kColAddrResolution), before);
    const ta::Answer other = Call("ToggleCheckBox", {std::string("Speed"), int32_t(1)});
    ASSERT_EQ(other.errors.size(), 1u);
    EXPECT_EQ(other.errors[0].code, 9);
    EXPECT_EQ(other.errors[0].text, "Control is not CheckBox");
}

TEST_F(GridAccess, SetTextTypesIntoATextFieldAndRefusesADropDown) {
    const ta::Answer typed =
        Call("SetText", {std::string("Rx VLAN E-Type"), int32_t(1), std::string("9100")});
    EXPECT_TRUE(typed.errors.empty());
    // The typing has to end with Enter; the keys before it are not compared.
    EXPECT_EQ(target_->keys.back(), "<Enter>");
    const ta::Answer wrong = Call("SetText", {std::string("Speed"), int32_t(1), std::string("x")});
    ASSERT_EQ(wrong.errors.size(), 1u);
    EXPECT_EQ(wrong.errors[0].code, 12);
    EXPECT_EQ(wrong.errors[0].text, "Control is not TextField");
}

TEST_F(GridAccess, CellValuesAndRectanglesComeFromTheGrid) {
    EXPECT_EQ(Text(Call("GetCellValue", {std::vector<int32_t>{0, kColSpeed}})), "Speed");
    EXPECT_EQ(Int(Call("GetColCount")), Cards().colCount());
    EXPECT_EQ(Int(Call("GetRowCount")), Cards().rowCount());
    const ta::Answer rect = Call("GetCellRect", {std::vector<int32_t>{1, kColSpeed}});
    const auto expected = ta::GridTarget(Cards()).Rect(1, kColSpeed);
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(rect.listOpened && rect.listClosed);
    // The answer is left, top, width and height, while the target's rectangle has right and bottom
    // edges, hence the two differences.
    EXPECT_EQ(rect.values, (std::vector<ta::AnswerItem>{expected->left, expected->top,
                                                        expected->right - expected->left,
                                                        expected->bottom - expected->top}));
}

} // namespace
