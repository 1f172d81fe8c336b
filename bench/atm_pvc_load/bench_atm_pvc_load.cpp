// The benchmark library's PVC load test in virtual time on two emulated OC-3 ports joined by the
// switch, every one of the cards' 2048 streams connected: a 100-second trial against a 1-second
// one. Runs of both lengths alternate; the figure ratio_median (100 s over 1 s) should stay
// within 2: the emulator works the connections' counts out from the elapsed time.
#include "block_ratio.h"
#include "clocked_chassis.h"
#include "host/bench_hooks.h"

#include "benchkit_atm.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 S Zeta-520S 00000000
card 0 1 S Zeta-520S 00000000
atm-pvc 0 0 0 0 1 0
)";

constexpr int32_t kSlots = 2;
constexpr int kPairs = 3;
constexpr int32_t kShortSeconds = 1;
constexpr int32_t kLongSeconds = 100;
constexpr uint32_t kCellRate = 353207;
constexpr uint32_t kStreams = 2048;
// Each connection's frames received, in the record's per-connection results.
constexpr size_t kResultBytes = 16, kReceivedAt = 4;

class ManualBenchClock final : public benchlib::BenchClock {
public:
    explicit ManualBenchClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

tbx_bench::ClockedChassis& Chassis() {
    static std::unique_ptr<tbx_bench::ClockedChassis> chassis = [] {
        auto made = tbx_bench::StartClockedChassis(kChassis, kSlots);
        static ManualBenchClock clock(made->clock);
        benchlib::InstallClock(&clock);
        return made;
    }();
    return *chassis;
}

int32_t IgnoreProgress(TestProgressStruct*, void*) { return 0; }
int32_t Ignore(char*) { return 5; }

// One PVC load run of every stream from port 1 to port 2; true when the last connection
// received what its share of the line gives in the trial.
bool Run(int32_t seconds) {
    Chassis();
    auto config = std::make_unique<SigTestConfig>();
    config->iDirection = 1;
    config->iSrcPorts[0] = 1;
    config->iDstPorts[0] = 2;
    config->PortEntries[0].ConfigureDUT.iPortID = 1;
    config->PortEntries[1].ConfigureDUT.iPortID = 2;
    VcTestParams params{};
    params.uiLinkIndex = 1;
    params.lTrialDuration = seconds;
    params.iNumberOfTrials = 1;
    params.lPollInterval = 1;
    SigCallbacks callbacks{nullptr, IgnoreProgress, Ignore, nullptr};
    if (BKATMVCTestStart(SIG_PVC_LOAD, &callbacks, config.get(), &params) < 1 ||
        config->iResult != 0) {
        return false;
    }
    uint32_t received = 0;
    std::memcpy(&received, config->VcResults + (kStreams - 1) * kResultBytes + kReceivedAt,
                sizeof received);
    return received == static_cast<uint32_t>(seconds) * (kCellRate / kStreams);
}

void BM_AtmPvcLoadTrialLength(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "bench_atm_pvc_load";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    tbx_bench::BlockRatios ratios(kPairs);
    bool good = true;
    for (auto _ : state) {
        ratios.Measure(
            kPairs, 1, [] { return Run(kShortSeconds); }, [] { return Run(kLongSeconds); }, good);
    }
    if (!good || ratios.Pairs() == 0) {
        state.SkipWithError("a run did not count every frame");
        return;
    }
    ratios.Report(state, "hundred_seconds");
}
BENCHMARK(BM_AtmPvcLoadTrialLength)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
