/*
 * Keeps one WAN grid in step with two change flags: a port-name code merely marks the names stale,
 * and ApplyChanges, run on activation and from SaveSettings, does the refresh and clears the
 * flags.
 */
#include "ports/wan_setup_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"

namespace wickmere {

CWAN_Setup::CWAN_Setup(PageContext context)
    : SetupPage(kWanPage), context_(context), changeBus_(context.changeBus), grid_(context) {
    using namespace tbxui;
    controls().setLayout(WindowLayout{column({slot(IDC_WAN_GRID).stretched(1)}), kSetupPageSize});
    grids.push_back(&grid_);
    followed_.push_back(changeBus_.Follow(kPortNamesCode, [this] { portNamesStale_ = 1; }));
}

void CWAN_Setup::onCreate() { grid_.InitGrid(); }

bool CWAN_Setup::onKillActive() {
    if (grid_.editorActive()) {
        grid_.endEdit();
    }
    return SetupPage::onKillActive();
}

int32_t CWAN_Setup::SaveSettings() {
    // Before InitGrid has run there is nothing to refresh, so both flags stay set for a later
    // ApplyChanges.
    if (grid_.Initialized()) {
        ApplyChanges();
    }
    return 1;
}

void CWAN_Setup::ApplyChanges() {
    if (portNamesStale_ != 0) {
        grid_.RefreshPortNames();
        portNamesStale_ = 0;
    }
    if (context_.changes.wanReload != 0) {
        context_.changes.wanReload = 0;
        grid_.LoadPortInfo();
    }
}

} // namespace wickmere
