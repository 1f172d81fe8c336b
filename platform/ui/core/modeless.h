// Modeless dialogs: shown at once and painted before the work that follows, left open while the
// program goes on (progress and notice boxes, status panels). A window that goes leaves its
// presenter, which can be shown again.
#pragma once

#include "ui/core/dialog.h"

#include <map>
#include <string>
#include <vector>

namespace tbxui {

struct ModelessStyle {
    bool frameless = false;
    bool toolWindow = false; // no task-bar entry
};

class IModelessDialogs {
public:
    virtual ~IModelessDialogs() = default;
    // Makes the window when there is none (the dialog's onInit runs, as it does when a closed
    // dialog is shown again), centres it on its owner or the screen, shows and paints it.
    virtual void show(Dialog& dialog, ModelessStyle style = {}) = 0;
    virtual void hide(Dialog& dialog) = 0;
    virtual void destroy(Dialog& dialog) = 0;
    // Shown, and not closed by the user since.
    virtual bool visible(const Dialog& dialog) const = 0;
    virtual bool exists(const Dialog& dialog) const = 0;
};

// Test back end: records what happened to each window, by the dialog's title.
class MemoryModelessDialogs : public IModelessDialogs {
public:
    void show(Dialog& dialog, ModelessStyle style = {}) override;
    void hide(Dialog& dialog) override;
    void destroy(Dialog& dialog) override;
    bool visible(const Dialog& dialog) const override;
    bool exists(const Dialog& dialog) const override { return shown_.contains(&dialog); }
    std::vector<std::string> steps; // "show <title>", "init <title>", "hide <title>", ...

private:
    std::map<const Dialog*, bool> shown_;
};

} // namespace tbxui
