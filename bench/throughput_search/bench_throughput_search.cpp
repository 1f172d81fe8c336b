// The throughput test's rate search against two 100 Mbit/s ports through an emulated device of
// 100,000 frames a second (buffer 64), in virtual time: one 1-second trial of 64-byte frames from
// line rate. The counter repetitions should stay at or below floor(log2 148,810) + 3 = 20; the
// time is the library's and the emulator's work for the whole call.
#include "classic/throughput_test.h"

#include "support/virtual_chassis.h"

#include "host/bench_hooks.h"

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
    int32_t worst = 0;
    const tbx_examples::VirtualChassis chassis(kChassis);
    if (!chassis.Error().empty()) {
        state.SkipWithError(chassis.Error().c_str());
        return;
    }
    for (auto _ : state) {
        PortPairStruct pair = tbx_examples::FastPortPair();
        TestParamStruct params =
            tbx_examples::OneTrialParams(64, aside / "Throughput", aside / "run.log");
        params.MaxRate = 100.0;
        g_repetitions = 0;
        {
            BenchThroughputTest test(&pair, 1, &params, CountRepetitions, Ignore);
            test.BenchRunTest();
        }
        BenchCloseLog();
        worst = std::max(worst, g_repetitions);
    }
    state.counters["repetitions"] = worst;
    std::filesystem::current_path(outer);
    std::filesystem::remove_all(aside);
}
BENCHMARK(BM_ThroughputSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
