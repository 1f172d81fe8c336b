// The setup-and-run view (CRunView): an empty form that holds the snap-in's set-up screen,
// sized to the view but never below 640 x 480 (the view scrolls).
#pragma once

#include "host/frame/shortcut_bar.h"
#include "ui/core/dialog.h"
#include "ui/core/frame.h"
#include "ui/core/window_layout.h"

namespace host {

inline constexpr int32_t IDD_RUN_VIEW = 15003;
inline constexpr tbxui::DialogUnits kRunViewSize{471, 350};
// Set-up commands the view hands to the set-up screen, which implements them.
inline constexpr tbxui::CommandId ID_RESET_TAB_ORDER = 33280;
inline constexpr tbxui::CommandId ID_CUSTOMIZE_TABS = 61449;

class CRunView final : public tbxui::Dialog {
public:
    CRunView();

    // First update for a new or opened profile: the document's views are reset, the shortcut bar
    // is filled, the snap-in makes its set-up screen in this view's screen host (handed over as
    // the parent window), the frame's caption names the profile and the snap-in's edition, and
    // the boxes take the edition name as their title.
    void OnInitialUpdate(CLoomhallDoc& document, CShortcutListDockBar& bar,
                         tbxui::SetupHost& screen);
    // The set-up screen's size in a view of w x h (also its scroll sizes); the screen keeps
    // `current` when the view is smaller both ways.
    static tbxui::SetupHost::Size LayoutSetupScreen(int32_t w, int32_t h,
                                                    tbxui::SetupHost::Size current);
    // The set-up commands go on to the set-up screen unchanged.
    static bool IsSetupScreenCommand(tbxui::CommandId id) {
        return id == ID_RESET_TAB_ORDER || id == ID_CUSTOMIZE_TABS;
    }
    // Reset Tab Order and Customize Tabs, handed to the screen the host holds; enabled while the
    // document shows the set-up view.
    static void AddCommands(tbxui::CommandTable& commands, const tbxui::SetupHost& screen,
                            const CLoomhallDoc& document);
};

} // namespace host
