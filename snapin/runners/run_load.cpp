// Loading the set-up into the flow engine before a run: the common part of the set-up record,
// its tables, every flow, port and active group as the engine's own copies, and the two
// callbacks through which the engine reports errors and progress while it loads.
#include "runners/run_load.h"

#include "core/group_data.h"
#include "groups/rate_rules.h"
#include "object/wickmere_in.h"
#include "runners/run_fields.h"

#include "flowengine/flow_exports.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {

constexpr float kMarkerBase = -10.0f;
constexpr float kNoOwnRate = -1.0f;
constexpr double kPercent = 100.0;
constexpr double kPercentFactor = 0.01;
constexpr double kFrameExtraBits = 192; // CRC, preamble and gap
constexpr double kBitsPerByte = 8;
constexpr const char* kFpsWithAutomation =
    "You cannot use FPS units in the Custom Loads per Flow Table together with Frame Size "
    "Automation.\n Use the Custom Frame Sizes Table instead.";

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

} // namespace

bool ShowLoadOutcome(const LoadOutcome& outcome) {
    if (!outcome.error.empty()) {
        tbxui::prompts().messageBox(outcome.error, {}, tbxui::MB_OK);
    }
    return outcome.loaded;
}

RunLoad::RunLoad(const Setup& setup, CWickmereIn& context, int16_t test)
    : setup_(setup), context_(context), test_(test) {}

LoadOutcome RunLoad::BuildTables(FlowSetupRecord& record, bool clear) {
    if (clear) {
        FlowClear();
    }
    std::memset(&record, 0, sizeof record);
    context_.FillCommonSetup(record);
    FlowStepTables& tables = record.stepTables;
    if (!context_.FillFrameSizeTable(tables) || !context_.SetupCustomLoadTable(tables) ||
        !context_.SetupFrameLenTable(tables)) {
        return {};
    }
    if (LoadOutcome rates = BuildRateLists(tables); !rates.loaded) {
        return rates;
    }
    if (!context_.BuildCustomFrameTable(record.customFrames)) {
        return {};
    }
    record.callerContext = reinterpret_cast<uintptr_t>(&context_);
    context_.FillBgpBlock(record.bgp);
    return {.loaded = true, .error = {}};
}

LoadOutcome RunLoad::AddRecords(FlowSetupRecord& record) {
    std::map<size_t, uint16_t> usedPorts;
    if (AddFlows(usedPorts) == 0) {
        return {};
    }
    context_.AddMulticastRxInfo();
    FlowSetErrorCallBack(CWickmereIn::OnEngineError);
    FlowSetStatusCallBack(CWickmereIn::OnEngineStatus);
    if (!AddPorts(usedPorts)) {
        return {};
    }
    AddGroups();
    context_.FillSampleFields(record);
    return {.loaded = true, .error = {}};
}

void RunLoad::AddGroups() {
    groupBlock_.assign(setup_.Groups().size(), FlowGroupRecord{});
    size_t next = 0;
    for (const auto& group : setup_.Groups()) {
        if (group->active != 0) {
            group->FillEngineGroup(setup_.Flows(), groupBlock_[next]);
            FlowAddGroup(&groupBlock_[next]);
            ++next;
        }
    }
}

void RunLoad::FreeGroups() { groupBlock_.clear(); }

bool RunLoad::AddPorts(const std::map<size_t, uint16_t>& usedPorts) {
    const bool collectAll = context_.RunFieldSettingsOf().collectAllPorts;
    for (size_t i = 0; i < setup_.Ports().entries.size(); ++i) {
        if (!PortTakesPart(setup_, i, usedPorts, collectAll)) {
            continue;
        }
        const CPortData& port = *setup_.Ports().entries[i];
        // A WAN PHY port is its own class to the engine; the set-up keeps it an Ethernet port.
        FlowPortRecord engineRecord = port.engine;
        if (engineRecord.portType == kFlowPortEthernet && port.IsWanPhy()) {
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
    context_.m_engineFlows.clear();
    flowRecords_.assign(setup_.Flows().size(), std::nullopt);
    const bool noOwnRates = RatesNotApplicable(setup_);
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        if (!FlowTakesPart(setup_, f)) {
            continue;
        }
        const CFlowData& flow = *setup_.Flows().at(f);
        AddUsedPorts(setup_, flow, usedPorts);
        if (!context_.AddMplsLsps(flow)) {
            return 0; // a label would carry the path's failure code
        }
        FlowFlowRecord& engineRecord = EngineCopyOf(f, *flow.GetFlowRecord());
        // Random frame sizes or loads, or frames by count: no flow runs at a rate of its own.
        // Only the engine's copy says so; the flow keeps the rate the user gave it.
        if (noOwnRates) {
            engineRecord.load = kNoOwnRate;
        }
        if (FlowAddFlow(&engineRecord) == -1) {
            return 0;
        }
        // The engine numbers the flows from 0 after FlowClear; rows carry that number and find
        // their flow by its record in the set-up.
        context_.m_engineFlows.push_back(flow.GetFlowRecord());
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
    rateLists_.clear();
    rateDescriptors_.clear();
    runMarkers_.assign(setup_.Flows().size(), std::nullopt);
    std::vector<double> lineRates;
    for (const auto& port : setup_.Ports().entries) {
        lineRates.push_back(LineRateOfSpeed(port->engine.speed));
    }
    const int32_t iterations = GetIterationCount(setup_);
    const bool throughput = test_ == CWickmereIn::kThroughputIndex;
    bool fpsError = false;
    float nextMarker = kMarkerBase;
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        const CFlowData& flow = *setup_.Flows().at(f);
        const float load = flow.GetFlowRecord()->load;
        if (load > kMarkerBase) {
            continue;
        }
        const auto table = size_t(-(double(load) - double(kMarkerBase)));
        if (table >= setup_.Tables().rateRows.sequences.size() ||
            setup_.Tables().rateRows.sequences[table].size() < 2) {
            // No list for it: the flow runs without a rate of its own.
            runMarkers_[f] = kNoOwnRate;
            continue;
        }
        const std::vector<double>& values = setup_.Tables().rateRows.sequences[table];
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
                bits = (double(GetFlowFrameLength(setup_, &flow, j)) * kBitsPerByte +
                        kFrameExtraBits) *
                       value;
                fpsError = fpsError || setup_.Parameters().test.frameSizeAutomation != 0;
            }
            double result = value;
            if (unit >= kUnitMbps && unit <= kUnitFps) {
                const double line = flow.txPort >= 0 && size_t(flow.txPort) < lineRates.size()
                                        ? lineRates[size_t(flow.txPort)]
                                        : 0;
                const double portBits = GetFlowLoad(setup_, flow.txPort, j) * line * kPercentFactor;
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
