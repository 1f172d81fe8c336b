#include "networks/mpls_setup_page.h"

#include "sheet/change_bus.h"
#include "sheet/page_host.h"

namespace wickmere {

CMPLSSetup::CMPLSSetup(PageContext context)
    : SetupPage(kMplsPage), context_(context), changeBus_(context.changeBus), grid_(context) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_LSP_HELP, tbxui::ControlKind::Static, kHelp);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_LSP_HELP), slot(IDC_LSP_GRID).stretched(1)}),
                             kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortsChangedCode, [this] { portsChanged = 1; }));
}

void CMPLSSetup::onCreate() {
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
    grid_.InitialUpdate();
}

void CMPLSSetup::onSetActive() {
    grid_.SetDialogRunner(context_.host.Sheet().DialogRunner());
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
