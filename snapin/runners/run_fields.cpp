// The set-up's fields a run fills, record kind by record kind, from the set-up, its parameters
// and the snap-in's settings alone.
#include "runners/run_fields.h"

#include "cards/card_tables.h"
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/frame_length.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wan_port.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace wickmere {

namespace {

constexpr int32_t kListeningPort = 2;
constexpr uint8_t kSchedulerAdvanced = 3;
constexpr uint8_t kSchedulerPlain = 1;

// Copies a text into a fixed field, cut to the field with its terminator.
template <size_t N> void CopyName(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

bool AllZero(const int32_t (&steps)[kFlowVariableSteps]) {
    return std::all_of(std::begin(steps), std::end(steps), [](int32_t w) { return w == 0; });
}

bool PortIsOn(const Setup& setup, int32_t port) {
    return port >= 0 && size_t(port) < setup.Ports().state.size() &&
           setup.Ports().state[size_t(port)] != 0;
}

// The receivers of a multicast flow: the group's ports that take part.
std::set<int32_t> MulticastReceivers(const Setup& setup, const CFlowData& flow) {
    std::set<int32_t> receivers;
    for (const int32_t port :
         setup.FindMulticastGroup(flow.GetMulticastGroupName()).receiverPorts) {
        if (PortIsOn(setup, port)) {
            receivers.insert(port);
        }
    }
    return receivers;
}

void FillPortRecord(Setup& setup, CPortData& port, const RunFieldSettings& settings) {
    FlowPortRecord& r = port.engine;
    if (r.portType == kFlowPortWan) {
        if (const CWANPort* wan = FindWanPort(&port)) {
            wan->FillEngineWanPort(&port);
        }
    } else if (r.portType == kFlowPortAtm) {
        if (const CATMPort* atm = FindAtmPort(port)) {
            atm->FillEngineAtmPort(&port);
        }
    }
    const SetupParameters& p = setup.Parameters();
    r.randomSeed = uint32_t(p.options.randomSeed);
    r.latencyOption = int16_t(p.test.latencyResultType);
    r.optionBit = p.learning.uniqueMacInArp != 0 ? 1 : 0;
    r.timestampMode = settings.advancedScheduler ? kSchedulerAdvanced : kSchedulerPlain;
    r.burstCount = p.test.frameCountOrDuration == 1 ? p.test.burstCount : 0;
    if (r.portType == kFlowPortEthernet) {
        // The voice frames of the port's codec, as its RTP flows are laid out.
        auto& ethernet = r.medium.ethernet;
        ethernet.codecFrames = cards::CodecFramesPerPacket(ethernet.codecType);
    }
}

void FillFlowRecord(Setup& setup, CFlowData& flow) {
    FlowFlowRecord& r = *flow.GetFlowRecord();
    if (const CPortData* tx = setup.GetPort(flow.txPort); tx != nullptr) {
        CopyName(r.txPortName, tx->engine.portName);
    }
    if (flow.IsMulticast()) {
        flow.receiverCount = int32_t(MulticastReceivers(setup, flow).size());
    } else if (const CPortData* rx = setup.GetPort(flow.rxPort); rx != nullptr) {
        CopyName(flow.receiverNameBuffer, rx->engine.portName);
    }
    if (!flow.IsCustomFrame() && AllZero(r.variableSteps)) {
        r.variableCount = 0;
        r.secondVariableCount = 0;
    }
    r.automationMode = 1;
    if (flow.imixFlag != 0 && flow.imixStep != nullptr) {
        const int32_t size = flow.imixStep->frameSize;
        r.automationMode = size != 0 ? 1 : 0;
        r.frameLength = int16_t(size != 0 ? LengthWithoutCrc(size) : 0);
    }
    if (setup.Parameters().test.frameLenTabeling != 0 &&
        IsEmptyFrameSequence(setup, flow.frameTableRow)) {
        r.automationMode = 0;
    }
    if (flow.IsAtmFlow()) {
        flow.StoreAtmVc();
    }
    if (VlanView vlan = flow.GetVlanRecord()) {
        *vlan.id = uint16_t(flow.txVlanId);
    }
    r.vlanId = uint16_t(flow.rxVlanId);
    FillLabelStack(flow);
}

} // namespace

bool FlowTakesPart(const Setup& setup, size_t index) {
    return setup.Flows().at(index)->active != 0 && setup.IsFlowInActiveGroup(int32_t(index));
}

void AddUsedPorts(const Setup& setup, const CFlowData& flow, std::map<size_t, uint16_t>& used) {
    if (flow.IsMulticast()) {
        for (const int32_t port : MulticastReceivers(setup, flow)) {
            used[size_t(port)] = uint16_t(port);
        }
    } else if (setup.GetPort(flow.rxPort) != nullptr) {
        used[size_t(flow.rxPort)] = uint16_t(flow.rxPort);
    }
    if (setup.GetPort(flow.txPort) != nullptr) {
        used[size_t(flow.txPort)] = uint16_t(flow.txPort);
    }
}

bool PortTakesPart(const Setup& setup, size_t index, const std::map<size_t, uint16_t>& used,
                   bool collectAllPorts) {
    const bool listening =
        index < setup.Ports().state.size() && setup.Ports().state[index] == kListeningPort;
    return collectAllPorts || used.contains(index) || listening;
}

bool IsEmptyFrameSequence(const Setup& setup, int32_t row) {
    const auto& sequences = setup.Tables().frameLengths.sequences;
    if (row < 0 || size_t(row) >= sequences.size()) {
        return false;
    }
    return std::all_of(
        sequences[size_t(row)].begin(), sequences[size_t(row)].end(),
        [](const tagFrameLenData& cell) { return cell.frameSize == tagFrameLenData::kEmptySize; });
}

void FillRunFields(Setup& setup, const RunFieldSettings& settings) {
    FillPortRunFields(setup, settings);
    FillFlowRunFields(setup);
}

void FillPortRunFields(Setup& setup, const RunFieldSettings& settings) {
    const TestParameters& test = setup.Parameters().test;
    for (auto& port : setup.Ports().entries) {
        port->engine.startLoad = test.startLoad;
        port->engine.loadStep = test.stepLoad;
        port->engine.burstSize = test.burst;
    }
    std::map<size_t, uint16_t> used;
    for (size_t f = 0; f < setup.Flows().size(); ++f) {
        if (FlowTakesPart(setup, f)) {
            AddUsedPorts(setup, *setup.Flows().at(f), used);
        }
    }
    for (size_t i = 0; i < setup.Ports().entries.size(); ++i) {
        if (PortTakesPart(setup, i, used, settings.collectAllPorts)) {
            FillPortRecord(setup, *setup.Ports().entries[i], settings);
        }
    }
}

void FillFlowRunFields(Setup& setup) {
    // A path that failed in an earlier load is offered again.
    for (auto& path : setup.Paths()) {
        path->addedToEngine = 0;
        path->engineLspReference = 0;
    }
    for (size_t f = 0; f < setup.Flows().size(); ++f) {
        if (FlowTakesPart(setup, f)) {
            FillFlowRecord(setup, *setup.Flows().at(f));
        }
    }
}

void FillLabelStack(CFlowData& flow) {
    FlowMplsLabelStack* stack = flow.IsMplsFlow() ? flow.GetMplsRecord() : nullptr;
    if (stack == nullptr) {
        return;
    }
    const size_t count = std::min<size_t>(flow.labelCount, flow.labels.size());
    stack->labelCount = uint32_t(count);
    // The engine's first entry is the flow's last label.
    for (size_t i = 0; i < count; ++i) {
        const MplsLabelEntry& label = flow.labels[count - 1 - i];
        FlowMplsLabelEntry& entry = stack->labels[i];
        entry.label = uint32_t(label.label);
        entry.experimental = label.experimental;
        entry.timeToLive = label.timeToLive;
        entry.notRead[0] = label.bottomOfStack;
    }
}

} // namespace wickmere
