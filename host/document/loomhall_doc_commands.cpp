// The document's commands: File Save and Save As, the Run and View > Results menus of the tests,
// Setup and Run, Stop Test and the DHCP commands.
#include "host/document/loomhall_doc.h"

#include "host/base/command_ids.h"
#include "tbx/settings/profile.h"

#include <string>

namespace host {

namespace {

// The script carries the rate-adjust values of the test types up to this one.
constexpr int32_t kLastScriptTestType = 6;

} // namespace

// Builds the items from the snap-in's test names, so a test's place in that list fixes its command
// id. The third test, index 2, gets 1003 when firstCommand is 1001 and 45502 when it is 45500.
// OnViewResults subtracts the same base to get index 2 back, so the bases and the order of the
// names must stay in step. Without a host object the menu is empty.
tbxui::MenuTemplate CLoomhallDoc::BuildTestMenu(int32_t firstCommand) const {
    tbxui::MenuTemplate menu;
    if (!kit_) {
        return menu;
    }
    const auto& names = kit_->Property().testNames;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        tbxui::MenuItem item =
            tbxui::menuCommand(static_cast<tbxui::CommandId>(firstCommand + index),
                               tbxui::numberedMenuText(index, names[i]));
        // While the set-up view is shown, currentView_ is -1 and matches no index, so no test is
        // ticked.
        item.checked = firstCommand == kViewResultsFirst && currentView_ == index;
        item.greyed = firstCommand == kRunTestFirst && running_; // one run at a time
        menu.push_back(std::move(item));
    }
    return menu;
}

// Does nothing unless a snap-in is loaded. The values go into the settings file first, so they are
// already there when the snap-in is called.
void CLoomhallDoc::OnExportToKsc() {
    if (!kit_ || !kit_->HasSnapIn()) {
        return;
    }
    // The upper bound is inclusive: seven keys, Test_0 to Test_6, are written, and types 7 and 8
    // of the nine test types get none.
    for (int32_t type = 0; type <= kLastScriptTestType; ++type) {
        tbx::settings::profile::writeInt(settingsPath_, "GENERAL", "Test_" + std::to_string(type),
                                         BpsAdjustOf(type));
    }
    int32_t ok = 0;
    kit_->SnapIn().UpdateData(&ok);
    kit_->SnapIn().WriteKSCOutputFile();
}

// The handlers capture this, so the table must not call them once the document is gone. States are
// given as functions rather than values, because running_, modified_ and currentView_ change after
// the commands are added.
void CLoomhallDoc::AddCommands(tbxui::CommandTable& commands) {
    const auto idle = [this] { return !running_; };
    AddReportCommands(commands);
    AddMailCommands(commands);
    // A profile with no path yet goes to the file dialog, since OnFileSave returns false for an
    // empty path.
    commands.add({ID_FILE_SAVE,
                  "&Save",
                  {},
                  [this] { pathName_.empty() ? SaveAsChosen() : OnFileSave(); },
                  [this] { return modified_ && !running_; },
                  {},
                  {}});
    commands.add({ID_FILE_SAVE_AS, "Save &As...", {}, [this] { SaveAsChosen(); }, idle, {}, {}});
    commands.add({ID_SETUP_AND_RUN,
                  "Setup and Run",
                  {},
                  [this] { OnSetupAndRun(); },
                  {},
                  [this] { return currentView_ == kSetupViewIndex; },
                  {}});
    commands.add({ID_EXPORT_TO_KSC,
                  "Export To KSC...",
                  {},
                  [this] { OnExportToKsc(); },
                  [this] { return app_.Connected(); },
                  {},
                  {}});
    commands.add({ID_STOP_TEST,
                  "Stop Test",
                  "Shift+F5",
                  [this] { OnStopTest(); },
                  [this] { return running_.load(); },
                  {},
                  {}});
    commands.add({ID_DHCP_REQUEST,
                  "DHCP Request",
                  {},
                  [this] { DhcpRequest(); },
                  [this] { return CanDhcpRequest(); },
                  {},
                  {}});
    commands.add({ID_DHCP_RELEASE,
                  "DHCP Release",
                  {},
                  [this] { DhcpRelease(); },
                  [this] { return CanDhcpRelease(); },
                  {},
                  {}});
    commands.add({ID_DHCP_STATUS,
                  "DHCP Status",
                  {},
                  [this] { OnDhcpStatus(); },
                  {},
                  [this] { return dhcpStatus_; },
                  {}});
    // The menu is handed over as a function because the test names come from kit_, which is
    // replaced with each profile loaded.
    commands.addRange({kRunTestFirst, kRunTestLast,
                       [this](tbxui::CommandId id) { RunTest(static_cast<int32_t>(id)); },
                       [this] { return BuildTestMenu(kRunTestFirst); }});
    commands.addRange({kViewResultsFirst, kViewResultsLast,
                       [this](tbxui::CommandId id) { OnViewResults(id); },
                       [this] { return BuildTestMenu(kViewResultsFirst); }});
}

} // namespace host
