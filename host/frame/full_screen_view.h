// The main frame's full-screen controller: around the change into and out of full screen it
// hides the frame's docked bars (so the shown result view fills the screen) and shows them again.
#pragma once

#include "ui/core/frame.h"

#include <functional>
#include <set>

namespace host {

// "Full Screen" and "Toggle view full screen".
inline constexpr tbxui::CommandId ID_VIEW_FULLSCREEN = 32781;
inline constexpr tbxui::CommandId ID_VIEW_TOGGLE_FULLSCREEN = 32782;

class CFullScreenView {
public:
    // `mainFrame` answers the application's main frame, or nullptr when there is none.
    explicit CFullScreenView(std::function<tbxui::MainFrame*()> mainFrame)
        : mainFrame_(std::move(mainFrame)) {}

    // Installs the hooks on the frame and its two commands in the table.
    void Attach(tbxui::MainFrame& frame, tbxui::CommandTable& commands);

    // Before full screen: the bars go.
    void OnEnterFullScreen();
    // After it: the bars that were shown come back, when a main frame still exists.
    void OnLeaveFullScreen();

private:
    void ShowBars(tbxui::MainFrame& frame, bool show);

    std::function<tbxui::MainFrame*()> mainFrame_;
    std::set<int32_t> hidden_;
};

} // namespace host
