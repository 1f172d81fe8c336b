// Loading the set-up into the flow engine before a run: the common part of the set-up record,
// its tables, every flow, port and active group, and the two callbacks through which the engine
// reports errors and progress while it loads.
#include "runners/run_load.h"

#include "cards/card_tables.h"
#include "core/atm_port.h"
#include "core/frame_length.h"
#include "core/group_data.h"
#include "core/multicast_group.h"
#include "core/wan_port.h"
#include "core/wickmere_in.h"
#include "groups/rate_rules.h"

#include "flowengine/flow_exports.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace wickmere {

namespace {

constexpr uint8_t kSchedulerAdvanced = 3;
constexpr uint8_t kSchedulerPlain = 1;
constexpr int32_t kListeningPort = 2;
constexpr float kMarkerBase = -10.0f;
constexpr float kNoOwnRate = -1.0f;
constexpr double kPercent = 100.0;
constexpr double kPercentFactor = 0.01;
constexpr double kFrameExtraBits = 192; // CRC, preamble and gap
constexpr double kBitsPerByte = 8;
constexpr const char* kFpsWithAutomation =
    "You cannot use FPS units in the Custom Loads per Flow Table together with Frame Size "
    "Automation.\n Use the Custom Frame Sizes Table instead.";

// Copies a text into a fixed field, cut to the field with its terminator.
template <size_t N> void CopyName(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// The multipliers of the rate units to bit/s; percent and frames/s take none.
double UnitMultiplier(int32_t unit) {
    switch (unit) {
    case kUnitMbps:
        return 1e6;
    case kUnitKbps:
        return 1e3;
    case kUnitBps:
        return 1;
    default:
        return 0;
    }
}

bool AllZero(const int32_t (&steps)[kFlowVariableSteps]) {
    return std::all_of(std::begin(steps), std::end(steps), [](int32_t w) { return w == 0; });
}

} // namespace

bool ShowLoadOutcome(const LoadOutcome& outcome) {
    if (!outcome.error.empty()) {
        tbxui::prompts().messageBox(outcome.error, {}, tbxui::MB_OK);
    }
    return outcome.loaded;
}

RunLoad::RunLoad(CWickmereIn& object) : object_(object) {}

LoadOutcome RunLoad::Build(FlowSetupRecord& record, bool clear) {
    CWickmereIn& o = object_;
    if (clear) {
        FlowClear();
    }
    std::memset(&record, 0, sizeof record);
    o.FillCommonSetup(record);
    FlowStepTables& tables = record.stepTables;
    if (!o.FillFrameSizeTable(tables) || !o.SetupCustomLoadTable(tables) ||
        !o.SetupFrameLenTable(tables)) {
        return {};
    }
    if (LoadOutcome rates = BuildRateLists(tables); !rates.loaded) {
        return rates;
    }
    if (!o.BuildCustomFrameTable(record.customFrames)) {
        return {};
    }
    record.callerContext = reinterpret_cast<uintptr_t>(&o);
    o.FillBgpBlock(record.bgp);
    for (auto& port : o.GetSetup().Ports().entries) {
        port->engine.startLoad = o.GetSetup().Parameters().test.startLoad;
        port->engine.loadStep = o.GetSetup().Parameters().test.stepLoad;
        port->engine.burstSize = o.GetSetup().Parameters().test.burst;
    }
    std::map<size_t, uint16_t> usedPorts;
    if (AddFlows(usedPorts) == 0) {
        return {};
    }
    o.AddMulticastRxInfo();
    FlowSetErrorCallBack(CWickmereIn::OnEngineError);
    FlowSetStatusCallBack(CWickmereIn::OnEngineStatus);
    if (!AddPorts(usedPorts)) {
        return {};
    }
    AddGroups();
    o.FillSampleFields(record);
    return {.loaded = true, .error = {}};
}

void RunLoad::AddGroups() {
    groupBlock_.assign(object_.GetSetup().Groups().size(), FlowGroupRecord{});
    size_t next = 0;
    for (auto& group : object_.GetSetup().Groups()) {
        if (group->active != 0) {
            group->FillEngineGroup(object_.GetSetup().Flows(), groupBlock_[next]);
            FlowAddGroup(&groupBlock_[next]);
            ++next;
        }
    }
}

void RunLoad::FreeGroups() { groupBlock_.clear(); }

bool RunLoad::AddPorts(const std::map<size_t, uint16_t>& usedPorts) {
    CWickmereIn& o = object_;
    for (size_t i = 0; i < o.GetSetup().Ports().entries.size(); ++i) {
        CPortData& port = *o.GetSetup().Ports().entries[i];
        const bool listening = i < o.GetSetup().Ports().state.size() &&
                               o.GetSetup().Ports().state[i] == kListeningPort;
        if (o.m_settings.general.collectAllPorts != 1 && !usedPorts.contains(i) && !listening) {
            continue;
        }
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
        r.randomSeed = uint32_t(o.GetSetup().Parameters().options.randomSeed);
        r.latencyOption = int16_t(o.GetSetup().Parameters().test.latencyResultType);
        r.optionBit = o.GetSetup().Parameters().learning.uniqueMacInArp != 0 ? 1 : 0;
        r.timestampMode =
            o.m_settings.advancedScheduler != 0 ? kSchedulerAdvanced : kSchedulerPlain;
        r.burstCount = o.GetSetup().Parameters().test.frameCountOrDuration == 1
                           ? o.GetSetup().Parameters().test.burstCount
                           : 0;
        if (r.portType == kFlowPortEthernet) {
            // The voice frames of the port's codec, as its RTP flows are laid out.
            auto& ethernet = r.medium.ethernet;
            ethernet.codecFrames = cards::CodecFramesPerPacket(ethernet.codecType);
        }
        // A WAN PHY port is its own class to the engine; the set-up keeps it an Ethernet port.
        FlowPortRecord engineRecord = r;
        if (r.portType == kFlowPortEthernet && port.IsWanPhy()) {
            engineRecord.portType = kFlowPortEthernetWanPhy;
        }
        if (FlowAddPort(&engineRecord) == -1) {
            return false;
        }
    }
    return true;
}

FlowFlowRecord& RunLoad::EngineCopyOf(size_t index, const FlowFlowRecord& record) {
    std::optional<FlowFlowRecord>& copy = flowRecords_[index];
    copy = record;
    if (index < runMarkers_.size() && runMarkers_[index]) {
        copy->load = *runMarkers_[index];
    }
    return *copy;
}

int32_t RunLoad::AddFlows(std::map<size_t, uint16_t>& usedPorts) {
    CWickmereIn& o = object_;
    o.m_engineFlows.clear();
    flowRecords_.assign(o.GetSetup().Flows().size(), std::nullopt);
    // A path that failed in an earlier load is offered again.
    for (auto& lsp : o.GetSetup().Paths()) {
        lsp->addedToEngine = 0;
        lsp->engineLspReference = 0;
    }
    const bool noOwnRates = RatesNotApplicable(o.GetSetup());
    for (size_t f = 0; f < o.GetSetup().Flows().size(); ++f) {
        CFlowData& flow = *o.GetSetup().Flows().at(f);
        if (flow.active == 0 || !o.GetSetup().IsFlowInActiveGroup(int32_t(f))) {
            continue;
        }
        // What the set-up keeps from the run: the receivers, the VLAN ids and the label stack
        // as the engine gets them.
        FlowFlowRecord& r = *flow.GetFlowRecord();
        CPortData* tx = o.GetSetup().GetPort(flow.txPort);
        if (tx != nullptr) {
            CopyName(r.txPortName, tx->engine.portName);
        }
        if (flow.IsMulticast()) {
            std::set<int32_t> receivers;
            for (const int32_t port :
                 o.GetSetup().FindMulticastGroup(flow.GetMulticastGroupName()).GetPortList()) {
                if (port >= 0 && size_t(port) < o.GetSetup().Ports().state.size() &&
                    o.GetSetup().Ports().state[size_t(port)] != 0) {
                    receivers.insert(port);
                    usedPorts[size_t(port)] = uint16_t(port);
                }
            }
            flow.receiverCount = int32_t(receivers.size());
        } else if (CPortData* rx = o.GetSetup().GetPort(flow.rxPort); rx != nullptr) {
            CopyName(flow.receiverNameBuffer, rx->engine.portName);
            usedPorts[size_t(flow.rxPort)] = uint16_t(flow.rxPort);
        }
        if (tx != nullptr) {
            usedPorts[size_t(flow.txPort)] = uint16_t(flow.txPort);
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
        if (o.GetSetup().Parameters().test.frameLenTabeling != 0 &&
            o.IsEmptyFrameSequence(flow.frameTableRow)) {
            r.automationMode = 0;
        }
        if (flow.IsAtmFlow()) {
            flow.StoreAtmVc();
        }
        const bool marked = f < runMarkers_.size() && runMarkers_[f];
        if (noOwnRates && !marked) {
            r.load = kNoOwnRate;
        }
        if (VlanView vlan = flow.GetVlanRecord()) {
            *vlan.id = uint16_t(flow.txVlanId);
        }
        r.vlanId = uint16_t(flow.rxVlanId);
        if (!o.AddMplsLsps(flow)) {
            return 0; // a label would carry the path's failure code
        }
        FlowFlowRecord& engineRecord = EngineCopyOf(f, r);
        if (marked && noOwnRates) {
            engineRecord.load = kNoOwnRate;
        }
        if (FlowAddFlow(&engineRecord) == -1) {
            return 0;
        }
        // The engine numbers the flows from 0 after FlowClear; rows carry that number and find
        // their flow by its record in the set-up.
        o.m_engineFlows.push_back(&r);
    }
    return 1;
}

const FlowFlowRecord* RunLoad::EngineFlowRecord(size_t index) const {
    return index < flowRecords_.size() && flowRecords_[index] ? &*flowRecords_[index] : nullptr;
}

std::optional<float> RunLoad::RunMarker(size_t index) const {
    return index < runMarkers_.size() ? runMarkers_[index] : std::nullopt;
}

LoadOutcome RunLoad::BuildRateLists(FlowStepTables& tables) {
    CWickmereIn& o = object_;
    rateLists_.clear();
    rateDescriptors_.clear();
    runMarkers_.assign(o.GetSetup().Flows().size(), std::nullopt);
    UpdateMaxFrameLength(o.GetSetup());
    std::vector<double> lineRates;
    for (const auto& port : o.GetSetup().Ports().entries) {
        lineRates.push_back(LineRateOfSpeed(port->engine.speed));
    }
    const int32_t iterations = GetIterationCount(o.GetSetup());
    const bool throughput = o.m_currentTest == CWickmereIn::kThroughputIndex;
    bool fpsError = false;
    float nextMarker = kMarkerBase;
    for (size_t f = 0; f < o.GetSetup().Flows().size(); ++f) {
        CFlowData& flow = *o.GetSetup().Flows().at(f);
        const float load = flow.GetFlowRecord()->load;
        if (load > kMarkerBase) {
            continue;
        }
        const auto table = size_t(-(double(load) - double(kMarkerBase)));
        if (table >= o.GetSetup().Tables().rateRows.sequences.size() ||
            o.GetSetup().Tables().rateRows.sequences[table].size() < 2) {
            // No list for it: the flow runs without a rate of its own.
            runMarkers_[f] = kNoOwnRate;
            continue;
        }
        const std::vector<double>& values = o.GetSetup().Tables().rateRows.sequences[table];
        const auto m = int32_t(values.size() - 1);
        const int32_t entries = throughput ? m : iterations;
        const int32_t lastColumn = throughput ? m : std::min(m, iterations);
        runMarkers_[f] = nextMarker;
        nextMarker -= 1.0f;
        const int32_t unit = int32_t(values[0]);
        std::vector<float> list;
        for (int32_t j = 0; j < entries; ++j) {
            const double value = values[size_t(std::max(1, std::min(lastColumn, j + 1)))];
            double bits = value * UnitMultiplier(unit);
            if (unit == kUnitFps) {
                bits = (double(GetFlowFrameLength(o.GetSetup(), &flow, j)) * kBitsPerByte +
                        kFrameExtraBits) *
                       value;
                fpsError = fpsError || o.GetSetup().Parameters().test.frameSizeAutomation != 0;
            }
            double result = value;
            if (unit >= kUnitMbps && unit <= kUnitFps) {
                const double line = flow.txPort >= 0 && size_t(flow.txPort) < lineRates.size()
                                        ? lineRates[size_t(flow.txPort)]
                                        : 0;
                const double portBits =
                    GetFlowLoad(o.GetSetup(), flow.txPort, j) * line * kPercentFactor;
                result = portBits > 0 ? bits * kPercent / portBits : value;
            }
            list.push_back(float(result));
        }
        rateLists_.push_back(std::move(list));
    }
    for (const auto& list : rateLists_) {
        rateDescriptors_.push_back(FlowRateList{uint16_t(list.size()), {}, list.data()});
    }
    tables.rateListCount = uint32_t(rateDescriptors_.size());
    tables.rateLists = rateDescriptors_.empty() ? nullptr : rateDescriptors_.data();
    if (fpsError) {
        return {.loaded = false, .error = kFpsWithAutomation};
    }
    return {.loaded = true, .error = {}};
}

void RunLoad::FreeRateLists(FlowStepTables& tables) {
    rateLists_.clear();
    rateDescriptors_.clear();
    runMarkers_.clear();
    tables.rateListCount = 0;
    tables.rateLists = nullptr;
}

} // namespace wickmere
