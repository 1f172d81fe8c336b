// The latency summary of a running test: after each of 100 committed iterations (a total, 4
// groups and 40 flows each) the summary is brought up to date through its incremental path,
// which adds the new iteration's column, and, on a second grid, filled from scratch. Both run in
// turn in one benchmark on one file; "ratio" is the incremental time over the full time (the
// goal is at most 0.2).
#include "db/database.h"
#include "db/template/result_tables.h"
#include "host/results/dao_latency.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/ok_snapin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using ibenchkit::CResultsData;
using ibenchkit::LatencyResultRecord;

constexpr int32_t kIterations = 100;
constexpr int32_t kGroups = 4;
constexpr int32_t kFlows = 40;

class ChartSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        ibenchkit::SNAPINCHARTINFO chart;
        chart.XAxisKind = 2;
        out->assign(1, chart);
        return tbx::com::S_OK;
    }
};

class BenchDocument final : public host::IResultsDocument {
public:
    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn_; }
    int32_t BandwidthUnitOf(int32_t) const override { return 0; }
    int32_t BpsAdjustOf(int32_t) const override { return 304; }
    bool RemoveQueuedBlock(CResultsData*) override { return false; }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 0; }
    int32_t ThroughputChartValue() const override { return 0; }
    bool PerFrameSize() const override { return false; }
    int32_t LatencyKindOf(int32_t) const override { return 0; }
    host::LatencySummaryState& LatencySummary() override { return latency_; }
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}

private:
    host::LatencySummaryState latency_;
    tbx::com::Ref<ChartSnapIn> snapIn_ = tbx::com::makeObject<ChartSnapIn>();
};

class ScratchDatabase {
public:
    ScratchDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "summary-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = (dir_ / "Rillway.mdb").string();
        tbx::db::buildResultTemplate(path_);
    }
    ~ScratchDatabase() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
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
        ScratchDatabase file;
        BenchDocument document;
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
    state.counters["ratio"] = incrementalTime.count() / fullTime.count();
}
BENCHMARK(BM_LatencySummaryIncrementalOverFull)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
