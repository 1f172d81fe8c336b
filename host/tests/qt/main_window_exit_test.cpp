// The main window's File menu ends the program through Exit as its close button does: the frame
// is asked first, and a frame that refuses keeps the window open.
#include "host/app/loomhall_app.h"
#include "host/frame/main_frame.h"
#include "host/qt/main_window.h"
#include "ui/core/application.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/frame.h"
#include "ui/core/modeless.h"
#include "ui/core/prompt.h"

#include <QApplication>

#include <filesystem>

#include <gtest/gtest.h>

namespace host_test {
namespace {

struct MainWindowExit : ::testing::Test {
    tbxui::MemoryDialogRunner runner;
    host::CLoomhallApp app{
        {tbxui::programDir(), "rillwy-exit-test", std::filesystem::temp_directory_path().string()},
        {},
        [] { return true; },
        runner};
    tbxui::CommandTable commands;
    tbxui::QueueDispatcher dispatcher;
    tbxui::FakeClock clock;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::ViewStack views;
    host::CMainFrame frame{app, commands, dispatcher, clock, boxes};
};

TEST_F(MainWindowExit, ExitClosesTheWindowUnlessTheFrameRefuses) {
    frame.OnCreate();
    host::qt::MainWindow window(frame, views);
    window.show();
    ASSERT_TRUE(window.isVisible());
    // A run in progress: the frame says so and the window stays.
    host::CMainFrame::Document running;
    running.exists = [] { return true; };
    running.runActive = [] { return true; };
    frame.SetDocument(running);
    ASSERT_TRUE(frame.Frame().commands().state(host::ID_APP_EXIT).enabled);
    tbxui::ScriptedPrompt prompt;
    tbxui::installPrompts(&prompt);
    prompt.answer(tbxui::IDOK);
    EXPECT_TRUE(frame.Frame().commands().dispatch(host::ID_APP_EXIT));
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompt.asked.size(), 1u);

    frame.SetDocument({});
    EXPECT_TRUE(frame.Frame().commands().dispatch(host::ID_APP_EXIT));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompt.asked.size(), 1u);
    tbxui::installPrompts(nullptr);
}

} // namespace
} // namespace host_test
