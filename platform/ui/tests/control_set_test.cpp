/*
 * Exercises the control set, the model that holds a window's controls and raises notifications
 * when they change. Calls starting with "user" act as the person at the window and respect
 * disabled, read-only and length limits, while the plain setters act as code and often bypass
 * them. Which notifications follow, and whether a change made by code raises any, depends on the
 * regime given at construction. The tests attach handlers that log what they hear, act, then
 * compare the log in order with the state left behind.
 */
#include "regime_cases.h"
#include "ui/core/desktop.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(ControlRegimes, ConformanceTable) {
    for (const regime::Case& tc : regime::cases()) {
        SCOPED_TRACE(tc.name);
        ControlSet c(tc.regime);
        regime::declare(c);
        std::vector<std::string> log;
        // The preparation runs before the handlers are attached, so the log holds only what the
        // act itself raises.
        tc.before(c);
        regime::watch(c, log);
        tc.act(c);
        EXPECT_EQ(log, tc.expected);
        if (tc.after) {
            EXPECT_TRUE(tc.after(c));
        }
    }
}

TEST(ControlSet, UserActionsRaiseTheirNotificationsInBothRegimes) {
    struct Row {
        Regime regime;
        std::vector<std::string> expected;
    };
    for (const Row& row :
         {Row{Regime::ClassLibrary, {"SelChange:11", "SelEndOk:11", "Click:13", "Change:10"}},
          Row{Regime::Forms, {"Click:11", "Click:13", "Change:10"}}}) {
        ControlSet c(row.regime);
        regime::declare(c);
        // Filling the combo comes before watching, so the items added here leave no entries in the
        // log.
        regime::fill(c, regime::kCombo);
        std::vector<std::string> log;
        regime::watch(c, log);
        c.userSelect(regime::kCombo, 2);
        c.userClick(regime::kCheck);
        c.userType(regime::kEdit, "typed");
        c.userType(regime::kEdit, "typed"); // no change, no notification
        // One combo selection raises two notifications in the class library regime but a single
        // Click in the forms regime; the check box and edit behave alike in both.
        EXPECT_EQ(log, row.expected);
        EXPECT_EQ(c.text(regime::kCombo), "gamma");
        EXPECT_EQ(c.check(regime::kCheck), 1);
    }
}

TEST(ControlSet, DisabledOrReadOnlyControlsIgnoreTheUser) {
    ControlSet c;
    regime::declare(c);
    std::vector<std::string> log;
    regime::watch(c, log);
    c.setEnabled(regime::kCheck, false);
    c.setReadOnly(regime::kEdit, true);
    c.userClick(regime::kCheck);
    c.userType(regime::kEdit, "x");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(c.check(regime::kCheck), 0);
    EXPECT_EQ(c.text(regime::kEdit), "");
}

TEST(ControlSet, TypedTextIsCutToTheMaximumLength) {
    ControlSet c;
    // add returns a reference to the new control's state, so limits and styles can be set in the
    // same statement.
    c.add(1, ControlKind::Edit).maxLength = 4;
    c.userType(1, "abcdef");
    EXPECT_EQ(c.text(1), "abcd");
    c.setText(1, "abcdef"); // code is not limited
    EXPECT_EQ(c.text(1), "abcdef");
}

TEST(ControlSet, SortedInsertionKeepsTheSelectedItem) {
    ControlSet c;
    c.add(1, ControlKind::List).sorted = true;
    c.addItem(1, "delta", 4);
    c.addItem(1, "Bravo", 2);
    c.setSelection(1, 1); // delta
    // Sorting ignores case: by byte value "Bravo" would come before "alpha" and this would return
    // 1, not 0.
    EXPECT_EQ(c.addItem(1, "alpha", 1), 0);
    EXPECT_EQ(c.addItem(1, "charlie", 3), 2);
    // The selection follows the item, not the index: delta stands at 1, moves to 2 when alpha goes
    // in front, then to 3 when charlie lands between Bravo and delta.
    EXPECT_EQ(c.selection(1), 3);
    EXPECT_EQ(c.itemData(1, c.selection(1)), 4u);
    EXPECT_EQ(c.itemText(1, 1), "Bravo");
}

