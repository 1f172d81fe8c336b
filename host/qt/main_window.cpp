#include "host/qt/main_window.h"

#include "host/frame/main_frame.h"
#include "host/frame/main_menu.h"
#include "ui/qt/bar_views.h"

namespace host::qt {

namespace {
// The dock bar holding the shortcut bar, and its width.
constexpr int32_t kShortcutDockBar = 103;
constexpr int32_t kShortcutDockWidth = 150;
} // namespace

MainWindow::MainWindow(CMainFrame& frame, tbxui::ViewStack& views, tbxui::ShortcutBar* shortcuts,
                       QWidget* parent)
    : tbxui::qt::FrameWindow(frame.Frame(), views, parent), frame_(frame) {
    if (shortcuts != nullptr) {
        if (frame.Frame().dockBar(kShortcutDockBar) == nullptr) {
            frame.Frame().addDockBar(tbxui::DockBar{kShortcutDockBar,
                                                    "Shortcuts",
                                                    tbxui::DockSide::Left,
                                                    {tbxui::DockSide::Left, tbxui::DockSide::Right},
                                                    kShortcutDockWidth,
                                                    tbxui::kCmdShortcutBar,
                                                    true});
        }
        dockBar(kShortcutDockBar, new tbxui::qt::ShortcutBarView(*shortcuts, this));
    }
    auto* tools = new tbxui::qt::CommandToolBarView(frame.ToolBar(), this);
    tools->setObjectName(kDefaultToolBar);
    tools->setWindowTitle(kDefaultToolBar);
    addToolBar(Qt::TopToolBarArea, tools);
    // The full-screen view shows the views alone.
    frame.Frame().onEnterFullScreen = [tools] { tools->hide(); };
    frame.Frame().onLeaveFullScreen = [tools] { tools->show(); };
    auto* status = new tbxui::qt::StatusBarView(frame.Status(), this);
    // The scrolling status text, white, over the message pane; shown only during a run.
    status->addWidget(new tbxui::qt::MarqueeLabel(frame.MarqueePane(), status), 1);
    setStatusBar(status);
    // Exit closes the window as its close button does: the frame asks first.
    frame.Frame().commands().add({ID_APP_EXIT, "E&xit", {}, [this] { close(); }, {}, {}, {}});
    BuildMenus();
}

void MainWindow::BuildMenus() { setMenus(MainMenu(frame_.Frame().commands())); }

MainWindow::~MainWindow() {
    frame_.Frame().onEnterFullScreen = nullptr;
    frame_.Frame().onLeaveFullScreen = nullptr;
}

} // namespace host::qt
