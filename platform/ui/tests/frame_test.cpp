/*
 * Drives the main frame and the parts it hosts through in-memory views and settings, so no real
 * window is needed. Commands enter through dispatch, where the table's guard can swallow them
 * before they reach the frame, a table handler or the focused child. Closing is a fixed sequence
 * of question, leaving full screen, saving hook and stored position. The later tests cover the
 * stack of views, the scrolling text and the host that passes its enabled flag, size and commands
 * on to the setup sheet.
 */
#include "ui/core/frame.h"
#include "ui/core/sheet.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// The command table is declared before the frame because the frame is built on it. Each handler
// appends its id as text to ran, so a test can tell a command run from the table from one the view
// sent to the focused child, which lands in view.sentToFocused.
struct FrameFixture : ::testing::Test {
    CommandTable commands;
    MainFrame frame{commands};
    MemoryFrameView view;
    MemoryWindowSettings settings;
    std::vector<std::string> ran;
    FrameFixture() {
        frame.setView(&view);
        for (CommandId id : {kCmdEditCopy, kCmdEditPaste, CommandId(32826)}) {
            commands.add(
                {id, "", "", [this, id] { ran.push_back(std::to_string(id)); }, {}, {}, {}});
        }
    }
};

} // namespace

TEST_F(FrameFixture, CloseIsRefusedUntilAgreedThenLeavesFullScreenAndKeepsThePlace) {
    settings.writeInt("Setting", "PosX", 40);
    settings.writeInt("Setting", "PosY", 30);
    EXPECT_EQ(frame.restorePlacement(settings, "Setting"), (WindowPos{40, 30}));
    bool running = true;
    std::vector<std::string> steps;
    frame.queryClose = [&] {
        steps.emplace_back("ask");
        return !running;
    };
    // The text depends on the mode at the moment of saving: "save" in the expected steps proves
    // that full screen had already ended when the hook ran.
    frame.onClosing = [&] { steps.emplace_back(frame.fullScreen() ? "save in full" : "save"); };
    frame.onLeaveFullScreen = [&] { steps.emplace_back("bars back"); };
    frame.toggleFullScreen();

    // A refusal must stop everything after the question: the frame stays open and in full screen,
    // and the stored PosX is still 40 rather than 100.
    EXPECT_FALSE(frame.requestClose({100, 200}, false));
    EXPECT_FALSE(frame.closed());
    EXPECT_TRUE(frame.fullScreen());
    EXPECT_EQ(settings.getInt("Setting", "PosX"), 40);

    running = false;
    EXPECT_TRUE(frame.requestClose({100, 200}, false));
    EXPECT_TRUE(frame.closed());
    EXPECT_EQ(steps, (std::vector<std::string>{"ask", "ask", "bars back", "save"}));
    EXPECT_EQ(restorePosition(settings, "Setting"), (WindowPos{100, 200}));
}

TEST_F(FrameFixture, FullScreenCommandTogglesThroughTheHooksUnlessSwallowed) {
    std::vector<std::string> hooks;
    frame.onEnterFullScreen = [&] { hooks.emplace_back("bars hidden"); };
    frame.onLeaveFullScreen = [&] { hooks.emplace_back("bars shown"); };
    EXPECT_TRUE(frame.dispatch(kCmdFullScreen));
    EXPECT_TRUE(frame.fullScreen());
    EXPECT_TRUE(frame.dispatch(kCmdFullScreen));
    EXPECT_FALSE(frame.fullScreen());
    EXPECT_EQ(hooks, (std::vector<std::string>{"bars hidden", "bars shown"}));
    EXPECT_TRUE(commands.state(kCmdFullScreen).enabled);
    // A guard that returns true swallows the command: dispatch answers false and the mode stays as
    // it was.
    commands.setGuard([](CommandId) { return true; }); // connecting
    EXPECT_FALSE(frame.dispatch(kCmdFullScreen));
    EXPECT_FALSE(frame.fullScreen());
}

TEST_F(FrameFixture, BarLayoutIsKeptAsTheWindowsOwnBlob) {
    EXPECT_FALSE(frame.restoreBarState(settings, "State\\2.00.00\\")); // nothing stored
    view.bars = {1, 2, 3};
    // The bar state is saved from the closing hook, so requestClose alone has to bring the view's
    // bytes into the settings.
    frame.onClosing = [&] { frame.saveBarState(settings, "State\\2.00.00\\"); };
    EXPECT_TRUE(frame.requestClose({0, 0}, false));
    EXPECT_EQ(settings.getBinary("State\\2.00.00\\", MainFrame::kBarStateEntry),
              (std::vector<uint8_t>{1, 2, 3}));
    // A second frame with an empty view stands for the next start; its bytes can come from nowhere
    // but the settings.
    MemoryFrameView next;
    MainFrame again(commands);
    again.setView(&next);
    EXPECT_TRUE(again.restoreBarState(settings, "State\\2.00.00\\"));
    EXPECT_EQ(next.bars, (std::vector<uint8_t>{1, 2, 3}));
}