TEST(ControlSet, FindWrapsAroundWithoutRegardToCase) {
    ControlSet c;
    c.add(1, ControlKind::List);
    for (const char* t : {"Port 1", "port 2", "Port 1", "Other"}) {
        c.addItem(1, t);
    }
    EXPECT_EQ(c.findExact(1, "PORT 1"), 0);
    // The last argument is the index to search after, not from: item 0 matches too, but the search
    // begins at 1 and finds item 2.
    EXPECT_EQ(c.findExact(1, "port 1", 0), 2);
    EXPECT_EQ(c.findExact(1, "port 1", 2), 0); // wraps
    EXPECT_EQ(c.findPrefix(1, "port", 2), 0);
    EXPECT_EQ(c.findPrefix(1, "oth"), 3);
    EXPECT_EQ(c.findExact(1, "Port"), -1);
    // With four items the highest index is 3; an index out of range is refused and leaves the
    // selection as it was, here none.
    EXPECT_FALSE(c.setSelection(1, 4));
    EXPECT_EQ(c.selection(1), -1);
}

TEST(ControlSet, RefusedTabChangeKeepsTheTab) {
    ControlSet c;
    c.add(1, ControlKind::Tab);
    for (const char* t : {"General", "Ports", "Flows"}) {
        c.addItem(1, t);
    }
    // The starting tab is chosen before the veto is installed, so this call is not among the
    // questions recorded below.
    c.setSelection(1, 0);
    bool allow = false;
    std::vector<std::pair<int32_t, int32_t>> asked;
    c.setTabVeto(1, [&](int32_t from, int32_t to) {
        asked.emplace_back(from, to);
        return allow;
    });
    c.userSelect(1, 2);
    EXPECT_EQ(c.selection(1), 0);
    allow = true;
    c.userSelect(1, 2);
    EXPECT_EQ(c.selection(1), 2);
    // The veto is asked before the selection moves, so the refused attempt and the allowed one
    // both report going from 0 to 2.
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 2}}));
}

TEST(ControlSet, FocusOutHandlerLearnsTheNewFocusAndMayTakeItBack) {
    ControlSet c;
    c.add(1, ControlKind::Edit);
    c.add(2, ControlKind::Edit);
    c.add(3, ControlKind::Button, "Cancel");
    std::vector<std::string> log;
    // For a lost focus, the event's other field names the control about to receive it, which lets
    // the handler treat Cancel differently.
    c.on(1, Notify::KillFocus, [&](const ControlEvent& e) {
        log.push_back("kill1->" + std::to_string(e.other));
        if (e.other != 3 && c.text(1).empty()) {
            // Setting the focus from inside the handler overrides the move in progress: control 2
            // never gets its SetFocus, and control 1 does not report a second loss.
            c.setFocus(1); // give the focus back
        }
    });
    c.on(2, Notify::SetFocus, [&](const ControlEvent&) { log.emplace_back("set2"); });
    c.userFocus(1);
    c.userFocus(2);
    EXPECT_EQ(c.focus(), 1);
    c.userFocus(3); // going to Cancel skips the check
    EXPECT_EQ(c.focus(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"kill1->2", "kill1->3"}));
}

TEST(ControlSet, SpinHoldsTheWholeUnsigned32BitRange) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Spin);
    c.setRange(1, 1, 4294967295LL);
    int changes = 0;
    c.on(1, Notify::Change, [&](const ControlEvent&) { ++changes; });
    c.setValue(1, 4294967294LL);
    c.userSpin(1, 5);
    EXPECT_EQ(c.value(1), 4294967295LL);
    c.userSpin(1, 1); // at the top: no change
    // The first change comes from setValue, as the forms regime also reports values set by code;
    // the second is the spin by 5, which moves only 1 before the top stops it.
    EXPECT_EQ(changes, 2);
}

TEST(ControlSet, UnknownIdIsAnErrorNotASilentDefault) {
    ControlSet c;
    EXPECT_THROW(c.text(99), std::out_of_range);
    c.add(1, ControlKind::Edit);
    EXPECT_THROW(c.add(1, ControlKind::Edit), std::logic_error);
}

