// The "Sample Iteration" page of the test set-up sheet: a short iteration before the measured
// ones that checks the set-up (and the IGMP joins of multicast tests), its load and duration,
// whether receipt must be confirmed, and whether it runs once or before every iteration.
#pragma once

#include "test_setup/setup_sheet_page.h"

namespace wickmere {

enum : tbxui::ControlId {
    IDC_SI_RUN = 3781,
    IDC_SI_CONFIRM,
    IDC_SI_LOAD,
    IDC_SI_DURATION,
    IDC_SI_DURATION_SPIN,
    IDC_SI_ONCE,
    IDC_SI_EVERY,
};

class CTestSetupSampleIteration final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 378;
    static constexpr double kMinLoad = 0.00001;
    static constexpr double kMaxLoad = 100.0;
    // The bound when the test runs for a frame count and has no time of its own.
    static constexpr uint32_t kMaxDuration = 259200;

    explicit CTestSetupSampleIteration(PageContext context);

    // The duration's upper bound: the Test Iterations page's time, or kMaxDuration for 0.
    uint32_t DurationBound() const;

    int32_t m_run = 0;
    int32_t m_confirm = 0;
    double m_load = 10;
    uint32_t m_duration = 1;
    int32_t m_when = 0; // 0 only at the beginning, 1 before every iteration

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    void ApplyRunRule();
};

} // namespace wickmere
