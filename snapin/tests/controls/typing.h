// Typing into a control of a set as its view does: each key goes to the set first; a key the
// set lets through is applied to the edit's text and caret as a plain edit applies it.
#pragma once

#include "ui/core/control_set.h"
#include "ui/core/desktop.h"
#include "ui/core/edit_filters.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wickmere_test {

inline tbxui::KeyPress Char(char ch, bool shift = false) { return {0, ch, shift, false}; }
inline tbxui::KeyPress Backspace() { return {tbxui::kVkBack, '\b', false, false}; }
inline tbxui::KeyPress DeleteKey() { return {tbxui::kVkDelete, 0, false, false}; }

inline void Press(tbxui::ControlSet& c, tbxui::ControlId id, const tbxui::KeyPress& key) {
    if (!c.userKey(id, key)) {
        return;
    }
    const tbxui::ControlState& s = c.state(id);
    tbxui::EditBuffer edit{s.text, s.selStart, s.selLength, s.maxLength};
    edit.defaultKey(key);
    c.userType(id, edit.text);
    c.setTextSelection(id, edit.selStart, edit.selLength);
}

inline void TypeText(tbxui::ControlSet& c, tbxui::ControlId id, std::string_view text) {
    for (char ch : text) {
        Press(c, id, Char(ch));
    }
}

// Records the beeps of a test.
class BeepTest : public ::testing::Test {
protected:
    void SetUp() override { tbxui::installDesktop(&desktop_); }
    void TearDown() override { tbxui::installDesktop(nullptr); }
    size_t Beeps() const { return desktop_.beeps.size(); }
    tbxui::MemoryDesktop desktop_;
};

} // namespace wickmere_test
