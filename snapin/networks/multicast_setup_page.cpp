/*
 * Shows the multicast group grid under a hint and keeps it in step with the set-up. A port change
 * does not touch the grid at once: it leaves a flag, which LoadPortInfo acts on when the page is
 * created or activated. Edits go the other way through StoreGroups, when the page is left or its
 * settings are saved.
 */
#include "networks/multicast_setup_page.h"

#include "core/setup.h"
#include "core/setup_parameters.h"
#include "sheet/change_bus.h"
#include "sheet/page_host.h"

namespace wickmere {

CTabSetupMultiCast::CTabSetupMultiCast(PageContext context)
    : SetupPage(kMulticastPage), context_(context), setup_(context.setup),
      changeBus_(context.changeBus), grid_(context), dialogs_(context.setup, grid_) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_MULTICAST_HINT, tbxui::ControlKind::Static, kInitialHint);
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({control(IDC_MULTICAST_HINT), slot(IDC_MULTICAST_GRID).stretched(1)}),
                     kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortsChangedCode, [this] { relabelPending = true; }));
    grid_.SetPageMessages([this](int32_t message, int32_t arg) { OnGridMessage(message, arg); });
    grid_.SetExtraCommands([this](tbxui::CommandId command) { dialogs_.Run(command); });
}

void CTabSetupMultiCast::SetHintText() {
    controls().setText(IDC_MULTICAST_HINT,
                       setup_.Ports().igmpIds.empty() ? kNoPortsHint : kPortsHint);
}

void CTabSetupMultiCast::OnGridMessage(int32_t message, int32_t) {
    if (message == CMulticastGrid::kEmptyChangedMessage) {
        SetHintText();
    }
}

void CTabSetupMultiCast::LoadPortInfo() {
    // A rebuilt port list takes precedence over a mere relabel. Its flag is cleared once the
    // groups are loaded, so that the next activation does not load them again.
    if (context_.changes.igmpPortListRebuilt != 0) {
        SetHintText();
        grid_.BuildPortMaps();
        grid_.LoadGroups();
        context_.changes.igmpPortListRebuilt = 0;
    } else if (relabelPending) {
        grid_.LabelPortColumns();
        relabelPending = false;
    }
}

void CTabSetupMultiCast::onCreate() {
    dialogs_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    // The grid shows the set-up's groups from the start: leaving the page stores the grid
    // into the groups, so an unloaded grid would store none.
    context_.changes.igmpPortListRebuilt = 1;
    LoadPortInfo();
}

void CTabSetupMultiCast::onSetActive() {
    dialogs_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    LoadPortInfo();
}

// An edit that cannot be ended keeps the page from being left, and nothing is stored then. The
// edit has to end before SaveSettings so that the grid is stored without a cell still open.
bool CTabSetupMultiCast::onKillActive() {
    if (grid_.editorActive() && !grid_.endEdit()) {
        return false;
    }
    SaveSettings();
    return true;
}

int32_t CTabSetupMultiCast::SaveSettings() {
    grid_.StoreGroups();
    return 1;
}

} // namespace wickmere
