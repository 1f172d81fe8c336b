// The host's main window on Qt: the frame with its tool bar "Default" at the top, its set-up and
// results views, and the status bar with the message pane (the scrolling status text over it
// during a run), the connections pane and the link picture.
#pragma once

#include "host/frame/main_frame.h"
#include "ui/core/bars.h"
#include "ui/qt/frame_window.h"

namespace host::qt {

class MainWindow : public tbxui::qt::FrameWindow {
    Q_OBJECT
public:
    // With a shortcut bar, it is docked on the left.
    MainWindow(CMainFrame& frame, tbxui::ViewStack& views, tbxui::ShortcutBar* shortcuts = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;
    // The menu bar from the commands the table holds now (made at construction; again once
    // the document's and the application's commands are in).
    void BuildMenus();

private:
    CMainFrame& frame_;
};

} // namespace host::qt
