// The QoS tracker's collection of one receiving port's records, beside decoding the same records
// alone.
//
// The port holds 8192 streams x 8 keys = 65,536 combined per-stream records of one flow: the
// collection reads them, splits each id into key and stream index, files every stream's keys in
// a pooled result of its flow and builds the port's and the all-ports key tables; the bare way
// reads the same records and decodes each into one scratch result. Bare and collecting blocks
// alternate in one run; the figure is the median of the blocks' ratios (collection time over
// bare time), with the lowest and highest beside it. The goal is at most 3 times the decoding.
#include "block_ratio.h"
#include "collection_doubles.h"
#include "core/api_flag.h"
#include "flowengine/qos_tracker_setup.h"
#include "flows/flow.h"
#include "flowtests/qos_tracker.h"
#include "ports/ethernet_port.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 3;
constexpr uint32_t kStreams = 8192;
constexpr uint32_t kKeys = 8;
constexpr uint32_t kKeyShift = 13; // IP precedence: the top three bits of the 16-bit window

class BenchFlow : public tbx_bench::ReceivedFlow {
public:
    BenchFlow() : ReceivedFlow(kStreams, 0) {
        mFieldValues.resize(kKeys);
        std::iota(mFieldValues.begin(), mFieldValues.end(), 0U);
    }
};

// The card's records, as the chassis library hands them over: every stream under every key.
class BenchPort : public tbx_bench::RecordsPort {
public:
    BenchPort() {
        mName = "Rx";
        mRxStreamCount = kStreams;
        records.resize(size_t{kStreams} * kKeys);
        for (uint32_t key = 0; key < kKeys; ++key) {
            for (uint32_t stream = 0; stream < kStreams; ++stream) {
                Jumbo64HistogramRecord& record = records[key * kStreams + stream];
                record.streamId = key << kKeyShift | stream;
                const uint32_t words[2] = {0, 100 + key};
                std::memcpy(&record.receivedCount, words, sizeof words);
            }
        }
    }
};

class BenchTracker : public CQoSTracker {
public:
    void Prepare() {
        mDuration = 1000;
        mConfiguredStreamCount = kStreams;
        for (uint32_t id = 0; id < kStreams; ++id) {
            mTxCountMap[id] = 800;
        }
    }
    // What each iteration starts from: empty tables, a fresh pool.
    void NewIteration() {
        AllocateResults();
        mPool.Reset(mConfiguredStreamCount);
    }
};

void BM_TrackerCollectionOverDecoding(benchmark::State& state) {
    ApiGuard inside;
    FlowList::Instance().Clear();
    auto owned = std::make_unique<BenchFlow>();
    BenchFlow* flow = owned.get();
    FlowList::Instance().Add(std::move(owned));
    for (uint32_t id = 0; id < kStreams; ++id) {
        FlowList::Instance().RegisterStreamId(id, flow);
    }
    auto* port = new BenchPort;
    PortSet::Instance().Add(port); // the set owns it
    flow->AddRxPort(port);
    port->AddRxFlow(flow);
    BenchTracker tracker;
    SetCurrentTest(&tracker);
    FlowQosTrackerSetupRecord record{};
    record.common.TestType = kFlowTestQosTracker;
    record.common.Duration = 1000;
    // The set-up's files go to the temporary folder, not the working one.
    std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                  std::filesystem::temp_directory_path().c_str());
    record.tracker.trackingMode = kQosPrecedenceMode;
    record.tracker.trafficType = 1;
    tracker.Setup(&record.common);
    tracker.Prepare();
    tracker.CountEntries();

    std::vector<Jumbo64HistogramRecord> buffer(port->records.size());
    const QosKeyLayout layout = tracker.Layout();
    CQoSTrackerResult scratch;
    uint64_t decoded = 0;
    const auto bare = [&] {
        port->ReadHistogramRecords(buffer.data(), buffer.size() * sizeof buffer[0], 0, 0, 0);
        decoded = 0;
        for (const Jumbo64HistogramRecord& one : buffer) {
            scratch.Init();
            scratch.FirstKeyRecord(one.streamId, UpperWordFirst(one.receivedCount), layout);
            decoded += scratch.mReceivedByKey.begin()->second;
        }
        benchmark::DoNotOptimize(decoded);
        return decoded != 0;
    };
    const auto collect = [&] {
        flow->Results().clear();
        tracker.NewIteration();
        tracker.CollectRxRecords(port);
        const auto& entries = tracker.Entries();
        return flow->Results().size() == kStreams && tracker.CurrentEntry() == 2 &&
               entries[0].keyCount == kKeys && entries[0].receivedTotal == decoded;
    };
    bool good = true;
    const tbx_bench::BlockRatios ratios =
        tbx_bench::MeasureRun(state, 1, kRepetitions, kPassesPerBlock, bare, collect, good);
    SetCurrentTest(nullptr);
    flow->Results().clear();
    tracker.Reset();
    FlowList::Instance().Clear();
    PortSet::Instance().DeleteAll();
    if (!good) {
        state.SkipWithError("the collection lost streams or keys");
        return;
    }
    ratios.Report(state, "collect");
}
BENCHMARK(BM_TrackerCollectionOverDecoding)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
