#include "host/bench_ui.h"

#include "ui/core/status_panel.h"

#include <utility>

namespace benchlib {
namespace {

constexpr int kPanelWidth = 149;
constexpr int kPanelHeight = 138;

tbxui::StatusPanelLayout PanelLayout() {
    return {"DefaultStatusPanel",
            "Status Panel",
            {{"Packet Size:", kPanelPacketSize},
             {"Total Trials:", kPanelTotalTrials},
             {"Current Trial :", kPanelCurrentTrial},
             {"Rep:", kPanelRepetition, true},
             {"Activity:", kPanelActivity},
             {"Last Failed :", kPanelLastFailed},
             {"    Current :", kPanelCurrent},
             {"Last Passed :", kPanelLastPassed}},
            kPanelButton,
            "&Abort",
            tbxui::DialogUnits{kPanelWidth, kPanelHeight}};
}

} // namespace

bool BenchOpenStatusPanel(std::function<void()> onUserClose) {
    return tbxui::statusPanels().open(PanelLayout(), std::move(onUserClose));
}

bool BenchStatusPanelOpen() { return tbxui::statusPanels().isOpen(); }

void BenchSetStatusPanelText(StatusPanelId id, const char* text) {
    tbxui::statusPanels().setText(id, text);
}

void BenchCloseStatusPanel() {
    if (tbxui::statusPanels().isOpen()) {
        tbxui::statusPanels().destroy();
    }
}

} // namespace benchlib
