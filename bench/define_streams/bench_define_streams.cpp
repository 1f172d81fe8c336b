// An Ethernet port's stream definition of 2047 streams on a Gigaloft card of the flow-test
// chassis (one flow: a stream and 2046 stepped copies in the port's stream configuration object,
// the variable-field pass, the commit), beside the bare object calls of the same streams and the
// same commit. Bare and port blocks alternate in one run; the figure is the median of the blocks'
// ratios (port time over bare time), with the lowest and highest beside it. The port's own work
// should stay within 1.2 times the object calls.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "block_ratio.h"
#include "collection_doubles.h"
#include "core/api_flag.h"
#include "flow_engine_bench.h"
#include "flows/flow.h"
#include "ports/ethernet_port.h"
#include "stream_object_calls.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 5;
constexpr uint16_t kCopies = 2046;
constexpr uint32_t kSlot = 4; // the Delta-230A, a card that builds its streams as objects

chassis_sim::ChassisEmulator& Emulator() {
    static const auto emulator = tbx_bench::StartChassisFile(FLOWTEST_CHASSIS, "");
    return *emulator;
}

// One flow of 2047 streams defined through its port's stream configuration object.
class BenchFlow : public tbx_bench::IdleFlow {
public:
    explicit BenchFlow(CEthernetPort& port) : port_(port) { mVariableCount = kCopies; }
    void DefineStreamObjects(uint32_t /*firstStreamIndex*/) override {
        failed = stream_object::DefineFlow(port_.StreamObject(), {kCopies});
    }
    // The copies carry their steps: no variable field.
    void BuildCyclicVfds(BKVFD* /*first*/, uint8_t* firstInUse, BKVFD* /*second*/,
                         uint8_t* secondInUse) override {
        *firstInUse = *secondInUse = 0;
    }

    std::string failed;

private:
    CEthernetPort& port_;
};

void BM_DefineStreamsOverBareObjectCalls(benchmark::State& state) {
    if (!tbx_bench::LinkFlowChassis(state, Emulator())) {
        return;
    }
    // The engine makes its calls only inside an export.
    ApiGuard inside;
    SetErrorCallback(tbx_bench::CountFlowError);
    FlowPortRecord record = tbx_bench::EthernetPortRecord("G1", kSlot);
    CEthernetPort port;
    port.Configure(&record);
    BenchFlow flow(port);
    port.AddTxFlow(&flow);
    port.CheckTxStreamCount();

    bool good = port.StreamObject() != 0 && port.TxStreamCount() == kCopies + 1U;
    const auto bare = [&] {
        const uint32_t handle = port.StreamObject();
        if (!stream_object::DefineFlow(handle, {kCopies}).empty()) {
            return false;
        }
        BKStreamConfigCommit commit{};
        commit.ulHandle = handle;
        commit.iSlot = static_cast<int32_t>(kSlot);
        return BKCommitStreamConfigObject(&commit) >= 0;
    };
    const auto define = [&] {
        port.DefineStreams();
        return flow.failed.empty();
    };
    const tbx_bench::BlockRatios ratios = tbx_bench::MeasureRun(
        state, kPassesPerBlock, kRepetitions, kPassesPerBlock, bare, define, good);
    QVUnLink();
    if (!good || tbx_bench::FlowErrors() != 0) {
        state.SkipWithError(flow.failed.empty() ? "a definition failed" : flow.failed.c_str());
        return;
    }
    ratios.Report(state, "define");
}
BENCHMARK(BM_DefineStreamsOverBareObjectCalls)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