TEST(ControlSet, CheckListsAndListsWithSeveralSelectedItems) {
    ControlSet c;
    regime::declarePortCheckList(c, 1);
    std::vector<std::string> log;
    c.on(1, Notify::CheckChange,
         [&](const ControlEvent& e) { log.push_back("check " + std::to_string(e.other)); });
    c.on(1, Notify::SelChange, [&](const ControlEvent&) { log.emplace_back("sel"); });
    c.userCheckItem(1, 0, 1);
    c.userCheckItem(1, 1, 1); // disabled: swallowed
    c.userSelectItems(1, {0, 2});
    // Selected items are compared as a set, so a different order neither raises SelChange nor
    // alters the ascending order reported below.
    c.userSelectItems(1, {2, 0}); // the same set: nothing new
    EXPECT_EQ(log, (std::vector<std::string>{"check 0", "sel"}));
    EXPECT_EQ(c.state(1).items[1].check, 0);
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 2}));
}

TEST(ControlSet, IpAddressFieldsKeepTheirRanges) {
    MemoryDesktop d;
    // The control set beeps through the installed desktop, so a recording one is put in place to
    // count the beeps.
    installDesktop(&d);
    ControlSet c;
    c.add(1, ControlKind::IpAddress);
    c.setIpFieldRange(1, 0, 224, 239); // a multicast group address
    std::vector<ControlId> fieldsChanged;
    c.on(1, Notify::Change, [&](const ControlEvent& e) { fieldsChanged.push_back(e.other); });
    c.setIpAddress(1, {224, 0, 0, 1});
    EXPECT_EQ(c.text(1), "224.0.0.1");
    // A value outside the field's range is pulled to the nearest end, 250 to 239, with one beep,
    // and the change is still reported.
    c.userSetIpField(1, 0, 250);
    EXPECT_EQ(c.text(1), "239.0.0.1");
    EXPECT_EQ(d.beeps.size(), 1u);
    c.userSetIpField(1, 2, std::nullopt);
    EXPECT_EQ(c.text(1), "239.0..1");
    EXPECT_EQ(c.ipAddress(1), std::nullopt); // a blank field: no address
    c.userSetIpField(1, 2, 9);
    EXPECT_EQ(c.ipAddress(1), (std::array<uint8_t, 4>{239, 0, 9, 1}));
    // For this control the event's other field is the index of the edited field. The address set
    // from code adds no entry; the three user edits do.
    EXPECT_EQ(fieldsChanged, (std::vector<ControlId>{0, 2, 2}));
    // Parsing only splits and converts: a part that is no number and a missing part both become
    // blank, while 300 is kept although no address byte can hold it.
    EXPECT_EQ(ipFieldsOf("1.x.300"), (IpFields{1, std::nullopt, 300, std::nullopt}));
    // The desktop is a local object, so it must be uninstalled before it goes out of scope, or
    // later tests would reach a dead one.
    installDesktop(nullptr);
}

TEST(ControlSet, MaskedTextsAreExchangedWithoutTheirLiterals) {
    EXPECT_EQ(maskValue("00-1A-2b-33-44-55", "AA-AA-AA-AA-AA-AA"), "001A2b334455");
    // Places without a character yet are filled with the given blank, but literals are always
    // shown, even after the last typed character.
    EXPECT_EQ(maskShow("001A", "AA-AA-AA", '_'), "00-1A-__");
    EXPECT_EQ(maskShow("", "AA AA", ' '), "     ");
}

