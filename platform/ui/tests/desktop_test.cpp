#include "ui/core/control_set.h"
#include "ui/core/desktop.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(Desktop, RefusedKeysBeepAndAreNotTaken) {
    MemoryDesktop d;
    installDesktop(&d);
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    // Digits (main row and keypad) and Backspace only.
    c.setKeyFilter(1, [](ControlId, const KeyPress& k) {
        return (k.vk >= 48 && k.vk <= 57) || (k.vk >= 96 && k.vk <= 105) || k.vk == 8;
    });
    EXPECT_TRUE(c.userKey(1, {101, '5'}));
    EXPECT_FALSE(c.userKey(1, {71, 'g'}));
    EXPECT_EQ(d.beeps, std::vector<BeepKind>{BeepKind::Default});
    c.add(2, ControlKind::Edit);
    EXPECT_TRUE(c.userKey(2, {71, 'g'})); // no filter: every key is taken
    {
        WaitCursor outer;
        WaitCursor inner;
        EXPECT_EQ(d.waitDepth, 2);
    }
    EXPECT_EQ(d.waitDepth, 0);
    installDesktop(nullptr);
}

TEST(Desktop, ProgramsStartWithoutAShell) {
    EXPECT_TRUE(startProgram({"true"}));
    EXPECT_FALSE(startProgram({"/nonexistent/viewer", "log.txt"}));
    EXPECT_FALSE(startProgram({}));
    EXPECT_FALSE(startProgram({"true; false"})); // a name, not a command line
}

TEST(Desktop, TwipsAtTheScreensDpi) {
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(10515, 96), 701);
    EXPECT_EQ(pixelsToTwips(1, 96), 15);
    EXPECT_EQ(pixelsToTwips(448, 96), 6720);
}
