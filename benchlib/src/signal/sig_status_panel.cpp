#include "signal/sig_status_panel.h"

#include "benchkit_atm.h"
#include "host/text_file.h"
#include "util/bench_state.h"

#include "ui/core/status_panel.h"

namespace benchlib {
namespace {

enum SigPanelId : int32_t {
    kSigPanelActivity = 105,
    kSigPanelCurrentTrial = 106,
    kSigPanelLastFailed = 107,
    kSigPanelCurrent = 108,
    kSigPanelLastPassed = 109,
    kSigPanelRep = 114,
    kSigPanelTotalTrials = 115,
    kSigPanelTime = 200,
    kSigPanelButton = 998,
};

constexpr int kPanelWidth = 149;
constexpr int kPanelHeight = 138;
constexpr int32_t kReceivingStatus = 7;
constexpr int32_t kStopped = -100;

tbxui::StatusPanelLayout PanelLayout() {
    return {"DefaultSigStatusPanel",
            "Status Panel",
            {{"Total Trials:", kSigPanelTotalTrials},
             {"Current Trial :", kSigPanelCurrentTrial},
             {"Rep:", kSigPanelRep, true},
             {"Time:", kSigPanelTime},
             {"Activity:", kSigPanelActivity},
             {"Last Failed :", kSigPanelLastFailed},
             {"Current :", kSigPanelCurrent},
             {"Last Passed :", kSigPanelLastPassed}},
            kSigPanelButton,
            "&Abort",
            tbxui::DialogUnits{kPanelWidth, kPanelHeight}};
}

void OnUserClose() {
    SigSetPendingResult(kStopped);
    const int32_t type = BenchCurrentTestType;
    if (type == SIG_PVC_LOAD || type == SIG_INCOMING_SVC) {
        BKATMVCTestStop(type);
    } else {
        BKATMTestStop(type);
    }
}

std::string Calls(uint32_t value) {
    return BenchFormat("%ld call setups / port", static_cast<long>(static_cast<int32_t>(value)));
}

} // namespace

bool SigOpenStatusPanel() { return tbxui::statusPanels().open(PanelLayout(), OnUserClose); }

bool SigStatusPanelOpen() { return tbxui::statusPanels().isOpen(); }

void SigCloseStatusPanel() {
    if (tbxui::statusPanels().isOpen()) {
        tbxui::statusPanels().destroy();
    }
}

void SigShowPanelButton(int32_t status) {
    tbxui::IStatusPanels& panel = tbxui::statusPanels();
    if (panel.isOpen()) {
        panel.setText(kSigPanelButton, status == kReceivingStatus ? "Close" : "Abort");
    }
}

void SigShowProgress(const TestProgressStruct& p) {
    tbxui::IStatusPanels& panel = tbxui::statusPanels();
    if (!panel.isOpen()) {
        return;
    }
    panel.setText(kSigPanelTotalTrials, BenchFormat("%d", p.Trials));
    panel.setText(kSigPanelTime,
                  BenchFormat("%d of %d sec.", p.TrialSeconds - p.SecondsLeft, p.TrialSeconds));
    panel.setText(kSigPanelActivity, p.Text);
    panel.setText(kSigPanelCurrentTrial, BenchFormat("%d", p.Trial));
    panel.setText(kSigPanelRep, BenchFormat("%d", p.Repetition));
    panel.setText(kSigPanelLastPassed, Calls(p.Value1));
    panel.setText(kSigPanelLastFailed, Calls(p.Value2));
    panel.setText(kSigPanelCurrent, Calls(p.Value3));
}

} // namespace benchlib
