// What the endpoint and flow writers read of a flow record: the step counts of each stepped
// field, the addresses and the transport ports.
#pragma once

#include "core/flow_data.h"

#include <cstdint>

namespace wickmere::ksc {

// The flow's side words: 1 transmit, any other receive.
inline constexpr int32_t kTxSide = 1;
inline constexpr int32_t kRxSide = 0;

// Step words of a flow record's variable fields.
enum class StepWord : int {
    DestinationIp = 0,
    SourceIp = 1,
    DestinationPort = 2,
    SourcePort = 3,
    DestinationMac = 4,
    SourceMac = 5,
    FirstVlanId = 8,
    FirstVlanPriority = 9,
    SecondVlanId = 10,
    SecondVlanPriority = 11
};

// The number of stepped values of a field: 0 when the field does not step. A cyclic flow steps
// its destination fields by its second count.
inline int32_t StepCount(const CFlowData& flow, StepWord word) {
    const FlowFlowRecord* r = flow.GetFlowRecord();
    if (r == nullptr || r->variableSteps[static_cast<int>(word)] == 0)
        return 0;
    const bool destination = static_cast<int>(word) % 2 == 0;
    return destination && r->highDensity != 0 ? r->secondVariableCount : r->variableCount;
}

} // namespace wickmere::ksc
