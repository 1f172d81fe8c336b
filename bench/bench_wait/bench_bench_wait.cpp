// The benchmark engine's pause on the real clock: BenchWait(2000) keeps the caller's windows
// working while it waits, and should leave the processor to others: the counter cpu_share, the
// thread's processor time over the wall time of the wait, should stay below 0.05.
#include "engine/bench_engine.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace benchlib;

constexpr uint32_t kWaitMs = 2000;

// A test with no pairs: only its waits are used.
class IdleTest final : public BenchTestEngine {
public:
    using BenchTestEngine::BenchTestEngine;
    int32_t SetUpTrial() override { return 1; }
    int32_t RunTrial() override { return 1; }
    void StopAndCleanUpA() override {}
    void StopAndCleanUpB() override {}
    int32_t CollectTrialResults() override { return 1; }
    std::string TestName() override { return "Idle"; }
    void WriteSummary(int32_t) override {}
    void WriteTextReport(int32_t) override {}
    void WriteHtmlReport() override {}
};

int32_t IgnoreProgress(TestProgressStruct*) { return 0; }

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_BenchWait(benchmark::State& state) {
    // A test start writes its diagnostic files in the current directory: keep them aside.
    const std::filesystem::path outer = std::filesystem::current_path();
    const std::filesystem::path aside =
        std::filesystem::temp_directory_path() / ("bench_wait." + std::to_string(getpid()));
    std::filesystem::create_directories(aside);
    std::filesystem::current_path(aside);
    TestParamStruct params{};
    IdleTest test(nullptr, 0, &params, IgnoreProgress, nullptr);
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        test.BenchWait(kWaitMs);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpu += ThreadCpuSeconds() - cpuStart;
    }
    state.counters["cpu_share"] = cpu / wall;
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    std::filesystem::current_path(outer);
    std::filesystem::remove_all(aside);
}
BENCHMARK(BM_BenchWait)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
