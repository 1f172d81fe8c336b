#include "host/qt/main_window.h"

#include "ui/qt/bar_views.h"

namespace host::qt {

MainWindow::MainWindow(CMainFrame& frame, tbxui::ViewStack& views, QWidget* parent)
    : tbxui::qt::FrameWindow(frame.Frame(), views, parent) {
    auto* tools = new tbxui::qt::CommandToolBarView(frame.ToolBar(), this);
    tools->setObjectName(kDefaultToolBar);
    tools->setWindowTitle(kDefaultToolBar);
    addToolBar(Qt::TopToolBarArea, tools);
    auto* status = new tbxui::qt::StatusBarView(frame.Status(), this);
    // The scrolling status text, white, over the message pane; shown only during a run.
    status->addWidget(new tbxui::qt::MarqueeLabel(frame.MarqueePane(), status), 1);
    setStatusBar(status);
}

} // namespace host::qt
