// The windows of the running host that the automation functions reach: the grid of the active
// document's current results view and the main frame's shortcut bar. A window's identity is the
// address of the model it shows, the identity its adapter registers with the agent.
#pragma once

#include "host/app/automation_functions.h"

#include <functional>

namespace host {

class CLoomhallDoc;

tbx::automation::WindowId AutomationWindowOf(const void* model);

// The grid the active tab of the document's current results view shows; nullptr while the
// set-up view is current or the tab shows a chart.
tbxui::GridModel* CurrentResultsGrid(CLoomhallDoc& document);

class HostAutomationWindows final : public IAutomationWindows {
public:
    // `currentGrid` finds the grid of the active document's current results view.
    HostAutomationWindows(std::function<tbxui::GridModel*()> currentGrid,
                          tbxui::ShortcutBar& shortcutBar)
        : currentGrid_(std::move(currentGrid)), shortcutBar_(shortcutBar) {}

    tbxui::GridModel* ResultsGrid(tbx::automation::WindowId window) override;
    tbxui::ShortcutBar* ShortcutBar(tbx::automation::WindowId window) override;

private:
    std::function<tbxui::GridModel*()> currentGrid_;
    tbxui::ShortcutBar& shortcutBar_;
};

} // namespace host
