// Frames built and modified per second: every change re-sums the headers and the payload, so the
// cost grows with the frame length (64 to 1518 bytes).
#include "api/frame_builder.h"
#include "catalogue/qvtbx_constants.h"

#include <benchmark/benchmark.h>

namespace {

using qvtbx::FrameTable;

void BM_CreateFrame(benchmark::State& state) {
    FrameTable table;
    const int32_t length = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        const int32_t frame =
            table.CreateFrame({ENCAP_ETHERNET, length, FRAME_PROTOCOL_UDP, PAT_INCB});
        benchmark::DoNotOptimize(table.Find(frame)->Build());
        table.DeleteFrame(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateFrame)->Arg(64)->Arg(1518);

void BM_ModifyFrame(benchmark::State& state) {
    FrameTable table;
    const int32_t frame = table.CreateFrame(
        {ENCAP_ETHERNET, static_cast<int32_t>(state.range(0)), FRAME_PROTOCOL_TCP, PAT_INCB});
    uint8_t sequence[4] = {};
    for (auto _ : state) {
        ++sequence[3];
        benchmark::DoNotOptimize(table.ModifyFrame(frame, FRAME_TCP_SEQUENCE, sequence, 4));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModifyFrame)->Arg(64)->Arg(1518);

} // namespace
