// The test core's per-stream transmit-count collection over one port against the in-process
// chassis emulator, beside the bare library reads of the same entries.
//
// The port is a Gigaloft POS card added to the flow-test chassis, with every stream it holds
// (8000), all of one active flow: the collection reads them in eight requests of 1000 entries and
// stores each stream's count by id. Bare and collecting blocks alternate in one run; the figure is
// the median of the blocks' ratios (collection time over bare time), with the lowest and highest
// beside it. The bookkeeping should stay within 1.2 times the reads.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "block_ratio.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "collection_doubles.h"
#include "core/api_flag.h"
#include "flow_engine_bench.h"
#include "flows/flow.h"
#include "ports/ethernet_port.h"
#include "testcore/test_core.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 5; // a pass reads 8000 entries
constexpr uint32_t kStreams = 8000;
constexpr uint32_t kChunk = 1000;
constexpr int32_t kSlot = 7; // the POS card
constexpr char kPosCardLine[] = "tbx50-card 7 5014 2 00000000 00000000 0394396E Chi-870A\n";
constexpr size_t kEntrySize = 144;

chassis_sim::ChassisEmulator& Emulator() {
    static const auto emulator = tbx_bench::StartChassisFile(FLOWTEST_CHASSIS, kPosCardLine);
    return *emulator;
}

// One flow owning every stream of the port.
class BenchFlow : public tbx_bench::IdleFlow {
public:
    explicit BenchFlow(uint32_t streams) { OwnStreams(streams, 1); }
};

class BenchPort : public CEthernetPort {
public:
    void ReadPerStream(uint32_t streams) {
        mRatesFlag = true;
        mTxStreamCount = streams;
    }
};

class BenchTest : public CTestCore {
public:
    void ClearCounts() { mTxCountMap.clear(); }
    void CollectRxRecords(RW_CPort* /*port*/) override {}
    void WriteReportHeader() override {}
};

void BM_CollectionOverBareReads(benchmark::State& state) {
    if (!tbx_bench::LinkFlowChassis(state, Emulator())) {
        return;
    }
    // The engine makes its calls only inside an export.
    ApiGuard inside;
    SetErrorCallback(tbx_bench::CountFlowError);
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 64;
    StreamIP steps{};
    if (HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, kSlot, 0) < 0 ||
        HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, kStreams - 1, 0, &steps, sizeof steps, 0,
                       kSlot, 0) < 0) {
        state.SkipWithError("the card does not take the streams");
        return;
    }
    FlowPortRecord record = tbx_bench::EthernetPortRecord("S1", kSlot);
    BenchPort port;
    port.Configure(&record);
    port.ReadPerStream(kStreams);
    BenchFlow flow(kStreams);
    port.AddTxFlow(&flow);
    BenchTest test;

    std::vector<uint8_t> buffer(kStreams * kEntrySize);
    bool good = true;
    const auto bare = [&] {
        for (uint32_t start = 1; start <= kStreams; start += kChunk) {
            if (HTGetStructure(BK_PER_STREAM_COUNTER_INFO, static_cast<int32_t>(start), kChunk, 0,
                               buffer.data() + (start - 1) * kEntrySize,
                               static_cast<int32_t>(kChunk * kEntrySize), 0, kSlot, 0) < 0) {
                return false;
            }
        }
        return true;
    };
    const auto collect = [&] {
        test.ClearCounts();
        test.CollectCounters(&port);
        return test.TxCountMap().size() == kStreams;
    };
    const tbx_bench::BlockRatios ratios = tbx_bench::MeasureRun(
        state, kPassesPerBlock, kRepetitions, kPassesPerBlock, bare, collect, good);
    QVUnLink();
    if (!good || tbx_bench::FlowErrors() != 0) {
        state.SkipWithError("a counter read failed");
        return;
    }
    ratios.Report(state, "collect");
}
BENCHMARK(BM_CollectionOverBareReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
