// The results view of each test whose summary a long run makes large, opened and shown (its
// panes filled, the summary's and the detail's columns fitted to their texts) on result sets of
// 3,000 and 12,000 records. Each test is
// measured in two shapes: "rows", one iteration of a total and its groups (a summary of as many
// rows as records), and "iterations", many iterations of a total and 24 groups (a summary of many
// columns, as a long stepped run gives). "ratio" is the time on 12,000 records over the time on
// 3,000: 4 when the summary grows with its records, 16 when with their square (the goal is at most
// 5, and 12,000 records within a second on one core: "large_s").
#include "db/database.h"
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_jumbo.h"
#include "host/results/dao_latency.h"
#include "host/results/dao_latency_over_time.h"
#include "host/results/dao_throughput.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "host/views/summary_view.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jumbo_records.h"
#include "ibenchkit/latency_over_time_records.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/throughput_records.h"
#include "results_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using ibenchkit::CResultsData;

constexpr int32_t kSmallRun = 3000;
constexpr int32_t kLargeRun = 12000;
constexpr int32_t kRowsOfLongRun = 25; // a total and 24 groups an iteration
constexpr int32_t kBpsAdjust = 304;
constexpr int32_t kFirstTime = 1700000000;
constexpr tbxui::GridClientSize kShownSize{800, 600};

// What a record of any test is made of here.
struct Place {
    int32_t iteration; // from 1
    int32_t row;       // 0 the total, then the groups
    int32_t n;         // the record's number in the run
    std::string name() const { return row == 0 ? "Total" : "Group " + std::to_string(row); }
    int32_t type() const { return row == 0 ? 0 : 1; }
};

void* FrameLossRecord(const Place& p) {
    auto* r = new ibenchkit::FrameLossResult;
    r->iteration = p.iteration;
    r->name = p.name();
    r->type = p.type();
    r->txFrames = 1000000 + static_cast<uint64_t>(p.n);
    r->lostFrames = static_cast<uint64_t>(p.n % 7);
    r->rxFrames = r->txFrames - r->lostFrames;
    r->inSequence = r->rxFrames;
    r->frameSize = 64;
    r->load = p.iteration;
    r->time = kFirstTime + p.iteration;
    return r;
}

void* ThroughputRecord(const Place& p) {
    auto* r = new ibenchkit::ThroughputResult;
    r->iteration = p.iteration;
    r->name = p.name();
    r->type = p.type();
    r->frameSize = 64;
    r->load = p.iteration * ibenchkit::kThroughputLoadSteps;
    r->throughput = p.row == 0 ? 50 + p.iteration % 50 : -1;
    r->rxFps = 1000 + p.n;
    r->time = kFirstTime + p.iteration;
    return r;
}

// A throughput run stepping the frame size: an iteration a size.
void* SizeStepRecord(const Place& p) {
    auto* r = static_cast<ibenchkit::ThroughputResult*>(ThroughputRecord(p));
    r->frameSize = 64 + p.iteration;
    return r;
}

// A record of a test whose records number their iterations by `id`: its place and frame size.
template <class Record> Record* PlacedRecord(const Place& p, int32_t frameSize) {
    auto* r = new Record;
    r->id = p.iteration;
    r->name = p.name();
    r->frameSize = frameSize;
    r->load = p.iteration;
    r->time = kFirstTime + p.iteration;
    return r;
}

void* LatencyRecord(const Place& p) {
    auto* r = PlacedRecord<ibenchkit::LatencyResultRecord>(p, 64);
    r->type = p.type();
    r->minLatency = 1 + p.n % 5;
    r->aveLatency = 2 + p.n % 5;
    r->maxLatency = 3 + p.n % 5;
    return r;
}

void* JumboRecord(const Place& p) {
    auto* r = PlacedRecord<ibenchkit::JumboResultRecord>(p, 9000);
    r->type = p.type();
    r->stdDeviation = 0.5 + p.n % 3;
    return r;
}

// Latency over time: each group's samples follow each other, four offsets a group.
constexpr int32_t kOffsets = 4;
void* LatencyOverTimeRecord(const Place& p) {
    auto* r = PlacedRecord<ibenchkit::LatencyOverTimeResultRecord>(p, 64);
    r->name = "Flow " + std::to_string(p.row / kOffsets);
    r->delta = 100 * (p.row % kOffsets);
    r->minLatency = 1 + p.n % 5;
    r->aveLatency = 2 + p.n % 5;
    r->maxLatency = 3 + p.n % 5;
    return r;
}

// Shows the flows too, and answers the first iteration as the view's current one.
class SummarySnapIn final : public ibenchkit::OkSnapIn<> {
public:
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        ibenchkit::SNAPINCHARTINFO chart;
        chart.ChartSampling = 1;
        chart.XAxisKind = 2;
        out->assign(1, chart);
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* out,
                                            int16_t) override {
        ibenchkit::SNAPINVARIANTINFO iteration;
        iteration.Kind = 2;
        iteration.Current = "1";
        out->assign(1, iteration);
        return tbx::com::S_OK;
    }
};

using SetMaker =
    std::function<std::unique_ptr<host::CDaoBaseSet>(host::IResultsDocument&, tbx::db::Database&)>;

