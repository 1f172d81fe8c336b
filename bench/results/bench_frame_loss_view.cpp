// The results view of a frame-loss run, opened on the run's file, and a block committed while it
// is shown. The run has 25 records an iteration (its total, 4 groups, 20 flows). One benchmark
// opens the view on 25,000 and on 300,000 records; "exponent" is k in time ~ records^k between
// the two (the goal is at most 1.2). A second one commits one more iteration to each, 20 times,
// and times the shown view taking it; "ratio" is the time on 300,000 records over the time on
// 25,000 (1 when the view reads what the commit added, whatever the run holds).
#include "db/database.h"
#include "frame_loss_detail_bench.h"
#include "host/views/results_view.h"
#include "ibenchkit/frame_loss_records.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

using ibenchkit::CResultsData;

constexpr int32_t kPerIteration = 25;
constexpr int32_t kGroups = 4;
constexpr int32_t kSmallRun = 25000;
constexpr int32_t kLargeRun = 300000;
constexpr int32_t kBlock = 5000; // records a commit of the stored run holds
constexpr int32_t kBpsAdjust = 304;

// Records [first, first + count) of the run.
CResultsData* Records(int32_t first, int32_t count) {
    auto* block = new CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows.reserve(static_cast<size_t>(count));
    for (int32_t i = first; i < first + count; ++i) {
        const int32_t place = i % kPerIteration;
        auto* r = tbx_bench::SampleFrameLossRecord(i, kPerIteration);
        if (place >= 1 && place <= kGroups) {
            r->type = 1;
            r->name = "Group " + std::to_string(place);
        }
        block->rows.push_back(r);
    }
    return block;
}

// A run of `records` records on its own file, and a view that can be opened on it.
struct StoredRun {
    explicit StoredRun(int32_t records) : file("frame-loss-view") {
        database.open(file.path());
        document = std::make_unique<tbx_bench::FrameLossViewDocument>(database, kBpsAdjust, true);
        for (int32_t first = 0; first < records; first += kBlock) {
            document->RecordSet(0, 1)->CommitRecords(Records(first, kBlock));
        }
        stored = records;
    }
    // Opens the view: its summary and the detail's first page.
    std::unique_ptr<host::CResultsView> Open() {
        auto view = std::make_unique<host::CResultsView>(*document, 0);
        view->BuildTabs(true);
        return view;
    }
    // Commits the next iteration; the view is told apart.
    void CommitIteration() {
        document->RecordSet(0, 1)->CommitRecords(Records(stored, kPerIteration));
        stored += kPerIteration;
    }
    tbx_bench::ScratchResultDatabase file;
    tbx::db::Database database;
    std::unique_ptr<tbx_bench::FrameLossViewDocument> document;
    int32_t stored = 0;
};

template <typename Work> double SecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FrameLossViewGrowth(benchmark::State& state) {
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoredRun smallRun(kSmallRun);
        StoredRun largeRun(kLargeRun);
        state.ResumeTiming();
        small += SecondsOf([&] { benchmark::DoNotOptimize(smallRun.Open()); });
        large += SecondsOf([&] { benchmark::DoNotOptimize(largeRun.Open()); });
    }
    state.counters["small_s"] = small / static_cast<double>(state.iterations());
    state.counters["large_s"] = large / static_cast<double>(state.iterations());
    state.counters["exponent"] =
        std::log(large / small) / std::log(static_cast<double>(kLargeRun) / kSmallRun);
}
BENCHMARK(BM_FrameLossViewGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FrameLossCommitRefresh(benchmark::State& state) {
    constexpr int kCommits = 20;
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoredRun smallRun(kSmallRun);
        StoredRun largeRun(kLargeRun);
        const std::unique_ptr<host::CResultsView> smallView = smallRun.Open();
        const std::unique_ptr<host::CResultsView> largeView = largeRun.Open();
        state.ResumeTiming();
        for (int k = 0; k < kCommits; ++k) {
            smallRun.CommitIteration();
            largeRun.CommitIteration();
            small += SecondsOf([&] { smallView->ResultsCommitted(1); });
            large += SecondsOf([&] { largeView->ResultsCommitted(1); });
        }
    }
    const double commits = static_cast<double>(state.iterations()) * kCommits;
    state.counters["small_ms"] = 1000 * small / commits;
    state.counters["large_ms"] = 1000 * large / commits;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_FrameLossCommitRefresh)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
