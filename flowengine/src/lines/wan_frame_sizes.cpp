// The WAN frame size check after the flows are validated: a flow leaving a WAN port with frames
// shorter than its minimum (which its own length check lets pass on WAN ports) is reported once.
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/pos_wan.h"

#include <optional>
#include <string>

namespace RillwayApi {

namespace {

struct SmallFrameMark {
    std::string flowName;
    std::string portName;
    uint32_t length = 0;
    uint32_t minimum = 0;
};

std::optional<SmallFrameMark>& Mark() {
    static std::optional<SmallFrameMark> mark;
    return mark;
}

} // namespace

void MarkWanSmallFrame(CFlow& flow, uint32_t length) {
    if (Mark().has_value() || flow.TxPort() == nullptr) {
        return;
    }
    Mark() = SmallFrameMark{flow.Name(), flow.TxPort()->Name(), length, flow.MinFrameLength()};
}

void ClearWanSmallFrameMark() { Mark().reset(); }

void CheckWanFrameSizes() {
    if (!Mark().has_value()) {
        return;
    }
    const SmallFrameMark mark = *Mark();
    Mark().reset();
    RaiseFlowError("Flow: " + mark.flowName + " on WAN port " + mark.portName + " has frames of " +
                       std::to_string(mark.length) + " bytes, shorter than the " +
                       std::to_string(mark.minimum) +
                       " bytes its line needs for the intended load.\nDo you want to continue?",
                   kSeverityWarning, kErrorConfiguration, true);
}

} // namespace RillwayApi
