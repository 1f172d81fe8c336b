#include "test_setup/options_sheet.h"

namespace wickmere {

COptionsSheet::COptionsSheet(PageContext context, SnapInSettings& settings, RunHost& runs)
    : general_(context, settings, runs), results_(context, settings) {}

void COptionsSheet::Create() {
    if (HasWindow()) {
        return;
    }
    sheet_ = std::make_unique<tbxui::Sheet>();
    sheet_->addPage(general_); // the first page added is made and shown
    sheet_->addPage(results_);
}

bool COptionsSheet::SavePages() { return general_.SaveToSetup() && results_.SaveToSetup(); }

namespace {

// The options sheet's tab strip and frame around its pages.
constexpr int32_t kOptionsSheetFrame = 42;
// The tab holds the options sheet at the General page's own height.
constexpr tbxui::DialogUnits kOptionsTabSize{kSetupPageSize.width,
                                             COptions::kSize.height + kOptionsSheetFrame};

} // namespace

COptionsEx::COptionsEx(PageContext context, SnapInSettings& settings, RunHost& runs)
    : SetupPage(kOptionsPage), m_sheet(context, settings, runs) {
    controls().setLayout(
        tbxui::WindowLayout{tbxui::column({tbxui::slot(IDC_OPTIONS_FRAME)}), kOptionsTabSize});
}

// The main sheet disables a page it makes while the set-up is locked, the options pages with it.
void COptionsEx::onCreate() { m_sheet.Create(); }

void COptionsEx::onEnable(bool enabled) {
    SetupPage::onEnable(enabled);
    if (m_sheet.HasWindow()) {
        m_sheet.Sheet()->enableAll(enabled);
    }
}

} // namespace wickmere
