// The host's main window on Qt: the frame with its tool bar "Default" at the top, its set-up and
// results views, and the status bar with the message pane (the scrolling status text over it
// during a run), the connections pane and the link picture.
#pragma once

#include "host/main_frame.h"
#include "ui/qt/frame_window.h"

namespace host::qt {

class MainWindow : public tbxui::qt::FrameWindow {
    Q_OBJECT
public:
    MainWindow(CMainFrame& frame, tbxui::ViewStack& views, QWidget* parent = nullptr);
    ~MainWindow() override;

private:
    CMainFrame& frame_;
};

} // namespace host::qt
