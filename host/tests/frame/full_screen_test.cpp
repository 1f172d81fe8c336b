// The main frame's full-screen controller: the docked bars go while the result view fills the
// screen and the ones that showed come back.
#include "host/frame/full_screen_view.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

// Exercises full screen through the command table: the fixture gives the frame two dock bars, 103
// and 104, hides 104 and then attaches the view, so the tests drive everything by dispatching
// commands. Entering must hide 103, and leaving must bring back 103 but not 104, which was hidden
// beforehand.
struct FullScreenTest : ::testing::Test {
    FullScreenTest() {
        for (const int32_t id : {103, 104}) {
            tbxui::DockBar bar;
            bar.id = id;
            bar.command = static_cast<tbxui::CommandId>(32670 + id);
            frame.addDockBar(std::move(bar));
        }
        frame.setDockBarVisible(104, false);
        view.Attach(frame, commands);
    }
    tbxui::CommandTable commands;
    tbxui::MainFrame frame{commands};
    // The view's callback reads this pointer at each call, so a test can take the main frame away
    // in the middle of full screen by setting it to null.
    tbxui::MainFrame* mainFrame = &frame;
    host::CFullScreenView view{[this] { return mainFrame; }};
};

TEST_F(FullScreenTest, BarsHideInFullScreenAndOnlyTheShownOnesReturn) {
    ASSERT_TRUE(commands.dispatch(host::ID_VIEW_FULLSCREEN));
    EXPECT_TRUE(frame.fullScreen());
    EXPECT_TRUE(commands.state(host::ID_VIEW_TOGGLE_FULLSCREEN).checked);
    EXPECT_FALSE(frame.dockBar(103)->visible);
    ASSERT_TRUE(commands.dispatch(host::ID_VIEW_TOGGLE_FULLSCREEN));
    EXPECT_FALSE(frame.fullScreen());
    EXPECT_TRUE(frame.dockBar(103)->visible);
    EXPECT_FALSE(frame.dockBar(104)->visible);
}

TEST_F(FullScreenTest, WithoutAMainFrameLeavingTouchesNothing) {
    ASSERT_TRUE(commands.dispatch(host::ID_VIEW_FULLSCREEN));
    mainFrame = nullptr;
    ASSERT_TRUE(commands.dispatch(host::ID_VIEW_FULLSCREEN));
    EXPECT_FALSE(frame.dockBar(103)->visible);
}

} // namespace
} // namespace host_test
