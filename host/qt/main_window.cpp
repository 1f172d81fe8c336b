#include "host/qt/main_window.h"

#include "ui/qt/bar_views.h"

namespace host::qt {

MainWindow::MainWindow(CMainFrame& frame, tbxui::ViewStack& views, QWidget* parent)
    : tbxui::qt::FrameWindow(frame.Frame(), views, parent) {
    auto* tools = new tbxui::qt::CommandToolBarView(frame.ToolBar(), this);
    tools->setObjectName(kDefaultToolBar);
    tools->setWindowTitle(kDefaultToolBar);
    addToolBar(Qt::TopToolBarArea, tools);
    setStatusBar(new tbxui::qt::StatusBarView(frame.Status(), this));
}

} // namespace host::qt
