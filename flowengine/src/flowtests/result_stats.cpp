#include "flowtests/result_stats.h"

#include "flows/flow.h"
#include "ports/port_base.h"
#include "results/result.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>

namespace RillwayApi {

namespace {

uint32_t ReceivePortCount(const CFlow& flow) {
    return static_cast<uint32_t>(std::max(flow.RxPorts().size(), flow.RxPortNames().size()));
}

std::string ReceivePortName(const CFlow& flow, uint32_t index) {
    if (index < flow.RxPorts().size()) {
        return flow.RxPorts()[index]->Name();
    }
    return index < flow.RxPortNames().size() ? flow.RxPortNames()[index] : std::string();
}

void AddResult(CResult& sum, const CResult& one) {
    sum.Accumulate(one);
    sum.AccumulateRates(one);
}

} // namespace

uint64_t ResultStats::FlowTxFrames(CFlow* flow) const {
    CTestCore* test = CurrentTest();
    return flow != nullptr && test != nullptr ? test->FlowPacketCount(flow) : 0;
}

uint64_t ResultStats::GroupTxFrames(CGroup* group) const {
    uint64_t sum = 0;
    if (group != nullptr) {
        for (CFlow* flow : group->Flows()) {
            sum += FlowTxFrames(flow);
        }
    }
    return sum;
}

uint64_t ResultStats::StreamExpectedFrames(CFlow* flow, uint32_t streamIndex) const {
    CTestCore* test = CurrentTest();
    return flow != nullptr && test != nullptr ? test->FlowRxPacketCountAt(flow, streamIndex) : 0;
}

uint64_t ResultStats::FlowExpectedFrames(CFlow* flow) const {
    CTestCore* test = CurrentTest();
    return flow != nullptr && test != nullptr ? test->FlowRxPacketCount(flow) : 0;
}

uint64_t ResultStats::GroupExpectedFrames(CGroup* group) const {
    uint64_t sum = 0;
    if (group != nullptr) {
        for (CFlow* flow : group->Flows()) {
            sum += FlowExpectedFrames(flow);
        }
    }
    return sum;
}

double ResultStats::FlowTxBitRate(CResult* result, CFlow* flow, uint64_t txFrames) const {
    if (result == nullptr || flow == nullptr) {
        return 0.0;
    }
    const uint32_t length = flow->HasFixedFrameLength()
                                ? flow->FrameLength()
                                : (flow->MinFrameLength() + flow->MaxFrameLength()) / 2;
    return result->ComputeRate(static_cast<int32_t>(length), txFrames, 0.0);
}

double ResultStats::GroupTxBitRate(CResult* result, CGroup* group) const {
    double sum = 0.0;
    if (result != nullptr && group != nullptr) {
        for (CFlow* flow : group->Flows()) {
            sum += FlowTxBitRate(result, flow, FlowTxFrames(flow));
        }
    }
    return sum;
}

void ResultStats::AccumulateStream(CResult* result, CFlow* flow, uint32_t streamIndex) const {
    if (result == nullptr || flow == nullptr || streamIndex >= ReceivePortCount(*flow)) {
        return;
    }
    for (const FlowStreamResult& stream : flow->Results()) {
        if (stream.result != nullptr &&
            stream.result->mStreamIndex == static_cast<int32_t>(streamIndex)) {
            AddResult(*result, *stream.result);
        }
    }
}

void ResultStats::AccumulateFlow(CResult* result, CFlow* flow) const {
    if (result == nullptr || flow == nullptr) {
        return;
    }
    for (const FlowStreamResult& stream : flow->Results()) {
        if (stream.result != nullptr) {
            AddResult(*result, *stream.result);
        }
    }
}

void ResultStats::AccumulateGroup(CResult* result, CGroup* group) const {
    if (group != nullptr) {
        for (CFlow* flow : group->Flows()) {
            AccumulateFlow(result, flow);
        }
    }
}

uint32_t ResultStats::GroupStreamCount(CGroup* group) const {
    uint32_t sum = 0;
    if (group != nullptr) {
        for (CFlow* flow : group->Flows()) {
            sum += flow->StreamCount();
        }
    }
    return sum;
}

std::string ResultStats::StreamName(CFlow* flow, uint32_t streamIndex) const {
    if (flow == nullptr) {
        return {};
    }
    std::string name = flow->Name();
    if (flow->CastType() == kFlowCastMulticast && streamIndex < ReceivePortCount(*flow)) {
        name += " (" + std::to_string(streamIndex + 1) + ": \"" + flow->TxPortName() + "\" --> \"" +
                ReceivePortName(*flow, streamIndex) + "\")";
    }
    return name;
}

} // namespace RillwayApi
