// One iteration of a flow test on two ports of 8000 streams each, run through the exports against
// the in-process chassis emulator: FlowRunTest validates the configuration, sets the ports up,
// defines the 16000 single-stream flows and runs one iteration (loads, histograms, transmission,
// collection, result records); FlowRerunTest then runs the iteration alone on that set-up. Each
// call measures its whole time and, in the same run, the time spent inside the chassis library's
// functions (chassis_call_timer.h); the engine's own time is the rest. The engine's waits run on
// a manual clock that its sleeps move on, so the calls hold only work. The goal: the engine adds
// at most 20 % to the time of its chassis calls. The concrete tests' receive collection and
// result rows are not part of the engine measured here.
#include "chassis_call_timer.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/time_source.h"
#include "flow_engine_bench.h"
#include "flowengine/flow_exports.h"
#include "ports/ethernet_line.h"
#include "scratch_result_file.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"
#include "traffic.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint32_t kStreamsPerPort = 8000;
constexpr uint32_t kSlot = 1; // the Delta-350A: typed streams, 8000 of them a port
constexpr uint32_t kDurationMs = 1000;
constexpr double kGoal = 0.20;
constexpr int32_t kTestType = kFlowTestFrameLoss;
constexpr const char* kPortNames[2] = {"P1", "P2"};
constexpr char kIterationText[] = "Iteration = ";

int& Iterations() {
    static int iterations = 0;
    return iterations;
}

// The engine's clock and sleep: a sleep moves the engine's clock and the emulator's traffic
// clock on at once.
class ManualTime final : public TimeSource {
public:
    explicit ManualTime(chassis_sim::ManualSimClock& traffic) : traffic_(traffic) {}
    uint32_t NowMs() override { return now_.load(); }
    void SleepMs(uint32_t milliseconds) override {
        now_ += milliseconds;
        traffic_.AdvanceMs(milliseconds);
    }

private:
    chassis_sim::ManualSimClock& traffic_;
    std::atomic<uint32_t> now_{1000};
};

// The engine's own test core, with nothing of a concrete test's receive collection.
class BenchTest : public CTestCore {
public:
    void CollectRxRecords(RW_CPort* /*port*/) override {}
    void WriteReportHeader() override {}
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<BenchTest>(); }
};

// Counts the iterations the run reports; the engine has no result rows here, so each iteration
// posts its "No results available." text.
int32_t CountIterations(FlowStatusRecord* record, void* /*attachment*/) {
    if (std::strncmp(record->text, kIterationText, sizeof kIterationText - 1) == 0) {
        ++Iterations();
    }
    return 1;
}

// The streams the card holds on the port.
uint32_t DefinedStreams(uint32_t port) {
    uint32_t defined = 0;
    HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &defined, sizeof defined, 0, kSlot,
                   static_cast<int32_t>(port));
    return defined;
}

struct Configuration {
    FlowIPv4NetworkEntry networks[2]{};
    FlowPortRecord ports[2]{};
    std::vector<FlowFlowRecord> flows;
    char rxNames[2][kFlowPortNameSize]{};
    FlowSetupRecord setup{};
};

// One single-stream IPv4 flow from port `from` to the other port.
FlowFlowRecord IpFlow(Configuration& configuration, int from, uint32_t number) {
    FlowFlowRecord record{};
    record.flowType = kFlowIp;
    std::snprintf(record.flowName, sizeof record.flowName, "%s-%u", kPortNames[from], number);
    std::snprintf(record.txPortName, sizeof record.txPortName, "%s", kPortNames[from]);
    record.rxPortCount = 1;
    record.rxPortNames = &configuration.rxNames[1 - from];
    record.tagField = 1;
    record.weight = 1;
    record.frameLength = 128;
    record.automationMode = 1;
    record.load = -1.0F;
    record.vlanId = kFlowNoVlanId;
    FlowEthernetIPv4Part& ip = record.protocol.ethernetIPv4;
    const uint8_t macs[2][6] = {{0x00, 0x10, 0x94, 0x00, 0x00, 0x01},
                                {0x00, 0x10, 0x94, 0x00, 0x00, 0x02}};
    std::memcpy(ip.sourceMac, macs[from], 6);
    std::memcpy(ip.destinationMac, macs[1 - from], 6);
    ip.timeToLive = 64;
    ip.ipProtocol = 0xFF;
    std::memcpy(ip.sourceIp, configuration.ports[from].ipAddress, 4);
    std::memcpy(ip.destinationIp, configuration.ports[1 - from].ipAddress, 4);
    return record;
}