template <class Set> SetMaker MakerOf() {
    return [](host::IResultsDocument& document, tbx::db::Database& database) {
        return std::make_unique<Set>(document, database);
    };
}

struct TestKind {
    const char* name;
    int32_t type;
    SetMaker makeSet;
    void* (*makeRecord)(const Place&);
    bool perFrameSize = false; // the summary shows a column a frame size
};

// The view document of one test on `database`, its run finished.
class SummaryDocument final
    : public tbx_bench::BenchResultsDocument<SummarySnapIn, host::IResultsViewDocument> {
public:
    SummaryDocument(const TestKind& test, tbx::db::Database& database)
        : BenchResultsDocument(kBpsAdjust), test_(test), set_(test.makeSet(*this, database)) {}
    std::string GetTestName(int32_t) const override { return test_.name; }
    int32_t GetTestType(int32_t) const override { return test_.type; }
    bool IsChartTest(int32_t) const override { return false; }
    host::CDaoBaseSet* RecordSet(int32_t type, int32_t kind) override {
        return type == test_.type && kind == 1 ? set_.get() : nullptr;
    }
    bool IsRunActive() const override { return false; }
    void SetLatencyKind(int32_t, int32_t) override {}
    int32_t JumboChartMetric() const override { return 0; }
    void SetJumboChartMetric(int32_t) override {}
    void SetThroughputChartValue(int32_t) override {}
    bool PerFrameSize() const override { return test_.perFrameSize; }
    void SetPerFrameSize(bool) override {}
    void SetBandwidthUnit(int32_t, int32_t) override {}

private:
    const TestKind& test_;
    std::unique_ptr<host::CDaoBaseSet> set_;
};

// A finished run of `records` records in iterations of `perIteration`, on its own file.
struct StoredRun {
    StoredRun(const TestKind& test, int32_t records, int32_t perIteration)
        : file("summary-growth") {
        database.open(file.path());
        document = std::make_unique<SummaryDocument>(test, database);
        int32_t n = 0;
        for (int32_t iteration = 1; n < records; ++iteration) {
            auto* block = new CResultsData(test.type, ibenchkit::ResultKind::Results);
            for (int32_t row = 0; row < perIteration && n < records; ++row, ++n) {
                block->rows.push_back(test.makeRecord({iteration, row, n}));
            }
            document->RecordSet(test.type, 1)->CommitRecords(block);
        }
    }
    tbx_bench::ScratchResultDatabase file;
    tbx::db::Database database;
    std::unique_ptr<SummaryDocument> document;
};

// Opens the run's view, as the program does when its run has finished, and shows it: every pane
// is filled and the summary and the detail fit their columns to their texts.
double OpenSeconds(StoredRun& run) {
    const auto start = std::chrono::steady_clock::now();
    host::CResultsView view(*run.document, 0);
    view.BuildTabs(true);
    for (const host::ResultTabKind kind :
         {host::ResultTabKind::Summary, host::ResultTabKind::Detail}) {
        if (host::IResultTab* pane = view.Pane(kind); pane != nullptr && pane->Grid() != nullptr) {
            pane->Grid()->setClientSizeQuery([] { return kShownSize; });
            pane->Resized();
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MeasureGrowth(benchmark::State& state, const TestKind& test, bool manyRows) {
    const auto perIteration = [manyRows](int32_t records) {
        return manyRows ? records : kRowsOfLongRun;
    };
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StoredRun smallRun(test, kSmallRun, perIteration(kSmallRun));
        StoredRun largeRun(test, kLargeRun, perIteration(kLargeRun));
        state.ResumeTiming();
        small += OpenSeconds(smallRun);
        large += OpenSeconds(largeRun);
    }
    state.counters["small_s"] = small / static_cast<double>(state.iterations());
    state.counters["large_s"] = large / static_cast<double>(state.iterations());
    state.counters["ratio"] = large / small;
}

const TestKind kTests[] = {
    {"FrameLoss", host::kFrameLossTest, MakerOf<host::CDaoFrameLoss>(), FrameLossRecord},
    {"Throughput", host::kThroughputTest, MakerOf<host::CDaoThroughput>(), ThroughputRecord},
    {"ThroughputPerFrameSize", host::kThroughputTest, MakerOf<host::CDaoThroughput>(),
     SizeStepRecord, true},
    {"Latency", host::kLatencyTest, MakerOf<host::CDaoLatency>(), LatencyRecord},
    {"Jumbo", host::kJumboTest, MakerOf<host::CDaoJumbo>(), JumboRecord},
    {"LatencyOverTime", host::kLatencyOverTimeTest, MakerOf<host::CDaoLatencyOverTime>(),
     LatencyOverTimeRecord},
};

const bool kRegistered = [] {
    for (const TestKind& test : kTests) {
        for (const bool manyRows : {true, false}) {
            const std::string name =
                std::string("BM_SummaryGrowth/") + test.name + (manyRows ? "/rows" : "/iterations");
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&test, manyRows](benchmark::State& state) {
                                             MeasureGrowth(state, test, manyRows);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    return true;
}();

} // namespace
