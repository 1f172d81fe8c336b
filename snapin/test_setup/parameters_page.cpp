#include "test_setup/parameters_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"

namespace wickmere {

CParameters::CParameters(PageContext context, const RunHost& runs)
    : SetupPage(kTestSetupPage), changeBus_(context.changeBus), m_sheet(context, runs) {
    // The frame's box is where the nested sheet's view sits.
    controls().setLayout(
        tbxui::WindowLayout{tbxui::column({tbxui::slot(IDC_SETUP_FRAME)}), kSetupPageSize});
}

// The main sheet disables a page it makes while the set-up is locked, the nested pages with it.
void CParameters::onCreate() { m_sheet.Create(); }

void CParameters::onSetActive() {
    if (SetupSheetPage* page = m_sheet.ActivePage()) {
        page->onSetActive();
    }
}

bool CParameters::onKillActive() {
    PublishChanges();
    return DoDataExchange();
}

void CParameters::onEnable(bool enabled) {
    SetupPage::onEnable(enabled);
    if (m_sheet.HasWindow()) {
        m_sheet.Sheet()->enableAll(enabled);
    }
}

bool CParameters::DoDataExchange() {
    for (const SetupSheetPageNumber n : CSetupSheet::kCommitOrder) {
        if (m_sheet.Page(n).CommitToSetup() == 0) {
            return false;
        }
    }
    return true;
}

int32_t CParameters::SaveSettings() {
    if (!realised()) {
        return 1;
    }
    ApplyChanges();
    if (!DoDataExchange()) {
        return 0;
    }
    for (const SetupSheetPageNumber n : CSetupSheet::kRecommitOrder) {
        if (m_sheet.Page(n).CommitToSetup() == 0) {
            return 0;
        }
    }
    return 1;
}

void CParameters::PublishChanges() {
    if (m_bChanged == 1) {
        changeBus_.Publish(kChangeCode);
        m_bChanged = 0;
    }
}

} // namespace wickmere
