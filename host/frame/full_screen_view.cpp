/*
 * Hides the visible dock bars on entering full screen and brings the same ones back on leaving.
 * Attach hooks the frame's callbacks and adds the commands; hidden_ carries the bar ids between
 * the two events.
 */
#include "host/frame/full_screen_view.h"

namespace host {

void CFullScreenView::Attach(tbxui::MainFrame& frame, tbxui::CommandTable& commands) {
    // The callbacks capture this and the command handlers the frame, so both must outlive their
    // use.
    frame.onEnterFullScreen = [this] { OnEnterFullScreen(); };
    frame.onLeaveFullScreen = [this] { OnLeaveFullScreen(); };
    for (const auto& [id, text] :
         {std::pair{ID_VIEW_FULLSCREEN, "&Full Screen"},
          std::pair{ID_VIEW_TOGGLE_FULLSCREEN, "Toggle view full screen"}}) {
        tbxui::Command command;
        command.id = id;
        command.text = text;
        command.handler = [&frame] { frame.toggleFullScreen(); };
        command.isChecked = [&frame] { return frame.fullScreen(); };
        commands.add(std::move(command));
    }
}

void CFullScreenView::ShowBars(tbxui::MainFrame& frame, bool show) {
    if (!show) {
        // With bars 1 and 3 visible and 2 hidden, only 1 and 3 are noted, so 2 stays hidden
        // afterwards.
        hidden_.clear();
        for (const tbxui::DockBar& bar : frame.dockBars()) {
            if (bar.visible) {
                hidden_.insert(bar.id);
            }
        }
    }
    for (const int32_t id : hidden_) {
        frame.setDockBarVisible(id, show);
    }
    if (show) {
        hidden_.clear();
    }
}

void CFullScreenView::OnEnterFullScreen() {
    if (tbxui::MainFrame* frame = mainFrame_()) {
        ShowBars(*frame, false);
    }
}

void CFullScreenView::OnLeaveFullScreen() {
    if (tbxui::MainFrame* frame = mainFrame_()) {
        ShowBars(*frame, true);
    }
}

} // namespace host
