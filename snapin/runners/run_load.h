// What one run hands the flow engine, held for the length of the run: the engine's copies of
// the flow and port records with the run's own values, the rate lists the flows' markers name,
// and the group block, all built from the set-up as it stands (the fields a run fills in the
// set-up are filled before, runners/run_fields.h). The user's set-up keeps its markers and port
// classes; the run's values live here.
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {

class CWickmereIn;
class Setup;

// How a step of the load ended: `loaded` false stops the run; `error`, when not empty, is the
// text its caller shows in an OK box.
struct LoadOutcome {
    bool loaded = false;
    std::string error;
};

// Shows the outcome's error, if any, and returns whether the load went on.
bool ShowLoadOutcome(const LoadOutcome& outcome);

class RunLoad {
public:
    // `context` is the object whose engine tables the record points to, that the engine's
    // callbacks reach and that numbers the engine's flows; `test` the index of the test run.
    RunLoad(const Setup& setup, CWickmereIn& context, int16_t test);
    RunLoad(const RunLoad&) = delete;
    RunLoad& operator=(const RunLoad&) = delete;

    // The engine cleared when asked, the common part of the set-up record and its tables.
    LoadOutcome BuildTables(FlowSetupRecord& record, bool clear);
    // Every flow, port and active group to the engine, the record's last fields after them.
    LoadOutcome AddRecords(FlowSetupRecord& record);
    // The per-flow rate tables as percent lists of the Tx port's load, one per flow that names
    // a table, numbered in flow order; the tables point to them until FreeRateLists.
    LoadOutcome BuildRateLists(FlowStepTables& tables);
    void FreeRateLists(FlowStepTables& tables);
    // Every flow that takes part, with the ports it uses; 0 when the engine refused one.
    int32_t AddFlows(std::map<size_t, uint16_t>& usedPorts);
    bool AddPorts(const std::map<size_t, uint16_t>& usedPorts);
    void FreeGroups();

    // The flow record as the engine was last given it for flow `index` of the set-up.
    const FlowFlowRecord* EngineFlowRecord(size_t index) const;
    // The marker of a flow's rate list for this run, when the flow names one.
    std::optional<float> RunMarker(size_t index) const;

private:
    FlowFlowRecord& EngineCopyOf(size_t index, const FlowFlowRecord& record);
    void AddGroups();

    const Setup& setup_;
    CWickmereIn& context_;
    int16_t test_;
    std::vector<std::vector<float>> rateLists_;
    std::vector<FlowRateList> rateDescriptors_;
    // By flow index of the set-up: the run's marker of a flow that names a rate table.
    std::vector<std::optional<float>> runMarkers_;
    std::vector<std::optional<FlowFlowRecord>> flowRecords_;
    std::vector<FlowGroupRecord> groupBlock_;
};

} // namespace wickmere