// A mask's literal typed into a masked edit steps over it instead of filling a typed place.
TEST(ControlSet, AMasksLiteralTypedStepsOverIt) {
    constexpr std::string_view kMac = "AA-AA-AA-AA-AA-AA";
    struct Case {
        int32_t caret;
        char typed;
        // The caret position after the key if the mask consumed it; no value means the key is not
        // a literal and goes on to normal typing.
        std::optional<int32_t> after;
    };
    // In this mask the literals stand at 2, 5, 8, 11 and 14 and the length is 17, so stepping over
    // the first one puts the caret at 3.
    for (const Case c : {
             Case{3, '-', 3},            // just past the literal the typing stepped over: kept
             Case{2, '-', 3},            // before a literal: over it
             Case{1, '-', 3},            // inside a byte: over the next literal
             Case{0, '-', 3},            // at the start
             Case{15, '-', 15},          // no literal further: the key is taken, nothing typed
             Case{17, '-', 17},          // at the end
             Case{1, '0', std::nullopt}, // a digit is typed as usual
             Case{1, 'A', std::nullopt}, // the mask's typed place is no literal
         }) {
        EXPECT_EQ(maskLiteralStep(kMac, c.caret, c.typed), c.after)
            << "caret " << c.caret << " typed " << c.typed;
    }
    // The search skips literals of another kind: the slash at 2 is passed over, the dot at 5
    // matches, and the caret lands at 6.
    EXPECT_EQ(maskLiteralStep("AA/AA.AA", 1, '.'), 6); // the next literal of that character
}

TEST(ControlSet, LogLinesEndInCrLfWithTheCaretAtTheEndAndClicksCarryShift) {
    ControlSet c;
    c.add(1, ControlKind::Edit).multiLine = true;
    c.add(2, ControlKind::Button, "Start");
    int changes = 0;
    std::vector<bool> shifts;
    c.on(1, Notify::Change, [&](const ControlEvent&) { ++changes; });
    c.on(2, Notify::Click, [&](const ControlEvent& e) { shifts.push_back(e.shift); });
    c.appendLine(1, "Link up");
    c.appendLine(1, "Port 1 ready");
    EXPECT_EQ(c.text(1), "Link up\r\nPort 1 ready\r\n");
    // The caret is a selection of length zero. The lines take 9 and 14 characters with their
    // endings, so it stands at 23.
    EXPECT_EQ(c.state(1).selStart, int32_t(c.text(1).size()));
    EXPECT_EQ(c.state(1).selLength, 0);
    EXPECT_EQ(changes, 2); // as any text set from code in this regime
    c.userClick(2);
    c.userClick(2, true);
    EXPECT_EQ(shifts, (std::vector<bool>{false, true}));
}

TEST(ControlSet, NamedGroupsComeFromWindowOrderAndActTogether) {
    ControlSet c;
    for (ControlId id : {10, 11, 12, 13, 14}) {
        c.add(id, ControlKind::Edit);
    }
    // Ranges follow the order in which controls were added, and the id given to idsAfter is not
    // part of its own result.
    EXPECT_EQ(c.idsAfter(12), (std::vector<ControlId>{13, 14}));
    EXPECT_EQ(c.idsAfter(14), std::vector<ControlId>{});
    EXPECT_EQ(c.idsFromTo(11, 13), (std::vector<ControlId>{11, 12, 13}));
    EXPECT_EQ(c.idsFromTo(13, 11), std::vector<ControlId>{}); // B before A: nothing
    EXPECT_EQ(c.idsFromTo(99, 11), std::vector<ControlId>{});
    c.defineGroup("address", c.idsFromTo(11, 13));
    c.defineGroup("rest", c.idsAfter(13));
    c.setGroupEnabled("address", false);
    c.setGroupVisible("rest", false);
    // Acting on a group that was never defined does nothing, unlike using an unknown control id,
    // which throws.
    c.setGroupVisible("unknown", false);
    EXPECT_TRUE(c.isEnabled(10));
    EXPECT_FALSE(c.isEnabled(11) || c.isEnabled(12) || c.isEnabled(13));
    EXPECT_TRUE(c.isVisible(13));
    EXPECT_FALSE(c.isVisible(14));
    EXPECT_TRUE(c.group("unknown").empty());
}

