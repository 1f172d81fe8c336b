/*
 * Builds command table entries for the result panes and runs the command picked from a pop-up.
 * AddTestExportCommands goes through AddPaneCommand, and its handlers look up the results view
 * when they run.
 */
#include "host/views/pane_links.h"

namespace host {

void AddPaneCommand(tbxui::CommandTable& table, int32_t id, std::string text,
                    std::function<void()> handler, std::function<bool()> enabled,
                    std::function<bool()> checked) {
    tbxui::Command command;
    command.id = static_cast<tbxui::CommandId>(id);
    command.text = std::move(text);
    command.handler = std::move(handler);
    command.isEnabled = std::move(enabled);
    command.isChecked = std::move(checked);
    table.add(std::move(command));
}

void TrackChartMenu(tbxui::IPopupMenus* popups, const tbxui::MenuTemplate& menu,
                    tbxui::ScreenPoint at, tbxui::CommandTable& commands) {
    if (popups == nullptr || menu.empty()) {
        return;
    }
    // An id of 0 means nothing was chosen, so nothing is dispatched.
    if (const tbxui::CommandId chosen = popups->popupAt(menu.front().submenu, at); chosen != 0) {
        commands.dispatch(chosen);
    }
}

void AddTestExportCommands(tbxui::CommandTable& table, IResultsViewLink* const& view) {
    const auto add = [&table, &view](int32_t id, bool html, bool all) {
        // Captures the caller's pointer by reference: a view set later is seen, and the pointer
        // variable must outlive the table's commands.
        AddPaneCommand(table, id, {}, [&view, html, all] {
            if (view == nullptr) {
                return;
            }
            if (all) {
                // Set before the export reads it and cleared afterwards, so the next plain export
                // is not widened.
                view->SetAllDetails(true);
            }
            html ? view->ExportTestToHtml() : view->ExportCsvFiles();
            if (all) {
                view->SetAllDetails(false);
            }
        });
    };
    add(kCmdExportTestFiles, false, false);
    add(kCmdExportTestFilesAll, false, true);
    add(kCmdExportTestHtml, true, false);
    add(kCmdExportTestHtmlAll, true, true);
}

} // namespace host
