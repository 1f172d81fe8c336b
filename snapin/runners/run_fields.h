// The set-up's fields a run fills before the flow engine takes its records: the port records'
// run values, and for every flow that takes part its receivers, VLAN ids, label stack, IMIX
// length and frame-size automation. They stay in the set-up after the run (some are archived
// with the profile); the run's own copies of the records live in RunLoad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace wickmere {

class CFlowData;
class Setup;

// What the run fields read beside the set-up: the snap-in's settings.
struct RunFieldSettings {
    bool advancedScheduler = false;
    bool collectAllPorts = false;
};

// Whether flow `index` takes part in a run: active, in an active group.
bool FlowTakesPart(const Setup& setup, size_t index);
// The ports a flow that takes part sends from and receives on, by port index.
void AddUsedPorts(const Setup& setup, const CFlowData& flow, std::map<size_t, uint16_t>& used);
// Whether port `index` goes to the engine: used by a flow, listening, or every port collected.
bool PortTakesPart(const Setup& setup, size_t index, const std::map<size_t, uint16_t>& used,
                   bool collectAllPorts);
// Whether a row of the frame-length table holds only empty cells.
bool IsEmptyFrameSequence(const Setup& setup, int32_t row);

// Every record kind's run fields, in the order the load reads them.
void FillRunFields(Setup& setup, const RunFieldSettings& settings);
void FillPortRunFields(Setup& setup, const RunFieldSettings& settings);
void FillFlowRunFields(Setup& setup);
// The label stack the engine reads, the flow's last label first.
void FillLabelStack(CFlowData& flow);

} // namespace wickmere