TEST(ControlSet, FormsTabsCanBeHiddenOrDisabledAndCodeSelectionClicksAtOnce) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Tab);
    for (const char* caption : {"&General", "&EIA Leads", "L&MP"}) {
        c.addItem(1, caption);
    }
    c.setItemHelpContext(1, 0, 508);
    c.setItemHelpContext(1, 1, 511);
    std::vector<int32_t> clicks;
    // The handler reads the selection itself, so the log also proves that the new tab is already
    // in place when Click arrives.
    c.on(1, Notify::Click, [&](const ControlEvent&) { clicks.push_back(c.selection(1)); });
    c.setSelection(1, 0);
    c.setItemVisible(1, 1, false);
    c.setItemEnabled(1, 2, false);
    c.userSelect(1, 1); // hidden
    c.userSelect(1, 2); // disabled
    EXPECT_EQ(c.selection(1), 0);
    c.setItemVisible(1, 1, true);
    c.userSelect(1, 1);
    c.setSelection(1, 2); // code may choose any tab
    // Entry 0 and entry 2 come from code and entry 1 from the user. The clicks on the hidden and
    // the disabled tab leave no trace, yet code may still pick the disabled one.
    EXPECT_EQ(clicks, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(c.itemHelpContext(1, 1), 511);
    EXPECT_EQ(c.itemHelpContext(1, 2), 0);
}

TEST(ControlSet, EnterPressesTheDefaultButtonWhenThereIsOne) {
    ControlSet c;
    c.add(1, ControlKind::Edit);
    c.add(2, ControlKind::Button, "Connect");
    c.add(3, ControlKind::Button, "OK");
    std::vector<ControlId> clicked;
    for (ControlId id : {2, 3}) {
        // The id is captured by value because the loop variable is gone by the time a button is
        // pressed; the list is captured by reference.
        c.on(id, Notify::Click, [&clicked, id](const ControlEvent&) { clicked.push_back(id); });
    }
    EXPECT_FALSE(c.userEnter()); // a page without a default button
    c.setDefaultButton(3);
    EXPECT_TRUE(c.userEnter());
    c.setDefaultButton(2); // moved as the focus moved
    c.setEnabled(2, false);
    // A disabled default button is not replaced by another: Enter reports that nothing was pressed
    // and no click is logged.
    EXPECT_FALSE(c.userEnter());
    c.setEnabled(2, true);
    EXPECT_TRUE(c.userEnter());
    c.userFocus(3); // a button with the focus takes Enter itself
    EXPECT_TRUE(c.userEnter());
    // The last 3 comes from the focused button although 2 is still the default, so focus outranks
    // the default for Enter.
    EXPECT_EQ(clicked, (std::vector<ControlId>{3, 2, 3}));
}

TEST(ControlSet, EscapePressesTheCancelButtonWhenThereIsOne) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    c.add(2, ControlKind::Button, "Cancel");
    int clicks = 0;
    c.on(2, Notify::Click, [&](const ControlEvent&) { ++clicks; });
    EXPECT_FALSE(c.userEscape());
    c.setCancelButton(2);
    EXPECT_TRUE(c.userEscape());
    c.setEnabled(2, false);
    EXPECT_FALSE(c.userEscape());
    EXPECT_EQ(clicks, 1);
}

TEST(ControlSet, SpinArrowsReportTheirDirectionAndSpeedUpWhenHeld) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Spin);
    c.setRange(1, 0, 4294967295LL);
    // Each pair is a hold time and the step that applies from then on, so 999 still gives 1 and
    // 1000 gives 100.
    c.setAcceleration(1, {{0, 1}, {1000, 100}});
    std::vector<std::string> log;
    for (Notify n : {Notify::SpinUp, Notify::SpinDown, Notify::Change}) {
        c.on(1, n, [&log, n](const ControlEvent&) {
            log.emplace_back(n == Notify::SpinUp     ? "up"
                             : n == Notify::SpinDown ? "down"
                                                     : "change");
        });
    }
    EXPECT_EQ(c.spinStep(1, 0), 1);
    EXPECT_EQ(c.spinStep(1, 999), 1);
    EXPECT_EQ(c.spinStep(1, 1000), 100);
    c.userSpin(1, c.spinStep(1, 1500));
    EXPECT_EQ(c.value(1), 100);
    // From 100 the range cuts the move short at 0; the arrow notification comes before the change
    // it causes.
    c.userSpin(1, -1000); // down to the bottom
    c.userSpin(1, -1);    // at the bottom: the arrow still reports
    EXPECT_EQ(c.value(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"up", "change", "down", "change", "down"}));
}

