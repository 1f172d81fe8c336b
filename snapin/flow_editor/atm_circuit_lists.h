// The VPI and VCI lists of an ATM side of the Traffic page and the circuit they choose.
#pragma once

#include <cstdint>
#include <vector>

namespace wickmere {
class CATMPort;
}

namespace wickmere::flow_editor {

inline constexpr int32_t kNoCircuitValue = -1;

struct AtmCircuitLists {
    std::vector<int32_t> vpis; // distinct, ascending
    std::vector<int32_t> vcis; // of the chosen VPI, ascending
    int32_t vpi = kNoCircuitValue;
    int32_t vci = kNoCircuitValue;
    bool Empty() const { return vpis.empty(); }
};

// The lists for a flow's circuit of one side: an unset circuit takes the port's first; a VCI
// without a VPI leaves the lists empty; a value the port lacks gives way to the list's first.
AtmCircuitLists ChooseAtmCircuit(const CATMPort& port, int32_t vpi, int32_t vci);

} // namespace wickmere::flow_editor
