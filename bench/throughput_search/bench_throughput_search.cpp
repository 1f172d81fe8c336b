// The throughput test's rate search against two 100 Mbit/s ports through an emulated device of
// 100,000 frames a second (buffer 64), in virtual time: one 1-second trial of 64-byte frames from
// line rate. The counter repetitions should stay at or below floor(log2 148,810) + 3 = 20; the
// time is the library's and the emulator's work for the whole call.
#include "tests/throughput_test.h"

#include "host/bench_hooks.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace benchlib;

constexpr char kChassis[] =
    "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
    "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n"
    "dut 0 0 0 0 1 0 capacity 100000 buffer 64 latency-us 40\n";

// The library's clock on the emulator's manual clock: a wait costs virtual time only.
class VirtualClock final : public BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

int32_t g_repetitions = 0;

int32_t CountRepetitions(TestProgressStruct* progress) {
    g_repetitions += std::strcmp(progress->Text, "Receiving test results...") == 0 ? 1 : 0;
    return 0;
}

int32_t Ignore(char*) { return kAnswerIgnore; }

void BM_ThroughputSearch(benchmark::State& state) {
    const std::filesystem::path outer = std::filesystem::current_path();
    const std::filesystem::path aside =
        std::filesystem::temp_directory_path() / "bench_throughput_search";
    std::filesystem::create_directories(aside);
    std::filesystem::current_path(aside);
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(kChassis, error);
    if (!config) {
        state.SkipWithError(error.c_str());
        return;
    }
    chassis_sim::ManualSimClock manual;
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&manual);
    if (!emulator.Start(0, error) || QVSocketLinkRsvNone("127.0.0.1", emulator.Port()) < 1 ||
        HTSlotReserve(0, 0) != 0 || HTSlotReserve(0, 1) != 0) {
        state.SkipWithError("the emulated chassis could not be linked");
        return;
    }
    VirtualClock clock(manual);
    InstallClock(&clock);
    int32_t worst = 0;
    for (auto _ : state) {
        PortPairStruct pair{};
        pair.RxPort.iSlot = 1;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iSpeedLevel = 1;
            record->iDuplexLevel = 1;
        }
        TestParamStruct params{};
        params.FrameSize = 64;
        params.TrialLength = 1;
        params.NumberofTrials = 1;
        params.TestRate = 100.0;
        params.MaxRate = 100.0;
        params.LearningMode = 1;
        params.StatusInterval = 1;
        std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                      (aside / "Throughput").c_str());
        std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s",
                      (aside / "run.log").c_str());
        g_repetitions = 0;
        {
            BenchThroughputTest test(&pair, 1, &params, CountRepetitions, Ignore);
            test.BenchRunTest();
        }
        BenchCloseLog();
        worst = std::max(worst, g_repetitions);
    }
    state.counters["repetitions"] = worst;
    InstallClock(nullptr);
    QVUnLinkAll();
    emulator.Stop();
    std::filesystem::current_path(outer);
    std::filesystem::remove_all(aside);
}
BENCHMARK(BM_ThroughputSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