TEST(ControlSet, TreesTellOfTheSelectionBeforeItMovesAndOfItemsTheUserOpens) {
    ControlSet c;
    c.add(698, ControlKind::Tree);
    // addItem returns the new item's index, which later serves as the parent of its children; here
    // the four items get 0 to 3.
    const int32_t portA = c.addItem(698, "Port A", 0);
    c.addItem(698, "010.000.000.000", 0, portA);
    const int32_t portB = c.addItem(698, "Port B", 1);
    const int32_t net = c.addItem(698, "192.168.001.000", 0, portB);
    std::vector<std::string> log;
    c.on(698, Notify::SelChanging, [&](const ControlEvent&) {
        // Inside SelChanging the old item is still selected, so code can save what belongs to it;
        // SelChange below sees the new one.
        log.push_back("leaving " + std::to_string(c.selection(698)));
    });
    c.on(698, Notify::SelChange,
         [&](const ControlEvent&) { log.push_back("at " + std::to_string(c.selection(698))); });
    c.on(698, Notify::ItemExpanded, [&](const ControlEvent& e) {
        const bool open = c.state(698).items[size_t(e.other)].expanded;
        log.push_back((open ? "opened " : "closed ") + std::to_string(e.other));
    });
    EXPECT_TRUE(c.state(698).items[size_t(portA)].expanded); // items show their children
    c.setSelection(698, 1);                                  // from code: nothing raised
    c.userSelect(698, net);
    c.userSelect(698, net); // the same item: nothing is left
    c.userExpand(698, portB, false);
    c.userExpand(698, portB, false); // closed already
    c.userExpand(698, 9, false);     // no such item
    c.userExpand(698, portB, true);
    c.setEnabled(698, false);
    c.userExpand(698, portA, false);
    // Selecting the same item again still raises SelChange, hence "at 3" twice, but not
    // SelChanging. The repeated closing, the unknown item and the disabled tree add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"leaving 1", "at 3", "at 3", "closed 2", "opened 2"}));
    EXPECT_TRUE(c.state(698).items[size_t(portA)].expanded);
}

TEST(ControlSet, TreeItemsKeepTheirParentsAndDataAndOnlyTheUserRaisesAChange) {
    ControlSet c;
    c.add(698, ControlKind::Tree);
    const int32_t portA = c.addItem(698, "Port A", 0);
    c.addItem(698, "010.000.000.000", 0, portA);
    const int32_t grandParent = c.addItem(698, "010.000.001.000", 2, portA);
    c.addItem(698, "deeper", 7, grandParent);
    const int32_t portB = c.addItem(698, "Port B", 3);
    const int32_t net = c.addItem(698, "192.168.001.000", 1, portB);
    // Indexes follow the order of adding, not the shape of the tree: this child of the first port
    // gets index 6, after the second port and its network.
    c.addItem(698, "added later", 9, portA);
    std::vector<int32_t> seen;
    c.on(698, Notify::SelChange, [&](const ControlEvent&) { seen.push_back(c.selection(698)); });
    c.setSelection(698, 2); // from code: nothing raised
    c.userSelect(698, net);
    EXPECT_EQ(seen, std::vector<int32_t>{net});
    EXPECT_EQ(c.itemData(698, c.state(698).items[size_t(net)].parent), 3u);

    // A removed item takes its descendants along; later items keep their parents.
    c.removeItem(698, portA);
    ASSERT_EQ(c.itemCount(698), 2);
    EXPECT_EQ(c.itemText(698, 1), "192.168.001.000");
    // Removing index 0 takes 1, 2, 3 and 6 with it. Port B moves from 4 to 0 and its network from
    // 5 to 1, so the stored parent must be rewritten from 4 to 0.
    EXPECT_EQ(c.state(698).items[1].parent, 0);
    EXPECT_EQ(c.selection(698), 1); // the selected network moved up with its port
    // Its child goes too, and as that child was the selected item, the selection falls back to
    // none.
    c.removeItem(698, 0);
    EXPECT_EQ(c.itemCount(698), 0);
    EXPECT_EQ(c.selection(698), -1);
}

