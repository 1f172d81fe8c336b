#include "host/qt/main_window.h"

#include "ui/qt/bar_views.h"

namespace host::qt {

MainWindow::MainWindow(CMainFrame& frame, tbxui::ViewStack& views, QWidget* parent)
    : tbxui::qt::FrameWindow(frame.Frame(), views, parent) {
    setStatusBar(new tbxui::qt::StatusBarView(frame.Status(), this));
}

} // namespace host::qt
