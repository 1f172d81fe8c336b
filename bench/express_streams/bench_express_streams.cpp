// A port with 1000 single-stream IPv4 flows on the Delta-350A of the flow-test chassis defines
// them the normal way (one request per flow) and the express way (one definition, one copy
// request and one array request per varied field), passes of both alternating in one run. Each
// pass clears the port's streams first, as a test run does, and ends when the card reports every
// stream. The figure is the median of the passes' ratios (normal time over express time), with
// the lowest and highest beside it (bare_ns is the express pass); express should be at least 10
// times faster.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "block_ratio.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flow_engine_bench.h"
#include "flows/flow.h"
#include "ports/ethernet_port.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int kRepetitions = 9;
constexpr int kPassesPerBlock = 1;
constexpr uint32_t kFlows = 1000;
constexpr uint32_t kSlot = 1; // the Delta-350A: typed streams, 8000 of them a port

// The flow-test chassis, started once for the whole run: each repetition links to it again.
chassis_sim::ChassisEmulator& Emulator() {
    static const auto emulator = tbx_bench::StartChassisFile(FLOWTEST_CHASSIS, "");
    return *emulator;
}

// One IPv4 flow record of one stream, its destination the flow's number.
FlowFlowRecord IpRecord(uint32_t number) {
    FlowFlowRecord record{};
    record.flowType = kFlowIp;
    record.tagField = 1;
    std::snprintf(record.flowName, sizeof record.flowName, "F%u", number);
    std::snprintf(record.txPortName, sizeof record.txPortName, "E1");
    record.weight = 1;
    record.frameLength = 128;
    record.load = -1.0F;
    record.vlanId = kFlowNoVlanId;
    FlowEthernetIPv4Part& ip = record.protocol.ethernetIPv4;
    const uint8_t destinationMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};
    const uint8_t sourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
    std::memcpy(ip.destinationMac, destinationMac, sizeof destinationMac);
    std::memcpy(ip.sourceMac, sourceMac, sizeof sourceMac);
    ip.timeToLive = 64;
    ip.ipProtocol = 0xFF;
    WriteBigEndian32(ip.sourceIp, 0x0A010001U);
    WriteBigEndian32(ip.destinationIp, 0x0A000000U + number);
    return record;
}

void BM_NormalOverExpressStreams(benchmark::State& state) {
    if (!tbx_bench::LinkFlowChassis(state, Emulator())) {
        return;
    }
    tbx_bench::FlowErrors() = 0;
    // The engine makes its calls only inside an export.
    ApiGuard inside;
    SetErrorCallback(tbx_bench::CountFlowError);
    FlowPortRecord portRecord = tbx_bench::EthernetPortRecord("E1", kSlot);
    CEthernetPort port;
    port.Configure(&portRecord);

    std::vector<FlowFlowRecord> records;
    records.reserve(kFlows);
    std::vector<std::unique_ptr<CFlow>> flows;
    for (uint32_t n = 1; n <= kFlows; ++n) {
        records.push_back(IpRecord(n));
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowIp, 1);
        flow->SetRecord(&records.back());
        flow->Configure(&records.back());
        flow->SetTxPort(&port);
        port.AddTxFlow(flow.get());
        flows.push_back(std::move(flow));
    }
    port.CheckTxStreamCount();

    bool good = port.TxStreamCount() == kFlows && tbx_bench::FlowErrors() == 0;
    // A pass as a test run makes it: the port's streams cleared, the flows' streams defined, and
    // the card asked for its stream count, which it answers once it has taken every definition.
    const auto define = [&](bool express) {
        FlowOptions().Express = express;
        port.ClearStreams();
        port.DefineStreams();
        uint32_t defined = 0;
        return HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &defined, sizeof defined,
                              static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                              static_cast<int32_t>(port.Port())) >= 0 &&
               defined == kFlows && tbx_bench::FlowErrors() == 0;
    };
    const auto normal = [&] { return define(false); };
    const auto express = [&] { return define(true); };
    const tbx_bench::BlockRatios ratios = tbx_bench::MeasureRun(
        state, kPassesPerBlock, kRepetitions, kPassesPerBlock, express, normal, good);
    FlowOptions().Express = false;
    QVUnLink();
    if (!good || ratios.Pairs() == 0) {
        state.SkipWithError("a definition failed");
        return;
    }
    ratios.Report(state, "normal");
}
BENCHMARK(BM_NormalOverExpressStreams)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
