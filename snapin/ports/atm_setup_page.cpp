#include "ports/atm_setup_page.h"

#include "core/setup.h"
#include "ports/atm_dialogs.h"
#include "sheet/page_host.h"

namespace wickmere {

ATMSetup::ATMSetup(PageContext context)
    : SetupPage(kAtmPage), context_(context), changeBus_(context.changeBus), grid_(context) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_ATM_NOTE, tbxui::ControlKind::Static, kNote);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_ATM_NOTE), slot(IDC_ATM_GRID).stretched(1)}),
                             kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortNamesCode, [this] { relabel_ = 1; }));
    followed_.push_back(changeBus_.Follow(kReadStatesCode, [this] { reload_ = 1; }));
    grid_.SetVcWizard([this](ATMGrid& grid) {
        if (tbxui::IDialogRunner* runner = context_.host.DialogRunner()) {
            RunVcWizard(grid, *runner);
        }
    });
    grid_.SetBridgedHeaderDialog([this](CATMPort&, AtmVcRecord& vc) {
        if (tbxui::IDialogRunner* runner = context_.host.DialogRunner()) {
            CAtmBridgedMode dialog(vc);
            runner->runModal(dialog);
        }
    });
}

void ATMSetup::onCreate() {
    created_ = true;
    grid_.InitGrid();
}

void ATMSetup::onSetActive() {
    ApplyChanges();
    grid_.UpdateBurstColumn();
}

int32_t ATMSetup::SaveSettings() {
    if (created_) {
        grid_.CommitCurrentCell();
    }
    return 1;
}

void ATMSetup::ApplyChanges() {
    if (relabel_ != 0) {
        grid_.RelabelPorts();
        relabel_ = 0;
    }
    if (reload_ != 0) {
        grid_.LoadAtmPorts();
        reload_ = 0;
    }
}

} // namespace wickmere
