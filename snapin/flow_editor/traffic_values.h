// The Traffic page's values that live in the flow's record: the variable fields with their
// counts and cyclic stutter, the signature, MPLS, IPv6, the frame length and the ATM cell loss
// priority, read on loading and written on storing.
#pragma once

#include "core/setup_parameters.h"
#include "flow_editor/flow_page.h"

#include <cstdint>

namespace wickmere {
class CFlowData;
class CPortData;
} // namespace wickmere

namespace wickmere::flow_editor {

inline constexpr uint32_t kLoadedVariableCountMinimum = 2;
inline constexpr int32_t kConstructionFrameLength = 128;

struct TrafficPageValues {
    VariableBoxes boxes{};
    uint32_t variableCount = 0;
    uint32_t sourceVariableCount = 0;
    uint32_t destinationVariableCount = 0;
    uint32_t sourceStutter = 1;
    uint32_t destinationStutter = 1;
    bool cyclic = false;
    bool skipSubnet = false;
    bool mpls = false;
    bool ipv6 = false;
    bool signature = true;
    bool cellLossPriority = false;
    int32_t frameLength = kConstructionFrameLength;
};

// Whether the transmit card varies fields cyclically with stutter counts.
bool AllowsCyclicStutter(const CPortData* txPort);
bool AnySourceBox(const VariableBoxes& boxes);
bool AnyDestinationBox(const VariableBoxes& boxes);

// The record's values into the page; an IPv6 flow's MPLS flag is cleared.
TrafficPageValues LoadRecordValues(CFlowData& flow, int32_t lineCrcSize);
// The page's values into the record; answers whether the frame length changed (the flow
// rates are then stale).
bool StoreRecordValues(TrafficPageValues values, bool cyclicStutter, int32_t lineCrcSize,
                       CFlowData& flow);

// Whether a flow on that transmit port may take the frame-size sequence at that position of
// the per-flow table: a missing or empty column never, a column of random sizes only on a card
// that varies cyclically.
bool CanUseSequence(const FrameLenTable& table, int32_t position, const CPortData* txPort);

} // namespace wickmere::flow_editor
