// The detail page of a running test: 1,000,000 frame-loss records are stored and shown on the
// detail's first page, 2000 more are committed, and the shown page is brought up to date through
// the detail's incremental refresh (it reads only the records added since its last count); a
// second detail view loads the same page afresh. Both run in one benchmark on one file; "ratio" is
// the incremental time over the fresh load (the goal is at most 0.1).
#include "db/database.h"
#include "frame_loss_detail_bench.h"
#include "host/views/detail_view.h"
#include "host/views/results_view.h"
#include "ibenchkit/frame_loss_records.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using ibenchkit::CResultsData;
using ibenchkit::FrameLossResult;

constexpr int32_t kStored = 1000000;
constexpr int32_t kCommitted = 2000;
constexpr int32_t kFlowsPerIteration = 1000;
constexpr int32_t kBpsAdjust = 304;

CResultsData* Records(int32_t first, int32_t count) {
    auto* block = new CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows.reserve(static_cast<size_t>(count));
    for (int32_t i = first; i < first + count; ++i) {
        auto* r = new FrameLossResult;
        const bool total = i % kFlowsPerIteration == 0;
        r->iteration = i / kFlowsPerIteration + 1;
        r->name = total ? "Total" : "Flow " + std::to_string(i % kFlowsPerIteration);
        r->type = total ? 0 : 2;
        r->txFrames = 1000;
        r->rxFrames = 999;
        r->lostFrames = 1;
        r->inSequence = 999;
        r->frameSize = 64;
        r->load = 50;
        r->time = 1000000000 + i;
        block->rows.push_back(r);
    }
    return block;
}

void BM_DetailRefreshIncrementalOverFresh(benchmark::State& state) {
    std::chrono::duration<double> incrementalTime{0};
    std::chrono::duration<double> freshTime{0};
    for (auto _ : state) {
        state.PauseTiming();
        tbx_bench::ScratchResultDatabase file("detail-bench");
        tbx::db::Database database;
        database.open(file.path());
        tbx_bench::FrameLossViewDocument document(database, kBpsAdjust, true);
        document.RecordSet(0, 1)->CommitRecords(Records(0, kStored));
        host::CResultsView shown(document, 0);
        shown.BuildTabs(true);
        host::CVerbatimView& running = *shown.DetailView();
        running.RefreshPage(); // the page as the run shows it
        document.RecordSet(0, 1)->CommitRecords(Records(kStored, kCommitted));
        host::CResultsView other(document, 0);
        other.BuildTabs(true);
        host::CVerbatimView& fresh = *other.DetailView();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        running.RefreshPage();
        const auto t1 = std::chrono::steady_clock::now();
        fresh.RefreshPage();
        const auto t2 = std::chrono::steady_clock::now();
        incrementalTime += t1 - t0;
        freshTime += t2 - t1;
        if (running.TotalRecords() != kStored + kCommitted ||
            fresh.TotalRecords() != running.TotalRecords() ||
            running.Table().value(200, 0) != fresh.Table().value(200, 0)) {
            state.SkipWithError("the two pages differ");
        }
    }
    state.counters["ratio"] = incrementalTime.count() / freshTime.count();
}
BENCHMARK(BM_DetailRefreshIncrementalOverFresh)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
