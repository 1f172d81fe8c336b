#include "networks/mpls_setup_page.h"

#include "core/wickmere_in.h"

namespace wickmere {

CMPLSSetup::CMPLSSetup(CWickmereIn& snapIn)
    : SetupPage(kMplsPage), snapIn_(snapIn), changeBus_(snapIn.Bus()), grid_(snapIn) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_LSP_HELP, tbxui::ControlKind::Static, kHelp);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_LSP_HELP), slot(IDC_LSP_GRID).stretched(1)}),
                             kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortsChangedCode, [this] { portsChanged = 1; }));
}

void CMPLSSetup::onCreate() {
    grid_.SetDialogRunner(snapIn_.Sheet().DialogRunner());
    grid_.InitialUpdate();
}

void CMPLSSetup::onSetActive() {
    grid_.SetDialogRunner(snapIn_.Sheet().DialogRunner());
    ApplyChanges();
}

bool CMPLSSetup::onKillActive() {
    if (grid_.editorActive() && !grid_.endEdit()) {
        return false;
    }
    return grid_.StoreLsps();
}

void CMPLSSetup::ApplyChanges() {
    if (portsChanged == 1) {
        grid_.UpdatePortNames(false);
        portsChanged = 0;
    }
}

int32_t CMPLSSetup::SaveSettings() {
    ApplyChanges();
    return grid_.StoreLsps() ? 1 : 0;
}

} // namespace wickmere
