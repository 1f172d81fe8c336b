// The process-wide flow list: the flows in the order they were added, the map from stream id to
// the flow that owns the stream, and the whole-list operations (result records between
// iterations, MPLS labels into the log, neighbour discovery for the IPv6 flows).
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "flows/flow.h"
#include "flows/flow_texts.h"
#include "model/learning_parameters.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr uint32_t kNeighborDiscoveryMethod = 1;
constexpr uint32_t kProbeSendTimeMs = 200;
constexpr int32_t kSingleBurst = 1;

// Where the probes of one receiving port go: the first probe follows the port's streams.
struct ProbePort {
    RW_CPort* port = nullptr;
    uint32_t lastIndex = 0;
};

bool QualifiesForProbe(CFlow& flow) {
    return flow.IsIPv6Flow() && FlowUsesIPv6(&flow) &&
           flow.TxPort()->DutType() == kFlowDutLayer3Device;
}

// The probe of a flow: a one-frame IPv6 stream from the flow's source MAC to its destination.
StreamIPv6 ProbeRecord(CFlow& flow) {
    const auto* header = static_cast<const StreamIPv6*>(flow.HeaderRecord());
    StreamIPv6 probe{};
    probe.ucActive = 1;
    std::memcpy(probe.SourceMAC, header->SourceMAC, sizeof(probe.SourceMAC));
    std::memcpy(probe.SourceIP, header->DestinationIP, sizeof(probe.SourceIP));
    return probe;
}

void WriteProbe(RW_CPort& port, uint32_t index, StreamIPv6& probe) {
    if (port.MaxTxStreams() < index) {
        std::ostringstream text;
        text << flowtext::kExceedsMaxStreams << port.Hub() << ":" << port.Slot() << ":"
             << port.Port();
        RaiseStreamError(text, kSeverityError2, kErrorConfiguration);
    }
    ChassisCall(flowtext::kProbeCall, [&] {
        return HTSetStructure(L3_MOD_IPV6_STREAM, static_cast<int32_t>(index), 0, 0, &probe,
                              sizeof(StreamIPv6), static_cast<int32_t>(port.Hub()),
                              static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port()));
    });
}

// Sends one burst of the port's probes with the port's IPv6 flow streams switched off.
void SendProbes(RW_CPort& port) {
    const auto hub = static_cast<int32_t>(port.Hub());
    const auto slot = static_cast<int32_t>(port.Slot());
    const auto number = static_cast<int32_t>(port.Port());
    port.SetMarkedFlowStreamsState(false);
    ChassisCall(flowtext::kProbeTransmitModeCall,
                [&] { return HTTransmitMode(kSingleBurst, hub, slot, number); });
    ChassisCall(flowtext::kProbeBurstCountCall, [&] { return HTBurstCount(1, hub, slot, number); });
    ChassisCall(flowtext::kProbeRunCall, [&] { return HTRun(HTRUN, hub, slot, number); });
    SleepMs(kProbeSendTimeMs);
    ChassisCall(flowtext::kProbeStopCall, [&] { return HTRun(HTSTOP, hub, slot, number); });
    port.SetMarkedFlowStreamsState(true);
}

} // namespace

FlowList& FlowList::Instance() {
    static FlowList list;
    return list;
}

std::unique_ptr<CFlow> FlowList::Create(int32_t flowTypeCode, int32_t count) {
    if (count != 1) {
        RaiseFlowError(flowtext::kOneFlowOnly, kSeverityError, kErrorLimit, true);
        return nullptr;
    }
    return CreateFlowByProtocol(flowTypeCode);
}

void FlowList::Add(std::unique_ptr<CFlow> flow) {
    if (flow->CastType() == kFlowCastMulticast) {
        ++multicastFlowCount_;
    }
    flows_.push_back(std::move(flow));
    ++flowCount_;
}

void FlowList::Clear() {
    flowsByStreamId_.clear();
    for (auto& flow : flows_) {
        flow.reset();
    }
    flows_.clear();
    flowCount_ = 0;
    multicastFlowCount_ = 0;
}

CFlow* FlowList::FindById(uint32_t streamId) const {
    const auto found = flowsByStreamId_.find(streamId & kStreamIdKeyMask);
    return found != flowsByStreamId_.end() ? found->second : nullptr;
}

void FlowList::RegisterStreamId(uint32_t streamId, CFlow* flow) {
    flowsByStreamId_.emplace(streamId & kStreamIdKeyMask, flow);
}

void FlowList::ForgetStreamId(uint32_t streamId, const CFlow* flow) {
    const auto found = flowsByStreamId_.find(streamId & kStreamIdKeyMask);
    if (found != flowsByStreamId_.end() && found->second == flow) {
        flowsByStreamId_.erase(found);
    }
}

void FlowList::ClearResultRecords() {
    for (const auto& flow : flows_) {
        flow->Results().clear();
    }
}

void FlowList::LogMplsLabels() {
    for (const auto& flow : flows_) {
        flow->LogMplsLabels();
    }
}

void FlowList::RunNeighborDiscovery() {
    if (EngineLearningParameters().TrainingMethod != kNeighborDiscoveryMethod) {
        return;
    }
    std::map<RW_CPort*, uint32_t> lastProbe;
    std::vector<RW_CPort*> probePorts; // in the order of their first probe
    for (const auto& flow : flows_) {
        // A flow without a receiving port has nobody to probe for.
        if (flow->RxPorts().empty() || !QualifiesForProbe(*flow)) {
            continue;
        }
        RW_CPort* rx = flow->RxPorts().front();
        StreamIPv6 probe = ProbeRecord(*flow);
        auto [entry, first] = lastProbe.emplace(rx, rx->TxStreamCount() + 1);
        if (first) {
            probePorts.push_back(rx);
        } else {
            ++entry->second;
        }
        WriteProbe(*rx, entry->second, probe);
    }
    if (lastProbe.empty()) {
        return;
    }
    for (RW_CPort* port : probePorts) {
        if (port->DutType() == kFlowDutLayer3Device &&
            (port->IsEthernetPort() || port->IsPosPort())) {
            SendProbes(*port);
        }
    }
    SleepMs(FlowOptions().NeighborDiscoveryWaitTime);
    for (RW_CPort* port : probePorts) {
        const uint32_t defined = port->TxStreamCount();
        port->SetStreamRangeState(false, defined + 1, lastProbe[port] - defined);
    }
    PortSet::Instance().ForEachUntilStop();
}

} // namespace RillwayApi
