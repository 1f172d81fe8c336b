/*
 * Turns model addresses into window ids and finds the grid or shortcut bar that an id stands for.
 * Both lookups return nullptr when the id does not match.
 */
#include "host/frame/automation_windows.h"

#include "host/document/loomhall_doc.h"
#include "host/document/results_view_link.h"
#include "host/views/result_tab.h"

#include <cstdint>

namespace host {

tbx::automation::WindowId AutomationWindowOf(const void* model) {
    return static_cast<tbx::automation::WindowId>(reinterpret_cast<uintptr_t>(model));
}

tbxui::GridModel* CurrentResultsGrid(CLoomhallDoc& document) {
    // The cast gives null for any view that is not a ResultsViewLink, and for a null view.
    auto* link = dynamic_cast<ResultsViewLink*>(document.View(document.CurrentView()));
    if (link == nullptr) {
        return nullptr;
    }
    IResultTab* pane = link->View().Pane(link->View().ActiveChildKind());
    return pane != nullptr ? pane->Grid() : nullptr;
}

tbxui::GridModel* HostAutomationWindows::ResultsGrid(tbx::automation::WindowId window) {
    tbxui::GridModel* grid = currentGrid_ ? currentGrid_() : nullptr;
    // The id is only compared, never turned back into a pointer, so an outdated id is not
    // dereferenced.
    return grid != nullptr && AutomationWindowOf(grid) == window ? grid : nullptr;
}

tbxui::ShortcutBar* HostAutomationWindows::ShortcutBar(tbx::automation::WindowId window) {
    return AutomationWindowOf(&shortcutBar_) == window ? &shortcutBar_ : nullptr;
}

} // namespace host
