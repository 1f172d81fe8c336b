// COptions: the "General" page of the options sheet. Timing and behaviour options of every test,
// the MPLS path options, the per-port packet-rate display and the run phases a run skips.
#pragma once

#include "core/snapin_settings.h"
#include "sheet/run_host.h"
#include "test_setup/pretest_runs.h"
#include "test_setup/setup_sheet_page.h"
#include "test_setup/voip_calc_dialog.h"
#include "test_setup/worker_clock.h"
#include "ui/core/image_list.h"
#include "ui/core/modeless.h"

#include "ibenchkit/vanta_snapin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wickmere {

enum OptionsGeneralControl : tbxui::ControlId {
    IDC_OPT_STOP_ON_ERROR = 2351,
    IDC_OPT_JUMBO,
    IDC_OPT_DATA_INTEGRITY,
    IDC_OPT_TRACK_PADDED,
    IDC_OPT_STAGGER,
    IDC_OPT_ALTERNATE_KEY,
    IDC_OPT_ALTERNATE_KEY_LINE,
    IDC_OPT_STRAY_FRAMES,
    IDC_OPT_DELAY_BEFORE,
    IDC_OPT_DELAY_BEFORE_NOTE,
    IDC_OPT_COUNTER_DELAY_LABEL,
    IDC_OPT_COUNTER_DELAY,
    IDC_OPT_SEED,
    IDC_OPT_STANDARD_SCHEDULER,
    IDC_OPT_ADVANCED_SCHEDULER,
    IDC_OPT_LSP_TIMER,
    IDC_OPT_LSP_RETRY,
    IDC_OPT_PACKET_RATE,
    IDC_OPT_SAMPLING_INTERVAL,
    IDC_OPT_SKIP_PORT,
    IDC_OPT_SKIP_LEARN,
    IDC_OPT_SKIP_SETUP,
    IDC_OPT_ADJUST_STOP,
    IDC_OPT_LOG,
    IDC_OPT_REPORT,
    IDC_OPT_COLLECT_ALL,
    IDC_OPT_VOICE_CALCULATOR,
    IDC_OPT_SETUP_PORTS,
    IDC_OPT_LEARN,
    IDC_OPT_SETUP_FLOWS,
    IDC_OPT_ARROW_TO_LEARN,
    IDC_OPT_ARROW_TO_FLOWS,
};

// The pictures of the stepwise run buttons and the arrow between them.
inline constexpr int32_t kSetUpPortsBitmap = 231;
inline constexpr int32_t kLearnBitmap = 163;
inline constexpr int32_t kSetUpFlowsBitmap = 230;
inline constexpr int32_t kStepArrowIcon = 233;
inline constexpr std::array<int32_t, 4> kPreTestPictures = {kSetUpPortsBitmap, kLearnBitmap,
                                                            kSetUpFlowsBitmap, kStepArrowIcon};

class COptions final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 235;
    static constexpr tbxui::DialogUnits kSize{308, 318};
    static constexpr uint32_t kMinSamplingInterval = 3;
    static constexpr const char* kSamplingWarning =
        "Sampling interval should be at least %d secs \nin order to avoid slowing down card "
        "performance";

    COptions(PageContext context, SnapInSettings& settings, RunHost& runs);
    ~COptions() override;

    // True without a window; false when the exchange refused; else stored.
    bool SaveToSetup() { return CommitToSetup() != 0; }
    bool onKillActive() override { return SaveToSetup(); }
    // The sampling interval's upper bound: the test duration less a second, at least 3.
    uint32_t SamplingBound() const;
    // Where the Flow Calculator is shown; without one the button opens nothing.
    void SetModeless(tbxui::IModelessDialogs* windows) { modeless_ = windows; }
    // A new Flow Calculator in place of the one shown.
    void OnVoiceCalculator();
    CVoipCalc* Calculator() { return m_calc.get(); }

    // The stepwise runs: the set-up checked, the host in its run state and the set-up locked
    // while a worker runs one phase through the flow engine.
    void OnSetUpPorts() { StartPreTest(PreTestStep::SetUpPorts); }
    void OnLearn() { StartPreTest(PreTestStep::Learn); }
    void OnSetUpFlows() { StartPreTest(PreTestStep::SetUpFlows); }
    // The three buttons together, from any thread (a worker's call goes through the UI
    // dispatcher).
    void EnablePreTestButtons(bool enable);
    // Returns once the last worker started has ended.
    void WaitForPreTest();
    // What the stepwise runs work on: the page's context and the object's runs.
    PageContext Context() const { return context_; }
    RunHost& Runs() { return runs_; }
    // What the worker's wait before the buttons come back runs on; the system's clock unless
    // set.
    void SetWorkerClock(WorkerClock& clock) { workerClock_ = &clock; }
    WorkerClock& WorkerClockInUse() const { return *workerClock_; }
    // Work for the UI thread that ends with the page; host work also needs the host.
    void PostToPage(std::function<void()> work);
    void PostToHost(std::function<void(ibenchkit::ILoomhall&)> work);

    int32_t m_stopOnError = 0;
    int32_t m_jumbo = 0;
    int32_t m_dataIntegrity = 0;
    int32_t m_trackPadded = 0;
    uint32_t m_stagger = 0;
    int32_t m_alternateKey = 0;
    int32_t m_strayFrames = 0;
    int32_t m_delayBefore = 0; // seconds
    double m_counterDelay = 0; // seconds
    int32_t m_seed = 0;
    int32_t m_scheduler = 0; // 0 standard, 1 advanced
    uint32_t m_lspTimer = 1; // seconds
    int32_t m_lspRetry = 0;
    int32_t m_packetRate = 0;
    uint32_t m_samplingInterval = kMinSamplingInterval;
    int32_t m_skipPort = 0;
    int32_t m_skipLearn = 0;
    int32_t m_skipSetup = 0;
    int32_t m_log = 0;
    int32_t m_report = 0;
    int32_t m_collectAll = 0;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    void LoadFromSetup();
    void ApplySkipRules();
    void OnSkipClick(tbxui::ControlId clicked);
    void ClampEditText(tbxui::ControlId id, int64_t min, int64_t max);
    void OnSamplingKillFocus();
    // SetDocumentModified(1) on the host, even while the page fills its controls.
    void MarkModified();
    void StartPreTest(PreTestStep step);
    void AttachButtonPictures();

    SnapInSettings& settings_;
    RunHost& runs_;
    tbxui::IModelessDialogs* modeless_ = nullptr;
    std::unique_ptr<CVoipCalc> m_calc;
    tbxui::ImageList buttonPictures_;
    WorkerClock* workerClock_ = &systemWorkerClock();
    std::mutex workerLock_;
    std::thread worker_;
    // Cleared when the page goes: what a worker posted then does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace wickmere
