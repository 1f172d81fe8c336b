// The ratio benchmarks: two ways to make the same call time alternating blocks of calls in one
// run, so that both see the same load on the machine. The figures are the median of the blocks'
// ratios (the second way's time over the bare way's) with the lowest and highest beside it, and
// each way's median time of one call.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tbx_bench {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The mean time of one call in nanoseconds over a block of `calls` calls. `call` answers whether
// it went well; the first that did not sets `good` false and ends the block.
template <typename Call> double BlockNanoseconds(int calls, Call call, bool& good) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls && good; ++i) {
        good = call();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
           calls;
}

// The block times of a run, a pair of blocks at a time.
class BlockRatios {
public:
    // Room for `pairs` pairs, so that adding them allocates nothing.
    explicit BlockRatios(size_t pairs) {
        for (std::vector<double>* figures : {&ratios_, &bare_ns_, &other_ns_}) {
            figures->reserve(pairs);
        }
    }
    void Add(double bare_ns, double other_ns) {
        bare_ns_.push_back(bare_ns);
        other_ns_.push_back(other_ns);
        ratios_.push_back(other_ns / bare_ns);
    }
    size_t Pairs() const { return ratios_.size(); }
    // Up to `pairs` pairs of blocks of `calls` calls each, `bare` then `other`, each pair added; a
    // failed call sets `good` false and ends the run.
    template <typename Bare, typename Other>
    void Measure(int pairs, int calls, Bare bare, Other other, bool& good) {
        for (int pair = 0; pair < pairs && good; ++pair) {
            const double bare_ns = BlockNanoseconds(calls, bare, good);
            Add(bare_ns, BlockNanoseconds(calls, other, good));
        }
    }
    // The counters ratio_median, ratio_min, ratio_max, bare_ns and `<other>_ns`.
    void Report(benchmark::State& state, const std::string& other) const {
        state.counters["ratio_median"] = Median(ratios_);
        state.counters["ratio_min"] = *std::min_element(ratios_.begin(), ratios_.end());
        state.counters["ratio_max"] = *std::max_element(ratios_.begin(), ratios_.end());
        state.counters["bare_ns"] = Median(bare_ns_);
        state.counters[other + "_ns"] = Median(other_ns_);
    }

private:
    std::vector<double> ratios_, bare_ns_, other_ns_;
};

// The block times of a whole run: a warm-up block of `warmUpCalls` calls each way, then for every
// iteration of `state` up to `pairs` pairs of blocks of `calls` calls, `bare` then `other`; a
// failed call sets `good` false and ends the run.
template <typename Bare, typename Other>
BlockRatios MeasureRun(benchmark::State& state, int warmUpCalls, int pairs, int calls, Bare bare,
                       Other other, bool& good) {
    BlockNanoseconds(warmUpCalls, bare, good); // warm-up of both paths
    BlockNanoseconds(warmUpCalls, other, good);
    BlockRatios ratios(static_cast<size_t>(pairs));
    for (auto _ : state) {
        ratios.Measure(pairs, calls, bare, other, good);
    }
    return ratios;
}

} // namespace tbx_bench
