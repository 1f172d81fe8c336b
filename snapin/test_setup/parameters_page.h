// The "Test Setup" tab of the set-up sheet: a group frame over which the nested test set-up
// sheet sits. Leaving the tab or saving commits the nested pages in a fixed order.
#pragma once

#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/setup_sheet.h"

namespace wickmere {

inline constexpr tbxui::ControlId IDC_SETUP_FRAME = 209;

class CParameters final : public SetupPage {
public:
    static constexpr int32_t kDialog = 214;
    static constexpr int32_t kChangeCode = 20003;

    CParameters(PageContext context, const RunHost& runs);

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    void onEnable(bool enabled) override;
    // The nested sheet sits in the frame's place.
    Nested nestedSheet() override { return {m_sheet.Sheet(), IDC_SETUP_FRAME}; }

    // The commits of the nested pages in their order, up to the first that refuses.
    bool DoDataExchange();
    int32_t SaveSettings() override;
    void PublishChanges() override;
    void ApplyChanges() override {}

    // Set by the Test Iterations page when the per-port loads change.
    void SetChanged() { m_bChanged = 1; }
    CSetupSheet& NestedSheet() { return m_sheet; }

    int32_t m_bChanged = 0;

private:
    ChangeBus& changeBus_;
    CSetupSheet m_sheet;
};

} // namespace wickmere
