#include "host/qt/main_window.h"

#include "ui/qt/bar_views.h"

namespace host::qt {

MainWindow::MainWindow(CMainFrame& frame, tbxui::ViewStack& views, QWidget* parent)
    : tbxui::qt::FrameWindow(frame.Frame(), views, parent), frame_(frame) {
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
}

MainWindow::~MainWindow() {
    frame_.Frame().onEnterFullScreen = nullptr;
    frame_.Frame().onLeaveFullScreen = nullptr;
}

} // namespace host::qt
