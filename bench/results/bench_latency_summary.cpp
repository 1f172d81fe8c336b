// The latency summary of a running test: after each of 100 committed iterations (a total, 4
// groups and 40 flows each) the summary is brought up to date through its incremental path,
// which adds the new iteration's column, and, on a second grid, filled from scratch. Both run in
// turn in one benchmark on one file; "incremental_ms" and "full_ms" are their times a commit and
// "ratio" the one over the other. Both read the run's records once (the full fill no longer reads
// them once a column), so the ratio is what writing one column saves over writing them all: it
// stays below 1, and the incremental time keeps to a few milliseconds.
#include "db/database.h"
#include "host/results/dao_latency.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/ok_snapin.h"
#include "results_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using ibenchkit::CResultsData;
using ibenchkit::LatencyResultRecord;

constexpr int32_t kIterations = 100;
constexpr int32_t kGroups = 4;
constexpr int32_t kFlows = 40;
constexpr int32_t kBpsAdjust = 304;

class ChartSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        ibenchkit::SNAPINCHARTINFO chart;
        chart.XAxisKind = 2;
        out->assign(1, chart);
        return tbx::com::S_OK;
    }
};

CResultsData* Iteration(int32_t id) {
    auto* block = new CResultsData(host::kLatencyTest, ibenchkit::ResultKind::Results);
    auto add = [&](const std::string& name, int32_t type, int32_t n) {
        auto* r = new LatencyResultRecord;
        r->id = id;
        r->name = name;
        r->type = type;
        r->frameSize = 64;
        r->load = 50;
        r->minLatency = 1 + n;
        r->aveLatency = 2 + n;
        r->maxLatency = 3 + n;
        block->rows.push_back(r);
    };
    add("Total", 0, 0);
    for (int32_t g = 0; g < kGroups; ++g) {
        add("Group " + std::to_string(g), 1, g);
    }
    for (int32_t f = 0; f < kFlows; ++f) {
        add("Flow " + std::to_string(f), 2, f);
    }
    return block;
}

void BM_LatencySummaryIncrementalOverFull(benchmark::State& state) {
    std::chrono::duration<double> incrementalTime{0};
    std::chrono::duration<double> fullTime{0};
    for (auto _ : state) {
        state.PauseTiming();
        tbx_bench::ScratchResultDatabase file("summary-bench");
        tbx_bench::BenchResultsDocument<ChartSnapIn> document(kBpsAdjust);
        tbx::db::Database database;
        database.open(file.path());
        host::CDaoLatency set(document, database);
        host::CDaoLatency fullSet(document, database);
        tbxui::GridModel incremental;
        state.ResumeTiming();
        for (int32_t id = 1; id <= kIterations; ++id) {
            set.CommitRecords(Iteration(id));
            const auto t0 = std::chrono::steady_clock::now();
            set.FillSummaryGrid(incremental, "", "", 0);
            const auto t1 = std::chrono::steady_clock::now();
            tbxui::GridModel full; // a new grid: every column is filled again
            fullSet.FillSummaryGrid(full, "", "", 0);
            const auto t2 = std::chrono::steady_clock::now();
            incrementalTime += t1 - t0;
            fullTime += t2 - t1;
            if (full.colCount() != incremental.colCount()) {
                state.SkipWithError("the two summaries differ");
            }
        }
    }
    state.counters["incremental_ms"] = 1000 * incrementalTime.count() / kIterations;
    state.counters["full_ms"] = 1000 * fullTime.count() / kIterations;
    state.counters["ratio"] = incrementalTime.count() / fullTime.count();
}
BENCHMARK(BM_LatencySummaryIncrementalOverFull)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
