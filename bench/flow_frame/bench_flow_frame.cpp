// The flow engine's chassis call frame around HTGetCounters against the in-process chassis
// emulator, beside the bare library call to the same port.
//
// Bare and framed blocks alternate in one run, so that both see the same load on the machine; the
// figure is the median of the blocks' ratios (framed time over bare time), with the lowest and
// highest beside it. The frame adds a flag load and a result check to each call: the ratio
// should stay within 1.05.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 9;
constexpr int kCallsPerBlock = 2000;

chassis_sim::ChassisEmulator& Emulator() {
    static std::unique_ptr<chassis_sim::ChassisEmulator> emulator = [] {
        auto started = std::make_unique<chassis_sim::ChassisEmulator>();
        std::string error;
        if (!started->Start(0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return started;
    }();
    return *emulator;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Call> double BlockNanoseconds(Call call, bool& good) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerBlock && good; ++i) {
        good = call() >= 0;
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
           kCallsPerBlock;
}

void BM_FramedCountersRatio(benchmark::State& state) {
    if (QVSocketLink("127.0.0.1", Emulator().Port()) <= 0) {
        state.SkipWithError("cannot reach the emulator");
        return;
    }
    // The frame makes its calls only inside an export, as the engine does.
    RillwayApi::ApiGuard inside;
    HTCountStructure counters{};
    const auto bare = [&] { return HTGetCounters(&counters, 0, 0, 0); };
    const auto framed = [&] { return FLOW_CHASSIS_CALL(HTGetCounters(&counters, 0, 0, 0)); };
    bool good = true;
    BlockNanoseconds(bare, good); // warm-up of both paths
    BlockNanoseconds(framed, good);
    std::vector<double> ratios, bare_ns, framed_ns;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && good; ++repetition) {
            bare_ns.push_back(BlockNanoseconds(bare, good));
            framed_ns.push_back(BlockNanoseconds(framed, good));
            ratios.push_back(framed_ns.back() / bare_ns.back());
        }
    }
    QVUnLink();
    if (!good) {
        state.SkipWithError("a counter read failed");
        return;
    }
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["bare_ns"] = Median(bare_ns);
    state.counters["framed_ns"] = Median(framed_ns);
}
BENCHMARK(BM_FramedCountersRatio)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
