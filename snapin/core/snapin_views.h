// How the snap-in's own windows reach the screen. The module's Qt views install themselves when
// the library is loaded; they show a window only in a program with a user interface. Without
// them (tests and tools on snapin_core) the windows live as models only.
#pragma once

#include "sheet/page_context.h"
#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/splash.h"

#include <functional>
#include <memory>

namespace wickmere {

class SnapInViews {
public:
    virtual ~SnapInViews() = default;
    // The timers of the windows' display times.
    virtual tbxui::TimerService& Timers() = 0;
    // The splash window on the screen, kept while the answer lives; null when nothing shows it.
    virtual std::shared_ptr<void> ShowSplash(tbxui::SplashScreen& splash) = 0;
    // Runs the set-up screen's dialogs ("Customize Tabs"); null when nothing shows them.
    virtual tbxui::IDialogRunner* Dialogs() { return nullptr; }
    // What the Test Iterations page's "Custom Frames Table" runs: the table over a byte editor of
    // the screen's; empty when nothing shows it.
    virtual std::function<void()> CustomFramesTable(PageContext /*context*/) { return {}; }
    // The screen's pop-up menus, where the pages' and dialogs' grids and lists show their
    // context menus; null when nothing shows them.
    virtual tbxui::IPopupMenus* PopupMenus() { return nullptr; }
    // The screen's clipboard; null without a screen.
    virtual tbxui::IClipboard* Clipboard() { return nullptr; }
};

// The installed views; null when none is.
SnapInViews* snapInViews();
void installSnapInViews(SnapInViews* views);

// The installed views' pop-up menus and clipboard; null when no views are installed or they
// have none.
tbxui::IPopupMenus* viewPopupMenus();
tbxui::IClipboard* viewClipboard();

} // namespace wickmere
