// An Ethernet port's stream definition of 2047 streams on a Gigaloft card of the flow-test
// chassis (one flow: a stream and 2046 stepped copies in the port's stream configuration object,
// the variable-field pass, the commit), beside the bare object calls of the same streams and the
// same commit. Bare and port blocks alternate in one run; the figure is the median of the blocks'
// ratios (port time over bare time), with the lowest and highest beside it. The port's own work
// should stay within 1.2 times the object calls.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "model/flow.h"
#include "ports/ethernet_port.h"
#include "stream_object_calls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 5;
constexpr uint16_t kCopies = 2046;
constexpr uint32_t kSlot = 4; // the Delta-230A, a card that builds its streams as objects

chassis_sim::ChassisEmulator& Emulator() {
    static std::unique_ptr<chassis_sim::ChassisEmulator> emulator = [] {
        std::ifstream file(FLOWTEST_CHASSIS);
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
        if (!config) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        auto started = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        if (!started->Start(0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return started;
    }();
    return *emulator;
}

// One flow of 2047 streams defined through its port's stream configuration object.
class BenchFlow : public CFlow {
public:
    explicit BenchFlow(CEthernetPort& port) : port_(port) { mVariableCount = kCopies; }
    void Configure(FlowFlowRecord* /*record*/) override {}
    void DefineStreams(uint32_t /*firstStreamIndex*/) override {}
    void DefineStreamObjects(uint32_t /*firstStreamIndex*/) override {
        failed = stream_object::DefineFlow(port_.StreamObject(), {kCopies});
    }
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return nullptr; }
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}
    // The copies carry their steps: no variable field.
    void BuildCyclicVfds(BKVFD* /*first*/, uint8_t* firstInUse, BKVFD* /*second*/,
                         uint8_t* secondInUse) override {
        *firstInUse = *secondInUse = 0;
    }

    std::string failed;

private:
    CEthernetPort& port_;
};

int gErrors = 0;

// Every error the engine raises is counted and ignored: the run is then void.
int32_t CountError(FlowErrorRecord* record) {
    std::fprintf(stderr, "%s\n", record->text);
    ++gErrors;
    return kAnswerIgnore;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Pass> double BlockNanoseconds(Pass pass) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPassesPerBlock; ++i) {
        pass();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
           kPassesPerBlock;
}

void BM_DefineStreamsOverBareObjectCalls(benchmark::State& state) {
    if (QVSocketLink("127.0.0.1", Emulator().Port()) <= 0 || BKSetPortMappingMode(1) < 0) {
        state.SkipWithError("cannot reach the emulator");
        return;
    }
    // The engine makes its calls only inside an export.
    ApiGuard inside;
    SetErrorCallback(CountError);
    FlowPortRecord record{};
    record.portType = kFlowPortEthernet;
    std::snprintf(record.portName, sizeof record.portName, "G1");
    record.slot = kSlot;
    record.burstSize = 1;
    CEthernetPort port;
    port.Configure(&record);
    BenchFlow flow(port);
    port.AddTxFlow(&flow);
    port.CheckTxStreamCount();

    bool good = port.StreamObject() != 0 && port.TxStreamCount() == kCopies + 1U;
    const auto bare = [&] {
        const uint32_t handle = port.StreamObject();
        good = good && stream_object::DefineFlow(handle, {kCopies}).empty();
        BKStreamConfigCommit commit{};
        commit.ulHandle = handle;
        commit.iSlot = static_cast<int32_t>(kSlot);
        good = good && BKCommitStreamConfigObject(&commit) >= 0;
    };
    const auto define = [&] {
        port.DefineStreams();
        good = good && flow.failed.empty();
    };
    BlockNanoseconds(bare); // warm-up of both paths
    BlockNanoseconds(define);
    std::vector<double> ratios, bare_ns, define_ns;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions && good; ++repetition) {
            bare_ns.push_back(BlockNanoseconds(bare));
            define_ns.push_back(BlockNanoseconds(define));
            ratios.push_back(define_ns.back() / bare_ns.back());
        }
    }
    QVUnLink();
    if (!good || gErrors != 0) {
        state.SkipWithError(flow.failed.empty() ? "a definition failed" : flow.failed.c_str());
        return;
    }
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["bare_ns"] = Median(bare_ns);
    state.counters["define_ns"] = Median(define_ns);
}
BENCHMARK(BM_DefineStreamsOverBareObjectCalls)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