TEST(ControlSet, BuddySpinStepsFromTheEditAndStopsAtTheTopOfItsRange) {
    ControlSet c;
    c.add(1, ControlKind::Edit, "5");
    c.add(2, ControlKind::Spin);
    c.setBuddy(2, 1);
    c.setRange(2, 1, 4294967295LL); // the spin's own range stays within 32 signed bits
    EXPECT_EQ(c.state(2).maxValue, 2147483647);
    c.setAcceleration(2, {{1000, 100}});
    int edits = 0;
    c.on(1, Notify::Change, [&](const ControlEvent&) { ++edits; });
    // One step from a typed text: the spin reads the edit, applies the delta, clamps to its own
    // range and writes the result back.
    struct Case {
        const char* typed;
        int64_t delta;
        const char* shown;
    };
    const Case cases[] = {
        {"5", 1, "6"},
        {"5", c.spinStep(2, 1500) * -1, "1"}, // held: steps of 100, down to the bottom
        {"2147483600", 100, "2147483647"},    // the spin stops at INT_MAX
        {"3000000000", -1, "2147483647"},     // an edit above the spin's range
        {"4294967295", 1, "2147483647"},      // the top of the edit's own range
        {"x", 1, "2147483647"},               // no number: from the spin's own value
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.typed);
        c.userType(1, tc.typed);
        // In the third row 2147483600 plus 100 would be 2147483700, so the text stops at
        // 2147483647. In the last row the unreadable text is replaced by the value the spin held
        // from the row before.
        c.userSpin(2, tc.delta);
        EXPECT_EQ(c.text(1), tc.shown);
    }
    // The edit holds values above INT_MAX that the spin cannot reach.
    c.userType(1, "4294967295");
    EXPECT_EQ(c.text(1), "4294967295");
    // Typing and spinning above raised changes as well, so the count restarts to measure setValue
    // alone.
    edits = 0;
    c.setValue(2, 7); // the code's value shows in the edit, which reports the change
    EXPECT_EQ(c.text(1), "7");
    EXPECT_EQ(edits, 1);
}

TEST(ControlSet, CheckBoxClicksGoUncheckedCheckedGreyAndAGreyTwoStateBoxBecomesChecked) {
    for (Regime regime : {Regime::ClassLibrary, Regime::Forms}) {
        ControlSet c(regime);
        c.add(1, ControlKind::Check).tristate = true;
        c.add(2, ControlKind::Check);
        std::vector<int32_t> seen;
        c.on(1, Notify::Click, [&](const ControlEvent&) { seen.push_back(c.check(1)); });
        for (int i = 0; i < 4; ++i) {
            c.userClick(1);
        }
        // The handler reads the state after the click has changed it. Four clicks from unchecked
        // go full circle and one further, through grey only because the box is tristate.
        EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
        c.setCheck(2, 2); // grey from code
        // A two-state box cannot reach grey by clicking, but code can put it there; the next click
        // goes to checked rather than wrapping to unchecked.
        c.userClick(2);
        EXPECT_EQ(c.check(2), 1);
        c.userClick(2);
        EXPECT_EQ(c.check(2), 0);
    }
}

TEST(ControlSet, ArrowKeysInABuddyEditPressTheSpinsArrowsWhenAsked) {
    constexpr KeyPress kUp{38, 0};
    constexpr KeyPress kDown{40, 0};
    ControlSet c;
    c.add(1, ControlKind::Edit, "56");
    c.add(2, ControlKind::Spin);
    c.add(3, ControlKind::Edit, "7");
    c.add(4, ControlKind::Spin);
    c.setRange(2, 40, 16388);
    // The third argument makes the spin listen to the arrow keys typed in its edit; that is what
    // installs a key filter on control 1.
    c.setBuddy(2, 1, true);
    c.setBuddy(4, 3); // without arrow keys
    std::vector<std::string> seen;
    c.on(2, Notify::SpinUp, [&](const ControlEvent&) { seen.emplace_back("up"); });
    c.on(2, Notify::SpinDown, [&](const ControlEvent&) { seen.emplace_back("down"); });

    EXPECT_TRUE(c.hasKeyFilter(1));
    // The result tells whether the key should still reach the edit: false means the filter used it
    // up, and true means normal handling goes on.
    EXPECT_FALSE(c.userKey(1, kUp)); // the spin took it
    EXPECT_EQ(c.text(1), "57");
    EXPECT_FALSE(c.userKey(1, kDown));
    EXPECT_FALSE(c.userKey(1, kDown));
    EXPECT_EQ(c.text(1), "55");
    EXPECT_EQ(seen, (std::vector<std::string>{"up", "down", "down"}));
    EXPECT_TRUE(c.userKey(1, KeyPress{52, '4'})); // other keys reach the edit

    c.userType(1, "40");
    c.userKey(1, kDown); // the bottom of the range holds
    EXPECT_EQ(c.text(1), "40");

    EXPECT_FALSE(c.hasKeyFilter(3));
    EXPECT_TRUE(c.userKey(3, kUp));
    EXPECT_EQ(c.text(3), "7");
}

