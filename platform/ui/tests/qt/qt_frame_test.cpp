#include "ui/qt/frame_window.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct QtFrameTest : ::testing::Test {
    CommandTable commands;
    MainFrame frame{commands};
    ViewStack views;
    MemoryWindowSettings settings;
    FrameWindow window{frame, views};
};

} // namespace

TEST_F(QtFrameTest, CloseAsksTheFrameAndTheSmallestSizeHolds) {
    EXPECT_EQ(window.minimumSize(), QSize(960, 600));
    frame.setTitle("Rillway");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Rillway"));
    frame.restorePlacement(settings, "Setting");
    bool running = true;
    frame.queryClose = [&] { return !running; };
    window.show();
    window.move(30, 40);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    running = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(restorePosition(settings, "Setting"), (WindowPos{30, 40}));
}

TEST_F(QtFrameTest, TheStackShowsTheActiveViewAndFullScreenFollowsTheFrame) {
    auto* results = new QLabel(QStringLiteral("Throughput"));
    window.setResultsWidget(3, results);
    views.addResultsView(3);
    window.show();
    EXPECT_EQ(window.currentView(), &window.setupArea());
    views.show(3);
    EXPECT_EQ(window.currentView(), results);
    views.removeResultsView(3);
    EXPECT_EQ(window.currentView(), &window.setupArea());

    int hidden = 0;
    frame.onEnterFullScreen = [&] { ++hidden; };
    frame.toggleFullScreen();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(hidden, 1);
    frame.toggleFullScreen();
    EXPECT_FALSE(window.isFullScreen());

    window.showMaximized();
    frame.toggleFullScreen();
    EXPECT_TRUE(window.isFullScreen());
    frame.toggleFullScreen();
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isMaximized()); // back as it was
}

TEST_F(QtFrameTest, ASmallViewScrollsOverTheWholeSetupScreen) {
    auto* screen = new QWidget;
    window.setupArea().setScreen(screen);
    window.resize(1000, 700);
    window.show();
    window.setupArea().resize(900, 300);
    EXPECT_EQ(screen->height(), 480);
    EXPECT_GE(screen->width(), 640);
    EXPECT_GT(window.setupArea().verticalScrollBar()->maximum(), 0);
    window.setupArea().setScreen(nullptr);
    EXPECT_EQ(window.setupArea().widget(), nullptr);
}

TEST_F(QtFrameTest, EditCommandsReachTheFocusedFieldOfAnotherWindow) {
    window.show();
    QLineEdit other;
    other.setText(QStringLiteral("10.0.0.1"));
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    other.selectAll();
    ASSERT_EQ(QApplication::focusWidget(), &other);
    EXPECT_FALSE(window.activeIsFrame());
    EXPECT_TRUE(frame.dispatch(kCmdEditCopy));
    other.clear();
    EXPECT_TRUE(frame.dispatch(kCmdEditPaste));
    EXPECT_EQ(other.text(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(frame.dispatch(kCmdEditUndo));
    EXPECT_EQ(other.text(), QString());
}

TEST_F(QtFrameTest, ToolBarStatesComeBackFromTheStoredBlob) {
    auto* tools = new QToolBar(QStringLiteral("Default"));
    tools->setObjectName(QStringLiteral("Default"));
    window.addToolBar(tools);
    window.show();
    tools->hide();
    ASSERT_TRUE(frame.saveBarState(settings, "State\\2.00.00\\"));

    CommandTable otherCommands;
    MainFrame otherFrame(otherCommands);
    ViewStack otherViews;
    FrameWindow other(otherFrame, otherViews);
    auto* again = new QToolBar(QStringLiteral("Default"));
    again->setObjectName(QStringLiteral("Default"));
    other.addToolBar(again);
    other.show();
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(otherFrame.restoreBarState(settings, "State\\2.00.00\\"));
    EXPECT_FALSE(again->isVisible());
}

TEST_F(QtFrameTest, ShortcutBarDocksLeftAndItsCommandFollowsEveryWayOfHidingIt) {
    frame.addDockBar({103, "Shortcuts", DockSide::Left, {DockSide::Right}, 150, kCmdShortcutBar});
    auto* content = new QLabel(QStringLiteral("Setup and Run"));
    QDockWidget* dock = window.dockBar(103, content);
    ASSERT_NE(dock, nullptr);
    QLabel unknown;
    EXPECT_EQ(window.dockBar(104, &unknown), nullptr);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(dock->widget(), content);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Shortcuts"));
    EXPECT_EQ(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(window.corner(Qt::TopLeftCorner), Qt::LeftDockWidgetArea);
    EXPECT_EQ(window.corner(Qt::BottomLeftCorner), Qt::LeftDockWidgetArea);
    EXPECT_EQ(dock->width(), 150);
    EXPECT_EQ(dock->x(), 0);

    auto checked = [&] { return commands.state(kCmdShortcutBar).checked; };
    EXPECT_TRUE(checked());
    EXPECT_TRUE(frame.dispatch(kCmdShortcutBar));
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(frame.dispatch(kCmdShortcutBar));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(checked());

    dock->close(); // the bar's own close button
    EXPECT_FALSE(frame.dockBar(103)->visible);
    EXPECT_FALSE(checked());
    ASSERT_TRUE(frame.saveBarState(settings, "State\\2.00.00\\"));
    EXPECT_TRUE(frame.dispatch(kCmdShortcutBar));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(frame.restoreBarState(settings, "State\\2.00.00\\"));
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(checked());

    EXPECT_TRUE(frame.dispatch(kCmdShortcutBar));
    window.hide(); // the window going away leaves the bar's state alone
    EXPECT_TRUE(frame.dockBar(103)->visible);
    EXPECT_TRUE(checked());
}

TEST(QtMarquee, ThePaneShowsTheScrolledTextOnlyWhileItIsShown) {
    Marquee marquee;
    QWidget bar;
    auto* pane = new MarqueeLabel(marquee, &bar);
    bar.show();
    EXPECT_FALSE(pane->isVisible());
    marquee.setText("Running Test..." + std::string(10, ' '));
    marquee.setVisible(true);
    EXPECT_TRUE(pane->isVisible());
    marquee.step();
    EXPECT_EQ(pane->text(), QStringLiteral("unning Test...          R"));
    EXPECT_EQ(pane->palette().color(QPalette::Window), QColor(Qt::white));
    marquee.setVisible(false); // the run ended
    EXPECT_FALSE(pane->isVisible());
}
