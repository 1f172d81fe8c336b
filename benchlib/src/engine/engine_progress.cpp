// The progress record of every status post, its default values and the status panel's view of
// it.
#include "engine/bench_engine.h"

#include "host/bench_ui.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace benchlib {
namespace {

constexpr char kReady[] = "Ready";
constexpr char kButtonAbort[] = "Abort";
constexpr char kButtonClose[] = "Close";
// Value fields hold thousandths: of a percent of full load, or of a second.
constexpr double kPercentScale = 100000.0;
constexpr double kFromThousandths = 0.001;

BenchPortAddress AddressOf(const BenchPort& port) { return {port.iHub, port.iSlot, port.iPort}; }

struct RateSums {
    double full = 0;
    double passed = 0;
    double failed = 0;
    double current = 0;

    // A port without a full-load rate has no share of the averages.
    void Add(const BenchPort& port) {
        if (port.ulMaxFrameRate == 0) {
            return;
        }
        full += port.ulMaxFrameRate;
        passed += port.ulRateBound[0];
        failed += port.ulRateBound[1];
        current += port.ulRateBound[2];
    }
    uint32_t Share(double rate) const {
        return full > 0 ? static_cast<uint32_t>(rate / full * kPercentScale) : 0;
    }
};

void SetPanelNumber(StatusPanelId id, int32_t value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%d", value);
    BenchSetStatusPanelText(id, text.data());
}

void SetPanelPercent(StatusPanelId id, uint32_t value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f %%", value * kFromThousandths);
    BenchSetStatusPanelText(id, text.data());
}

} // namespace

TestProgressStruct& BenchProgressRecord() {
    static TestProgressStruct record{};
    return record;
}

int32_t BenchTestEngine::FillProgress(TestProgressStruct& progress) {
    progress.Trials = Settings->NumberofTrials;
    progress.FrameSize = static_cast<int16_t>(iFrameSize);
    progress.Trial = static_cast<int16_t>(iTrial);
    progress.Repetition = static_cast<int16_t>(iRepetition);
    progress.SecondsLeft = static_cast<int16_t>(iSecondsLeft);
    progress.TrialSeconds = static_cast<int16_t>(iWindowSeconds);
    progress.Round = static_cast<int16_t>(iIteration);
    RateSums sums;
    for (const auto& pair : Pairs) {
        sums.Add(pair->TxPort);
        if (Settings->Bidirection != 0) {
            sums.Add(pair->RxPort);
        }
    }
    progress.Value1 = sums.Share(sums.passed);
    progress.Value2 = sums.Share(sums.failed);
    progress.Value3 = sums.Share(sums.current);
    return 0;
}

void BenchTestEngine::UpdateStatusPanel(const TestProgressStruct& progress) {
    if (!BenchStatusPanelOpen()) {
        return;
    }
    SetPanelNumber(kPanelPacketSize, progress.FrameSize);
    SetPanelNumber(kPanelTotalTrials, progress.Trials);
    SetPanelNumber(kPanelCurrentTrial, progress.Trial);
    SetPanelNumber(kPanelRepetition, progress.Repetition);
    BenchSetStatusPanelText(kPanelActivity, progress.Text);
    SetPanelPercent(kPanelLastFailed, progress.Value2);
    SetPanelPercent(kPanelCurrent, progress.Value3);
    SetPanelPercent(kPanelLastPassed, progress.Value1);
}

void BenchTestEngine::BenchPostStatus(int32_t code, const BenchPort* portA, const BenchPort* portB,
                                      int32_t number, int32_t streamState) {
    TestProgressStruct& progress = BenchProgressRecord();
    FillProgress(progress);
    progress.Status = static_cast<uint16_t>(code);
    if (iPhase == kPhaseEnded) {
        std::snprintf(progress.Text, sizeof(progress.Text), "%s", kReady);
    } else {
        if (BenchStatusPanelOpen()) {
            BenchSetStatusPanelText(kPanelButton, kButtonAbort);
        }
        const BenchPortAddress a = portA != nullptr ? AddressOf(*portA) : BenchPortAddress{};
        const BenchPortAddress b = portB != nullptr ? AddressOf(*portB) : BenchPortAddress{};
        const bool show =
            BenchStatusText(progress, static_cast<uint16_t>(code), portA != nullptr ? &a : nullptr,
                            portB != nullptr ? &b : nullptr, number, streamState);
        if (code == kStatusReceivingResults && BenchStatusPanelOpen()) {
            BenchSetStatusPanelText(kPanelButton, kButtonClose);
        }
        // Shown without a log line: the record being posted must keep this status.
        if (show && bUserStop == 0) {
            BenchAskUser(progress.Text, kMessageNotice);
        }
    }
    if (Progress != nullptr) {
        Progress(&progress);
    } else {
        UpdateStatusPanel(progress);
    }
}

} // namespace benchlib
