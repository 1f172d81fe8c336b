// Layout descriptions: the default one a window gets without its own, the reading helpers the
// presenter tests use, and dialog units in pixels.
#include "ui/core/control_set.h"
#include "ui/core/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tbxui;

namespace {

// A dialog as a resource lists it: a label static before its edit, an edit with its spin, a check
// box, a static standing alone, an unlabelled combo and the button row.
void declare(ControlSet& c) {
    c.add(10, ControlKind::Static, "&Name:");
    c.add(11, ControlKind::Edit);
    c.add(12, ControlKind::Edit);
    c.add(13, ControlKind::Spin).buddy = 12;
    c.add(14, ControlKind::Check, "Keep");
    c.add(15, ControlKind::Static, "A note");
    c.add(16, ControlKind::Button, "Apply");
    c.add(17, ControlKind::ComboList);
    c.add(1, ControlKind::Button, "OK");
    c.add(2, ControlKind::Button, "Cancel");
}

} // namespace

TEST(WindowLayout, TheDefaultLayoutTiesLabelsSpinsAndButtonRows) {
    ControlSet c;
    declare(c);
    EXPECT_FALSE(c.hasLayout());
    const WindowLayout layout = c.layout();
    ASSERT_EQ(layout.root.kind, LayoutKind::Grid);
    EXPECT_FALSE(layout.size);

    EXPECT_EQ(labelOf(layout, c, 11), "&Name:");
    const LayoutNode* counted = findControl(layout.root, 12);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->kind, LayoutKind::Field);
    EXPECT_EQ(counted->spin, 13); // the arrows stand beside their edit
    EXPECT_EQ(labelOf(layout, c, 12), "");
    EXPECT_EQ(counted->columnSpan, -1); // nothing names it: the whole row

    // A static before a check box or a button labels nothing.
    EXPECT_EQ(findControl(layout.root, 15)->kind, LayoutKind::Control);
    EXPECT_EQ(findControl(layout.root, 16)->kind, LayoutKind::Control);
    const LayoutNode* buttons = findControl(layout.root, 1);
    ASSERT_EQ(buttons->kind, LayoutKind::Buttons);
    EXPECT_EQ(buttons->buttons, (std::vector<ControlId>{1, 2}));

    // Every control is placed exactly once.
    std::vector<ControlId> placed = placedControls(layout.root);
    std::vector<ControlId> declared = c.order();
    std::ranges::sort(placed);
    std::ranges::sort(declared);
    EXPECT_EQ(placed, declared);
    EXPECT_TRUE(layoutTexts(layout.root).empty()); // no label of its own, never an id
}

TEST(WindowLayout, AWindowsOwnDescriptionIsKeptAndRead) {
    ControlSet c;
    declare(c);
    c.setLayout({column({group("Settings", grid({fieldOfStatic(10, 11), field("Count :", 12, 13),
                                                 control(14).at(2, 0, 1, -1)})),
                         control(15).wrapped(), buttonRow({1, 2})}),
                 DialogUnits{200, 100}});
    ASSERT_TRUE(c.hasLayout());
    const WindowLayout layout = c.layout();
    EXPECT_EQ(layout.size, (DialogUnits{200, 100}));
    EXPECT_EQ(groupOf(layout, 11), "Settings");
    EXPECT_EQ(groupOf(layout, 13), "Settings");
    EXPECT_EQ(groupOf(layout, 1), "");
    EXPECT_EQ(labelOf(layout, c, 12), "Count :");
    EXPECT_EQ(labelOf(layout, c, 11), "&Name:");
    EXPECT_EQ(labelOf(layout, c, 10), ""); // the label itself has none
    EXPECT_EQ(layoutTexts(layout.root), (std::vector<std::string>{"Settings", "Count :"}));
    EXPECT_TRUE(findControl(layout.root, 15)->wrap);
    EXPECT_EQ(findControl(layout.root, 14)->row, 2);
    EXPECT_EQ(findControl(layout.root, 99), nullptr);
}

TEST(WindowLayout, DialogUnitsAreQuartersOfTheAverageWidthAndEighthsOfTheHeight) {
    struct Case {
        DialogUnits units;
        int32_t width, height;
        PixelSize expected;
    };
    for (const Case& tc : {Case{{320, 332}, 7, 16, {560, 664}}, Case{{4, 8}, 6, 13, {6, 13}},
                           Case{{185, 93}, 6, 13, {277, 151}}, Case{{0, 0}, 7, 16, {0, 0}}}) {
        EXPECT_EQ(toPixels(tc.units, tc.width, tc.height), tc.expected)
            << tc.units.width << "x" << tc.units.height;
    }
}