TEST(ControlSet, FontAlignmentAndHiddenSelectionAreLooksThatRaiseNothing) {
    struct Seen : IControlObserver {
        std::vector<std::pair<ControlId, Property>> changes;
        void controlChanged(ControlId id, Property what) override {
            changes.emplace_back(id, what);
        }
    } seen;
    for (Regime regime : {Regime::ClassLibrary, Regime::Forms}) {
        ControlSet c(regime);
        c.add(1, ControlKind::Edit, "3F");
        c.setTextSelection(1, 0, 2);
        std::vector<Notify> raised;
        c.on(1, Notify::Change, [&](const ControlEvent& e) { raised.push_back(e.what); });
        c.addObserver(&seen);
        // The recorder outlives both control sets, so the first round's entries must go before the
        // second round is compared.
        seen.changes.clear();

        const ControlFont bytes{"Courier New", 8, true};
        c.setFont(1, bytes);
        c.setAlignment(1, TextAlign::Centre);
        c.setHideSelection(1, true);
        EXPECT_EQ(c.state(1).font, bytes);
        EXPECT_EQ(c.state(1).align, TextAlign::Centre);
        EXPECT_TRUE(c.state(1).hideSelection);
        // Looks travel to observers as property changes, one per setter and in call order, while
        // the handlers for the window's code stay silent.
        EXPECT_EQ(seen.changes,
                  (std::vector<std::pair<ControlId, Property>>{{1, Property::Font},
                                                               {1, Property::Alignment},
                                                               {1, Property::HideSelection}}));
        EXPECT_TRUE(raised.empty());
        EXPECT_EQ(c.text(1), "3F"); // the selection stays, only not shown unfocused
        EXPECT_EQ(c.state(1).selLength, 2);
        c.removeObserver(&seen);
    }
}

// A closing dialog's passwords leave no bytes behind in the controls' texts; the window's code
// hears of no change, and the other edits keep their texts.
TEST(ControlSet, WipedPasswordsLeaveNoBytesBehind) {
    constexpr ControlId kSecret = 1;
    constexpr ControlId kName = 2;
    ControlSet c;
    c.add(kSecret, ControlKind::Edit).password = true;
    c.add(kName, ControlKind::Edit);
    // The longer password goes first so that its tail may remain in the buffer beyond the end of
    // the shorter one; clearing only the current length would miss it.
    c.userType(kSecret, "a longer password than the last");
    c.userType(kSecret, "Tr0ub4dor&3");
    c.userType(kName, "peer");
    std::vector<std::string> log;
    c.on(kSecret, Notify::Change, [&](const ControlEvent&) { log.emplace_back("change"); });
    // The reference, the address and the capacity are taken before wiping, to find the same memory
    // again afterwards.
    const std::string& held = c.text(kSecret);
    const char* bytes = held.data();
    const size_t room = held.capacity();

    c.wipePasswords();
    EXPECT_EQ(c.text(kSecret), "");
    EXPECT_EQ(c.text(kName), "peer");
    EXPECT_TRUE(log.empty());
    // This must hold before the raw bytes are read: had the text moved to another buffer, the old
    // address would point to released memory.
    ASSERT_EQ(c.text(kSecret).data(), bytes); // the same buffer, still the text's own
    EXPECT_EQ(std::string_view(bytes, room), std::string(room, '\0'));
}
