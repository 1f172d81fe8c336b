// The event-regime conformance table: what code changes raise in each regime. It runs against
// the bare control set and again with the Qt view bound, so the Qt back end cannot drift.
#pragma once

#include "ui/core/control_set.h"

#include <functional>
#include <string>
#include <vector>

namespace regime {

using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Regime;

// These numbers appear as text in the expected logs of cases(), such as "Change:10" for kEdit, so
// a changed id needs its strings changed too.
enum : tbxui::ControlId {
    kEdit = 10,
    kCombo = 11,
    kList = 12,
    kCheck = 13,
    kOptA = 14,
    kOptB = 15
};

// Adds one control of each kind the table uses. The group is formed after both options exist, and
// the cases address it through its first member, kOptA.
inline void declare(ControlSet& c) {
    c.add(kEdit, ControlKind::Edit);
    c.add(kCombo, ControlKind::ComboList);
    c.add(kList, ControlKind::List);
    c.add(kCheck, ControlKind::Check, "check");
    c.add(kOptA, ControlKind::Radio, "a");
    c.add(kOptB, ControlKind::Radio, "b");
    c.addRadioGroup({kOptA, kOptB});
}

// Appends without clearing, so a second call on the same list gives six items. On an empty list
// alpha is at position 0, beta at 1 and gamma at 2, the positions the cases select and check.
inline void fill(ControlSet& c, tbxui::ControlId id) {
    for (const char* t : {"alpha", "beta", "gamma"}) {
        c.addItem(id, t);
    }
}

// Records every notification as "<what>:<id>".
inline std::vector<std::string>& watch(ControlSet& c, std::vector<std::string>& log) {
    // Indexed by the numeric value of Notify, which the loop below makes by casting 0 to 5. The
    // names must stay in the order of that enumeration, or events are logged under the wrong name.
    static const char* const kNames[] = {"Change",   "Click",    "SelChange",
                                         "SelEndOk", "SetFocus", "KillFocus"};
    // Covers the controls present at the time of the call; one added later is not logged.
    for (tbxui::ControlId id : c.order()) {
        for (int n = 0; n < 6; ++n) {
            // The handler keeps a reference to log but its own copy of n, so log must outlive any
            // event the set can still raise.
            c.on(id, tbxui::Notify(n), [&log, n](const tbxui::ControlEvent& e) {
                log.push_back(std::string(kNames[n]) + ":" + std::to_string(e.id));
            });
        }
    }
    return log;
}

// A check list of three ports with several selected items; port 2 is disabled.
inline void declarePortCheckList(ControlSet& c, tbxui::ControlId id) {
    tbxui::ControlState& s = c.add(id, ControlKind::List);
    s.checkList = true;
    s.multiSelect = true;
    for (const char* t : {"Port 1", "Port 2", "Port 3"}) {
        c.addItem(id, t);
    }
    // Positions count from 0, so 1 is "Port 2".
    c.setItemEnabled(id, 1, false);
}

// One row of the table. The set is prepared by before, then act runs with the log on, and the log
// must equal expected in content and order; an empty list means that silence is required. Rows are
// written as aggregates, so the order of the fields here is the order of the values in cases().
struct Case {
    const char* name;
    Regime regime;
    std::function<void(ControlSet&)> before; // runs before the log starts
    std::function<void(ControlSet&)> act;
    std::vector<std::string> expected;
    // Optional check of the state left behind. It is empty in rows that don't need it, and calling
    // an empty std::function throws, so test it first.
    std::function<bool(const ControlSet&)> after = nullptr;
};

// Rows come in pairs where the regimes differ: the same act, such as setting a text or a check, is
// listed under ClassLibrary and under Forms with different logs.
inline std::vector<Case> cases() {
    const auto none = [](ControlSet&) {};
    return {
        {"class: code text raises edit change, even unchanged",
         Regime::ClassLibrary,
         [](ControlSet& c) { c.setText(kEdit, "x"); },
         [](ControlSet& c) { c.setText(kEdit, "x"); },
         {"Change:10"}},
        {"forms: code text raises change only when it changes",
         Regime::Forms,
         [](ControlSet& c) { c.setText(kEdit, "x"); },
         [](ControlSet& c) {
             // The text is already "x" from the preparation, so this call is silent and only "y"
             // gives the single Change.
             c.setText(kEdit, "x");
             c.setText(kEdit, "y");
         },
         {"Change:10"}},
        {"class: code selection raises nothing",
         Regime::ClassLibrary,
         [](ControlSet& c) { fill(c, kCombo); },
         [](ControlSet& c) { c.setSelection(kCombo, 1); },
         {}},
        {"forms: code selection raises click once",
         Regime::Forms,
         [](ControlSet& c) { fill(c, kCombo); },
         [](ControlSet& c) {
             // Filling leaves the selection at -1, so the first call is a change and the second,
             // to the same position, is not.
             c.setSelection(kCombo, 1);
             c.setSelection(kCombo, 1);
         },
         {"Click:11"}},
        {"filling a list gives no event and no selection",
         Regime::Forms,
         none,
         [](ControlSet& c) { fill(c, kCombo); },
         {},
         [](const ControlSet& c) { return c.selection(kCombo) == -1; }},
        {"forms: after a refill any position is a change",
         Regime::Forms,
         [](ControlSet& c) {
             // Position 0 is selected before the list is cleared and refilled. Were that selection
             // remembered, selecting 0 again would look like no change and the expected click
             // would be missing.
             fill(c, kList);
             c.setSelection(kList, 0);
             c.clearItems(kList);
             fill(c, kList);
         },
         [](ControlSet& c) { c.setSelection(kList, 0); },
         {"Click:12"}},
        {"forms: text with no matching item keeps the selection silently",
         Regime::Forms,
         [](ControlSet& c) {
             // Starts from position 2 and not from none, so the case can tell a kept selection
             // from one that was reset.
             fill(c, kCombo);
             c.setSelection(kCombo, 2);
         },
         [](ControlSet& c) { c.setText(kCombo, "delta"); },
         {},
         [](const ControlSet& c) { return c.selection(kCombo) == 2; }},
        {"forms: text selects the matching item without regard to case",
         Regime::Forms,
         [](ControlSet& c) { fill(c, kCombo); },
         [](ControlSet& c) { c.setText(kCombo, "BETA"); },
         {"Click:11"},
         [](const ControlSet& c) { return c.selection(kCombo) == 1; }},
        {"class: code check raises nothing",
         Regime::ClassLibrary,
         none,
         [](ControlSet& c) { c.setCheck(kCheck, 1); },
         {}},
        {"forms: code check raises click when it changes",
         Regime::Forms,
         none,
         [](ControlSet& c) {
             // 0 to 1 clicks, 1 to 1 is silent and 1 to 0 clicks again: two events from three
             // calls.
             c.setCheck(kCheck, 1);
             c.setCheck(kCheck, 1);
             c.setCheck(kCheck, 0);
         },
         {"Click:13", "Click:13"}},
        {"forms: option set by code raises click on the chosen one only",
         Regime::Forms,
         [](ControlSet& c) { c.setRadioIndex(kOptA, 0); },
         [](ControlSet& c) { c.setRadioIndex(kOptA, 1); },
         {"Click:15"},
         [](const ControlSet& c) { return c.check(kOptA) == 0 && c.radioIndex(kOptA) == 1; }},
    };
}

} // namespace regime