// Windows parks a minimised window at -32000, -32000. Storing that would bring the frame back off
// screen, so with the second argument true no position is written and the settings stay empty.
TEST_F(FrameFixture, AMinimisedFrameClosesWithoutMovingItsPlace) {
    frame.restorePlacement(settings, "Setting");
    EXPECT_TRUE(frame.requestClose({-32000, -32000}, true));
    EXPECT_EQ(restorePosition(settings, "Setting"), std::nullopt);
}

// Copy runs from the table while the frame is active. Once it is not, Paste goes to the focused
// child although the table has a handler for it. 32826 is no edit command, so it runs from the
// table either way.
TEST_F(FrameFixture, EditCommandsGoToTheFocusedChildOnlyWhenAnotherWindowIsActive) {
    EXPECT_TRUE(frame.dispatch(kCmdEditCopy));
    view.frameActive = false;
    EXPECT_TRUE(frame.dispatch(kCmdEditPaste));
    EXPECT_TRUE(frame.dispatch(kCmdEditRedo)); // not in the table: the child still gets it
    EXPECT_TRUE(frame.dispatch(32826));
    EXPECT_EQ(view.sentToFocused, (std::vector<CommandId>{kCmdEditPaste, kCmdEditRedo}));
    EXPECT_EQ(ran, (std::vector<std::string>{"57634", "32826"}));

    bool connecting = true;
    // The guard comes before both routes: neither the child nor the table gets anything while it
    // returns true, so both counts stay at 2.
    commands.setGuard([&](CommandId) { return connecting; });
    EXPECT_FALSE(frame.dispatch(kCmdEditUndo));
    EXPECT_FALSE(frame.dispatch(32826));
    EXPECT_EQ(view.sentToFocused.size(), 2u);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(FrameFixture, DockedBarCommandShowsAndHidesTheBarAndIsCheckedWhileItShows) {
    frame.addDockBar({103, "Shortcuts", DockSide::Left, {DockSide::Right}, 150, kCmdShortcutBar});
    const MenuTemplate viewMenu{menuCommand(kCmdShortcutBar, "Short&cut Bar")};
    // Works on a copy of the template, so each call shows the check mark that the command state
    // gives now, not one left by an earlier call.
    auto checkedInMenu = [&] {
        MenuTemplate shown = viewMenu;
        applyCommandStates(shown, commands);
        return shown.at(0).checked;
    };
    EXPECT_TRUE(frame.dockBar(103)->visible);
    EXPECT_TRUE(checkedInMenu());

    // Changes are counted from here, so whatever adding the bar reported does not matter.
    const int32_t before = view.changes;
    EXPECT_TRUE(frame.dispatch(kCmdShortcutBar));
    EXPECT_FALSE(frame.dockBar(103)->visible);
    EXPECT_FALSE(checkedInMenu());
    EXPECT_EQ(view.changes, before + 1);

    frame.setDockBarVisible(103, true); // the window showed it (a restored layout)
    EXPECT_TRUE(checkedInMenu());
    frame.setDockBarVisible(103, true);
    // The command made one change and the first setDockBarVisible another; repeating the same
    // state must add none.
    EXPECT_EQ(view.changes, before + 2); // no change, no news
    frame.setDockBarVisible(7, false);   // no such bar
    EXPECT_EQ(frame.dockBar(7), nullptr);

    commands.setGuard([](CommandId) { return true; }); // connecting
    EXPECT_FALSE(frame.dispatch(kCmdShortcutBar));
    EXPECT_TRUE(frame.dockBar(103)->visible);
}

// Window ids and view indexes differ by a fixed offset: 59653 is view 4. The first results view is
// the lowest number, not the first added, hence 2 after adding 4 and then 2. Removing a view that
// is not showing leaves the active one alone.
TEST(ViewStack, ShowsOneViewAndFallsBackToTheSetupView) {
    ViewStack stack;
    EXPECT_EQ(stack.active(), ViewStack::kSetupView);
    EXPECT_EQ(stack.firstResultsView(), -1);
    EXPECT_FALSE(stack.show(2));
    stack.addResultsView(4);
    stack.addResultsView(2);
    EXPECT_EQ(stack.firstResultsView(), 2);
    EXPECT_TRUE(stack.show(ViewStack::indexOfWindow(59653)));
    EXPECT_EQ(stack.active(), 4);
    EXPECT_EQ(ViewStack::windowIdOf(stack.active()), 59653);
    stack.removeResultsView(2);
    EXPECT_EQ(stack.active(), 4);
    stack.removeResultsView(4);
    EXPECT_EQ(stack.active(), ViewStack::kSetupView);
}

TEST(Marquee, StepsMoveTheFirstCharacterToTheEnd) {
    Marquee m;
    m.setText("abc" + std::string(10, ' '));
    EXPECT_EQ(m.shownText(), "abc          ");
    m.step();
    EXPECT_EQ(m.shownText(), "bc          a");
    // Starts at 1 for the step already made. The text has 3 + 10 = 13 characters, so 13 steps
    // bring it round to the start; kMaxSteps keeps the loop finite if it never gets there.
    int32_t steps = 1;
    while (m.shownText() != m.text() && steps < Marquee::kMaxSteps) {
        m.step();
        ++steps;
    }
    EXPECT_EQ(steps, 13);
    Marquee empty;
    empty.step(); // nothing to move
    EXPECT_EQ(empty.shownText(), "");
}

TEST(SetupHost, AFlagGivenBeforeTheSheetExistsReachesItsPages) {
    struct Counted : Page {
        using Page::Page;
        std::vector<bool> flags;
        void onEnable(bool e) override {
            Page::onEnable(e);
            flags.push_back(e);
        }
    };
    // The pages are declared before the sheet that refers to them, so they are destroyed after it.
    Counted a("Ports");
    Counted b("Flows");
    Sheet sheet;
    sheet.addPage(a);
    sheet.addPage(b);
    // Makes the first page alone. It is told of the flag when the host attaches, while the second
    // has to pick it up when it is made.
    sheet.setActivePage(0);

    SetupHost host;
    host.enable(false);
    host.attach(sheet);
    EXPECT_FALSE(sheet.allEnabled());
    EXPECT_EQ(a.flags, std::vector<bool>{false});
    sheet.setActivePage(1); // made later: reads the flag
    EXPECT_FALSE(b.enabled());
    host.enable(true);
    EXPECT_TRUE(a.enabled() && b.enabled());
    EXPECT_TRUE(host.detach());
    EXPECT_FALSE(host.detach());
    host.enable(false); // no sheet: kept for the next one
    // The sheet keeps the last flag it had while attached; disabling the host afterwards must not
    // reach it.
    EXPECT_TRUE(sheet.allEnabled());
}

// A width below 640 or a height below 480 is raised on its own, so 500x600 gives 640x600. When
// both are too small, the kept size is used instead: 500x300 gives 700x500, not 640x480.
TEST(SetupHost, ASmallViewScrollsOverTheSmallestSheet) {
    const SetupHost::Size kept{700, 500};
    struct Case {
        int32_t w, h;
        SetupHost::Size want;
    };
    for (const Case& c : {Case{800, 600, {800, 600}}, Case{500, 600, {640, 600}},
                          Case{800, 300, {800, 480}}, Case{500, 300, kept}}) {
        EXPECT_EQ(SetupHost::screenSize(c.w, c.h, kept), c.want) << c.w << "x" << c.h;
    }
}

namespace tbxui {
namespace {

TEST(SetupHost, CommandsReachTheHostedScreenOnlyWhileItIsThere) {
    constexpr CommandId kTabOrder = 33280;
    Sheet sheet;
    SetupHost host;
    std::vector<CommandId> received;
    EXPECT_FALSE(host.sendCommand(kTabOrder)); // no screen yet
    host.attach(sheet);
    EXPECT_FALSE(host.sendCommand(kTabOrder)); // a screen that takes no commands
    // Attaching again with a receiver replaces the plain attachment. Of the four sends, just the
    // one made while this receiver is attached arrives.
    host.attach(sheet, [&received](CommandId id) { received.push_back(id); });
    EXPECT_TRUE(host.sendCommand(kTabOrder));
    host.detach();
    EXPECT_FALSE(host.sendCommand(kTabOrder));
    EXPECT_EQ(received, std::vector<CommandId>{kTabOrder});
}

} // namespace
} // namespace tbxui
