// The flow engine's chassis call frame around HTGetCounters against the in-process chassis
// emulator, beside the bare library call to the same port.
//
// Bare and framed blocks alternate in one run, so that both see the same load on the machine; the
// figure is the median of the blocks' ratios (framed time over bare time), with the lowest and
// highest beside it. The frame adds a flag load and a result check to each call: the ratio
// should stay within 1.05.
#include "../common/block_ratio.h"
#include "../common/shared_emulator.h"
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRepetitions = 9;
constexpr int kCallsPerBlock = 2000;

void BM_FramedCountersRatio(benchmark::State& state) {
    if (QVSocketLink("127.0.0.1", tbx_bench::SharedEmulator().Port()) <= 0) {
        state.SkipWithError("cannot reach the emulator");
        return;
    }
    // The frame makes its calls only inside an export, as the engine does.
    RillwayApi::ApiGuard inside;
    HTCountStructure counters{};
    const auto bare = [&] { return HTGetCounters(&counters, 0, 0, 0) >= 0; };
    const auto framed = [&] { return FLOW_CHASSIS_CALL(HTGetCounters(&counters, 0, 0, 0)) >= 0; };
    bool good = true;
    const tbx_bench::BlockRatios figures = tbx_bench::MeasureRun(
        state, kCallsPerBlock, kRepetitions, kCallsPerBlock, bare, framed, good);
    QVUnLink();
    if (!good) {
        state.SkipWithError("a counter read failed");
        return;
    }
    figures.Report(state, "framed");
}
BENCHMARK(BM_FramedCountersRatio)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
