// What the result-view benchmarks share: a scratch file made from the result template, a results
// document that serves a snap-in and answers every other question with a fixed value, and the
// timing of a record set's commit against raw inserts of the same rows.
#pragma once

#include "db/template/result_tables.h"
#include "host/results/dao_base_set.h"
#include "host/results/results_document.h"
#include "host/views/db_error_boxes.h"
#include "scratch_result_file.h"
#include "tbx/com/object.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace tbx_bench {

// A result file made from the result template, removed at the end.
class ScratchResultDatabase : public ScratchResultFile {
public:
    explicit ScratchResultDatabase(const char* prefix) : ScratchResultFile(prefix) {
        tbx::db::buildResultTemplate(path());
    }
};

// A document of a running test: its snap-in is a `SnapIn`, the layer-2 rate adds `bpsAdjust`
// bits per frame, and nothing is queued, imported or shown in progress. `Interface` is the
// document interface served (a view's document adds its own questions, which the benchmark
// answers in a derived class).
template <class SnapIn, class Interface = host::IResultsDocument>
class BenchResultsDocument : public Interface {
public:
    explicit BenchResultsDocument(int32_t bpsAdjust) : bpsAdjust_(bpsAdjust) {}

    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn_; }
    int32_t BandwidthUnitOf(int32_t) const override { return 0; }
    int32_t BpsAdjustOf(int32_t) const override { return bpsAdjust_; }
    bool RemoveQueuedBlock(ibenchkit::CResultsData*) override { return false; }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 0; }
    int32_t ThroughputChartValue() const override { return 0; }
    bool PerFrameSize() const override { return false; }
    int32_t LatencyKindOf(int32_t) const override { return 0; }
    host::LatencySummaryState& LatencySummary() override { return latency_; }
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}
    host::DbErrorReporter& DbErrors() override { return dbErrors_; }

private:
    int32_t bpsAdjust_;
    host::LatencySummaryState latency_;
    host::DbErrorBoxes dbErrors_;
    tbx::com::Ref<SnapIn> snapIn_ = tbx::com::makeObject<SnapIn>();
};

// Each iteration commits a block `makeBlock` made outside the timing through `set`, then lets
// `raw` insert the same `rows` rows. The counters are both rates and "ratio", the raw time over
// the commit time.
template <typename MakeBlock, typename Raw>
void TimeCommitAgainstRaw(benchmark::State& state, host::CDaoBaseSet& set, double rows,
                          MakeBlock makeBlock, Raw raw) {
    std::chrono::duration<double> rawTime{0};
    std::chrono::duration<double> setTime{0};
    for (auto _ : state) {
        state.PauseTiming();
        ibenchkit::CResultsData* block = makeBlock();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        set.CommitRecords(block);
        const auto t1 = std::chrono::steady_clock::now();
        raw();
        const auto t2 = std::chrono::steady_clock::now();
        setTime += t1 - t0;
        rawTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations()) * rows;
    state.counters["raw_rows_per_s"] = n / rawTime.count();
    state.counters["commit_rows_per_s"] = n / setTime.count();
    state.counters["ratio"] = rawTime.count() / setTime.count();
}

} // namespace tbx_bench
