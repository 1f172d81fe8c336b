// The calculator window's layout description: the labels and group boxes of its settings, each
// spin beside its edit, the table taking the height, the note wrapping, its size.
#include "ratecalc/calculator_window.h"

#include "ui/core/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rc = ratecalc;
using namespace tbxui;

// The rows cover both media's controls, since the layout describes them together whichever medium
// is showing. The layout is asserted to exist before it is read.
TEST(CalculatorLayout, EverySettingHasItsLabelInItsGroup) {
    MemoryClipboard clipboard;
    rc::CalculatorWindow window(clipboard);
    ASSERT_TRUE(window.controls().hasLayout());
    const WindowLayout layout = window.controls().layout();
    struct Case {
        ControlId id;
        const char* label;
        const char* group;
    };
    constexpr Case kCases[] = {
        {rc::IDC_PORTSPEED, "Port Speed :", "Global Setting"},
        {rc::IDC_RATEUNIT, "Rate Unit :", "Global Setting"},
        {rc::IDC_PORTLOAD, "Port Load(%) :", "Global Setting"},
        {rc::IDC_IFG, "Bit Time IFG :", "Global Setting"},
        {rc::IDC_ENCAPSULATION, "Encapsulation:", "Global Setting"},
        {rc::IDC_SONET, "", "Global Setting"},
        {rc::IDC_TABLESIZE, "", "Table Size"},
        {rc::IDC_RESIZE, "", "Table Size"},
        {rc::IDC_TOTAL, "Total :", ""},
        {rc::IDC_PREAMBLE, "", "Frame Portion Selections"},
        {rc::IDC_IFGPORTION, "", "Frame Portion Selections"},
        {rc::IDC_LLCHEADER, "", "Frame Portion Selections"},
        {rc::IDC_AAL5TRAILER, "", "Frame Portion Selections"},
        {rc::IDC_NOTE, "", ""},
        {rc::IDC_EXIT, "", ""},
    };
    // The trace names the control in a failure, and EXPECT lets the loop go on to the remaining
    // rows.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(labelOf(layout, window.controls(), c.id), c.label);
        EXPECT_EQ(groupOf(layout, c.id), c.group);
    }
}

// Checks the links and properties that the label test above does not look at.
TEST(CalculatorLayout, SpinsStandBesideTheirEditsAndEveryControlIsPlacedOnce) {
    MemoryClipboard clipboard;
    rc::CalculatorWindow window(clipboard);
    const WindowLayout layout = window.controls().layout();
    EXPECT_EQ(findControl(layout.root, rc::IDC_IFG)->spin, rc::IDC_IFG_SPIN);
    EXPECT_EQ(findControl(layout.root, rc::IDC_TABLESIZE)->spin, rc::IDC_TABLESIZE_SPIN);

    // Layout order and declaration order may differ, so both lists are sorted first. They stay
    // vectors because a set would hide a control placed twice; here a duplicate or a forgotten
    // control makes the lists unequal.
    std::vector<ControlId> placed = placedControls(layout.root);
    std::vector<ControlId> declared = window.controls().order();
    std::ranges::sort(placed);
    std::ranges::sort(declared);
    EXPECT_EQ(placed, declared);

    // A slot is the place where the view puts its own table widget, so the table must not be laid
    // out as an ordinary control.
    const LayoutNode* table = findControl(layout.root, rc::IDC_GRID);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->kind, LayoutKind::Slot);
    EXPECT_GT(table->stretch, 0); // the table takes the height the window gains
    EXPECT_TRUE(findControl(layout.root, rc::IDC_NOTE)->wrap);
    EXPECT_EQ(findControl(layout.root, rc::IDC_SAVE)->kind, LayoutKind::Buttons);
    // The numbers are written out instead of using kCalculatorSize, so that changing the constant
    // fails here.
    EXPECT_EQ(layout.size, (DialogUnits{320, 332}));
}
