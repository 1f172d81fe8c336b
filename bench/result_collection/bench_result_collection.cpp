// The throughput test's collection of one receiving port's records into per-stream results,
// the flow's judged result and its row, beside decoding the same records alone.
//
// The port holds 65,535 combined per-stream records, all of one flow's streams: the collection
// reads them, finds each stream's flow, files a pooled result per stream, judges the flow and
// writes its row; the bare way reads the same records and decodes each into one scratch result.
// Bare and collecting blocks alternate in one run; the figure is the median of the blocks'
// ratios (collection time over bare time), with the lowest and highest beside it. The goal is at
// most 3 times the decoding.
#include "block_ratio.h"
#include "collection_doubles.h"
#include "core/api_flag.h"
#include "flows/flow.h"
#include "flowtests/throughput_trial_results.h"
#include "ports/ethernet_port.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 3;
constexpr uint32_t kStreams = 65535;
constexpr uint32_t kFirstId = 0x00100001;

class BenchFlow : public tbx_bench::ReceivedFlow {
public:
    BenchFlow() : ReceivedFlow(kStreams, kFirstId) {}
};

// The card's records, as the chassis library hands them over.
class BenchPort : public tbx_bench::RecordsPort {
public:
    BenchPort() {
        records.resize(kStreams);
        for (uint32_t i = 0; i < kStreams; ++i) {
            records[i].streamId = kFirstId + i;
            const uint32_t words[2] = {0, 1000 - i % 3};
            std::memcpy(&records[i].receivedCount, words, sizeof words);
            std::memcpy(&records[i].sequenced, words, sizeof words);
        }
    }
};

class BenchTest : public CTestCore {
public:
    BenchTest() {
        mDuration = 1000;
        for (uint32_t i = 0; i < kStreams; ++i) {
            mTxCountMap[kFirstId + i] = 1000;
        }
    }
    void CollectRxRecords(RW_CPort* /*port*/) override {}
    void WriteReportHeader() override {}
};

void BM_CollectionOverDecoding(benchmark::State& state) {
    ApiGuard inside;
    FlowList::Instance().Clear();
    auto owned = std::make_unique<BenchFlow>();
    BenchFlow* flow = owned.get();
    FlowList::Instance().Add(std::move(owned));
    for (uint32_t i = 0; i < kStreams; ++i) {
        FlowList::Instance().RegisterStreamId(kFirstId + i, flow);
    }
    BenchPort port;
    flow->AddRxPort(&port);
    port.AddRxFlow(flow);
    BenchTest test;
    SetCurrentTest(&test);
    ThroughputTrialResults results;
    CRogueDatabase<tagThroughputRogueStreamResult> rogue;
    std::vector<tagThroughputResult> rows(4);
    ThroughputTrialState trial;

    std::vector<Jumbo64HistogramRecord> buffer(kStreams);
    CThroughputTestResult scratch;
    uint64_t decoded = 0;
    const auto bare = [&] {
        port.ReadHistogramRecords(buffer.data(), buffer.size() * sizeof buffer[0], 0, 0, 0);
        decoded = 0;
        for (const Jumbo64HistogramRecord& record : buffer) {
            scratch.Init();
            scratch.FromComboRecord(record);
            decoded += scratch.mRxFrames;
        }
        benchmark::DoNotOptimize(decoded);
        return decoded != 0;
    };
    const auto collect = [&] {
        flow->Results().clear();
        results.ClearTrial();
        results.ResetPool(kStreams + 1);
        rogue.Clear();
        rogue.AddStep();
        CThroughputTestResult::Rows().Reset(rows.data(), static_cast<uint32_t>(rows.size()));
        results.CollectRxRecords(test, port, &rogue, 50.0, true);
        results.JudgeFlows(test, trial);
        results.WriteFlowRows(nullptr, trial);
        return flow->Results().size() == kStreams && rows[0].rxFrames == decoded;
    };
    bool good = true;
    const tbx_bench::BlockRatios ratios =
        tbx_bench::MeasureRun(state, 1, kRepetitions, kPassesPerBlock, bare, collect, good);
    SetCurrentTest(nullptr);
    flow->Results().clear();
    FlowList::Instance().Clear();
    if (!good) {
        state.SkipWithError("the collection lost streams");
        return;
    }
    ratios.Report(state, "collect");
}
BENCHMARK(BM_CollectionOverDecoding)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
