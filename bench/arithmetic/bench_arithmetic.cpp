// Line-rate conversions and 64-bit counter arithmetic: both sit in per-iteration loops of the
// flow engine and the card drivers.
#include "base/u64_arith.h"
#include "linerates.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LanRateAtGap(benchmark::State& state) {
    int32_t frame = 64;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hw_XGbE_R_fps_ifg(frame, 12, 0));
        frame = frame == 1518 ? 64 : frame + 1;
    }
}
BENCHMARK(BM_LanRateAtGap);

void BM_WanRateAtGap(benchmark::State& state) {
    int32_t frame = 64;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hw_XGbE_W_fps_ifg(frame, 12, 0));
        frame = frame == 1518 ? 64 : frame + 1;
    }
}
BENCHMARK(BM_WanRateAtGap);

void BM_WanGapForLoad(benchmark::State& state) {
    int32_t load = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hw_XGbE_W_gap_load(512, load, 0));
        load = load == 100 ? 1 : load + 1;
    }
}
BENCHMARK(BM_WanGapForLoad);

void BM_LanGapForLoad(benchmark::State& state) {
    int32_t load = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hw_XGbE_R_gap_load(512, load, 0));
        load = load == 100 ? 1 : load + 1;
    }
}
BENCHMARK(BM_LanGapForLoad);

void BM_U64AddMultiply(benchmark::State& state) {
    U64 total{0, 1};
    const U64 step{0, 0x9E3779B9u};
    for (auto _ : state) {
        u64Add(&total, &total, &step);
        u64MultiplyUl(&total, &total, 3);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_U64AddMultiply);

void BM_BKU64CheckedAdd(benchmark::State& state) {
    U64 total{0, 0};
    const U64 step{0, 12345};
    for (auto _ : state) {
        benchmark::DoNotOptimize(BKU64Add(&total, &step, &total));
    }
}
BENCHMARK(BM_BKU64CheckedAdd);

void BM_U64Compare(benchmark::State& state) {
    U64 a{1, 2};
    const U64 b{1, 3};
    for (auto _ : state) {
        benchmark::DoNotOptimize(BKU64Compare(BKU64IsLT, &a, &b));
        a.low ^= 1;
    }
}
BENCHMARK(BM_U64Compare);

} // namespace
