// The "Options" tab of the set-up sheet: COptionsEx holds the options sheet, whose General and
// Results pages edit the global test and result options. Leaving the tab or saving stores both
// pages, General first.
#pragma once

#include "sheet/vanta_wizard.h"
#include "test_setup/options_general_page.h"
#include "test_setup/options_results_page.h"

#include <memory>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_OPTIONS_FRAME = 209;

class COptionsSheet {
public:
    static constexpr const char* kCaption = "Options";

    COptionsSheet(PageContext context, SnapInSettings& settings, RunHost& runs);

    // The window: both pages added, the first made and shown.
    void Create();
    bool HasWindow() const { return sheet_ != nullptr; }
    tbxui::Sheet* Sheet() { return sheet_.get(); }
    // The General page's store, then the Results page's; true only when both succeed.
    bool SavePages();

    COptions& General() { return general_; }
    COptionsResults& Results() { return results_; }

private:
    COptions general_;
    COptionsResults results_;
    std::unique_ptr<tbxui::Sheet> sheet_;
};

class COptionsEx final : public SetupPage {
public:
    static constexpr int32_t kDialog = 712;

    COptionsEx(PageContext context, SnapInSettings& settings, RunHost& runs);

    void onCreate() override;
    bool onKillActive() override { return DoDataExchange(); }
    void onEnable(bool enabled) override;
    Nested nestedSheet() override { return {m_sheet.Sheet(), IDC_OPTIONS_FRAME}; }

    // False keeps the tab open: a page refused its values.
    bool DoDataExchange() { return m_sheet.SavePages(); }
    int32_t SaveSettings() override { return DoDataExchange() ? 1 : 0; }

    COptionsSheet& OptionsSheet() { return m_sheet; }

private:
    COptionsSheet m_sheet;
};

} // namespace wickmere