// Two wired ports of the Delta-350A, 8000 flows from each to the other, one step of one second.
bool Configure(Configuration& configuration, const std::string& directory) {
    for (int i = 0; i < 2; ++i) {
        FlowPortRecord& port = configuration.ports[i];
        port = tbx_bench::EthernetPortRecord(kPortNames[i], kSlot);
        port.port = static_cast<uint32_t>(i);
        port.speed = kSpeed1Gb;
        port.startLoad = 100.0;
        port.loadStep = 0.0;
        const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(i + 1)};
        FlowIPv4NetworkEntry& network = configuration.networks[i];
        const uint8_t base[4] = {10, 0, 0, 0};
        const uint8_t mask[4] = {255, 0, 0, 0};
        const uint8_t gateway[4] = {10, 0, 0, 254};
        std::memcpy(network.network, base, 4);
        std::memcpy(network.mask, mask, 4);
        std::memcpy(network.gateway, gateway, 4);
        std::memcpy(network.address, address, 4);
        std::memcpy(port.ipAddress, address, 4);
        port.ipv4Networks = &network;
        port.ipv4NetworkCount = 1;
        std::snprintf(configuration.rxNames[i], kFlowPortNameSize, "%s", kPortNames[i]);
        if (FlowAddPort(&port) != 1) {
            return false;
        }
    }
    configuration.flows.reserve(2 * kStreamsPerPort);
    for (int from = 0; from < 2; ++from) {
        for (uint32_t n = 1; n <= kStreamsPerPort; ++n) {
            configuration.flows.push_back(IpFlow(configuration, from, n));
            if (FlowAddFlow(&configuration.flows.back()) != 1) {
                return false;
            }
        }
    }
    FlowSetupRecord& setup = configuration.setup;
    setup.TestType = kTestType;
    std::snprintf(setup.TestName, sizeof setup.TestName, "Run iteration");
    setup.Duration = kDurationMs;
    setup.stepCount = 1;
    setup.TrainingMethod = 1;
    setup.TrainingRate = 100;
    std::snprintf(setup.resultsDirectory, sizeof setup.resultsDirectory, "%s", directory.c_str());
    return FlowAddSetup(&setup) == 1;
}

// One measured export call: its whole time and the time inside the chassis library.
struct Measure {
    double wholeMs = 0;
    double chassisMs = 0;
    uint64_t calls = 0;
    double EngineMs() const { return wholeMs - chassisMs; }
    double Ratio() const { return EngineMs() / chassisMs; }
};

template <typename Export> bool Measured(Export call, Measure& measure) {
    tbx_bench::ChassisCallTimer& timer = tbx_bench::ChassisCallTimer::Instance();
    timer.Start();
    const auto start = std::chrono::steady_clock::now();
    const bool done = call() == 1;
    const auto whole = std::chrono::steady_clock::now() - start;
    timer.Stop();
    measure.wholeMs = std::chrono::duration<double, std::milli>(whole).count();
    measure.chassisMs = std::chrono::duration<double, std::milli>(timer.Inside()).count();
    measure.calls = timer.Calls();
    return done;
}

void Report(benchmark::State& state, const std::string& name, const Measure& measure) {
    state.counters[name + "_ms"] = measure.wholeMs;
    state.counters[name + "_chassis_ms"] = measure.chassisMs;
    state.counters[name + "_engine_ms"] = measure.EngineMs();
    state.counters[name + "_calls"] = static_cast<double>(measure.calls);
    state.counters[name + "_engine_ratio"] = measure.Ratio();
    std::printf("%s: engine %.1f ms beside %.1f ms in %llu chassis calls: the engine adds %.1f %% "
                "(goal: at most %.0f %%) %s\n",
                name.c_str(), measure.EngineMs(), measure.chassisMs,
                static_cast<unsigned long long>(measure.calls), 100.0 * measure.Ratio(),
                100.0 * kGoal, measure.Ratio() <= kGoal ? "met" : "NOT MET");
}

// FlowRunTest, then FlowRerunTest: the iteration again on the defined set-up, without the set-up.
void BM_EngineOverChassisCalls(benchmark::State& state) {
    std::ifstream file(FLOWTEST_CHASSIS);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    chassis_sim::ManualSimClock trafficClock;
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&trafficClock);
    if (!emulator.Start(0, error) || !tbx_bench::LinkFlowChassis(state, emulator)) {
        state.SkipWithError(("no emulator: " + error).c_str());
        return;
    }
    // Each repetition counts its own iterations and errors.
    Iterations() = 0;
    tbx_bench::FlowErrors() = 0;
    const tbx_bench::ScratchResultFile scratch("bench-run-iteration");
    ManualTime time(trafficClock);
    InstallTimeSource(&time);
    InstallTestClass(kTestType, &BenchTest::Create);
    SetErrorCallback(tbx_bench::CountFlowError);
    FlowSetStatusCallBack(CountIterations);
    FlowClear();
    auto configuration = std::make_unique<Configuration>();
    const std::string directory = std::filesystem::path(scratch.path()).parent_path().string();
    bool good = Configure(*configuration, directory);

    Measure run;
    Measure iteration;
    for (auto _ : state) {
        good = good && Measured(FlowRunTest, run) && Measured(FlowRerunTest, iteration);
    }
    // The runs did their work: an iteration each, every stream on the cards, no error.
    good = good && tbx_bench::FlowErrors() == 0 && Iterations() == 2 &&
           DefinedStreams(0) == kStreamsPerPort && DefinedStreams(1) == kStreamsPerPort;
    FlowClear();
    InstallTestClass(kTestType, nullptr);
    InstallTimeSource(nullptr);
    QVUnLinkAll();
    emulator.Stop();
    if (!good) {
        state.SkipWithError("the run failed");
        return;
    }
    Report(state, "run", run);
    Report(state, "iteration", iteration);
    state.counters["goal_ratio"] = kGoal;
}
BENCHMARK(BM_EngineOverChassisCalls)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
