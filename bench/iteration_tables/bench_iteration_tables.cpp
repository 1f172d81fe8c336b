// The custom load table's load into its grid and store back into the set-up, in one run: a
// table of 100 sequences of true random cells against the same table of numbers, and 5000
// iterations against 2500. Each figure is the median of the blocks' ratios (the second table's
// time over the first's).
#include "../common/block_ratio.h"

#include "object/wickmere_in.h"
#include "test_setup/load_grid.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kSequences = 100;
constexpr int32_t kLongTable = 5000;
constexpr int32_t kShortTable = 2500;
constexpr int kPairs = 3;
constexpr double kLoad = 50.0;

// A set-up holding one table and the grid that loads and stores it.
class TableRoundTrip {
public:
    TableRoundTrip(int32_t iterations, bool random)
        : setup_(tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn())),
          grid_(setup_->Context(), wickmere::TableServices{}) {
        wickmere::CustomLoadTable& table = setup_->GetSetup().Tables().customLoads;
        table.iterations = iterations;
        table.sequences.resize(size_t(kSequences));
        for (auto& block : table.sequences) {
            block.resize(size_t(iterations));
            for (wickmere::tagCustomLoadData& cell : block) {
                if (random) {
                    cell.load = wickmere::tagCustomLoadData::kRandomLoad;
                    cell.random = std::make_unique<wickmere::RandomRange>(
                        wickmere::RandomRange{96, 50000, 1, {}, 0});
                } else {
                    cell.load = kLoad;
                }
            }
        }
        grid_.BindUsedRows(&table.usedRows);
        grid_.setRowCount(iterations);
        grid_.setColCount(kSequences);
        grid_.SetTableSize(iterations, kSequences);
    }
    bool operator()() {
        grid_.LoadFromSetup();
        return grid_.SaveToSetup() == 1;
    }

private:
    tbx::com::Ref<wickmere::CWickmereIn> setup_;
    wickmere::LoadGrid grid_;
};

void BM_RandomTableAgainstNumbers(benchmark::State& state) {
    TableRoundTrip numbers(kLongTable, false);
    TableRoundTrip randoms(kLongTable, true);
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, kPairs, 1, [&] { return numbers(); }, [&] { return randoms(); }, good);
    figures.Report(state, "random_table");
    if (!good) {
        state.SkipWithError("a table was not stored");
    }
}
BENCHMARK(BM_RandomTableAgainstNumbers)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_LongTableAgainstHalf(benchmark::State& state) {
    TableRoundTrip half(kShortTable, false);
    TableRoundTrip whole(kLongTable, false);
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, kPairs, 1, [&] { return half(); }, [&] { return whole(); }, good);
    figures.Report(state, "long_table");
    if (!good) {
        state.SkipWithError("a table was not stored");
    }
}
BENCHMARK(BM_LongTableAgainstHalf)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
