// Which variable fields a transmit card varies cyclically: the single boxes and pairs allowed
// when a box is turned on, when "Cyclic" is turned on, and what may remain when one is turned off.
#pragma once

#include "flow_editor/flow_page.h"

#include <cstdint>

namespace wickmere::flow_editor {

inline constexpr const char* kCyclicNotSupported =
    "The current selection for this cyclic flow is not supported by this card. \nPlease refer "
    "to the online help for supported selections.";
inline constexpr const char* kCyclicTooMany =
    "The maximum number of variable fields allowed for cyclic flows is 2.";
inline constexpr const char* kCyclicUnselected =
    "You unselected a variable field. \nThe remaining variable combinations are not  supported "
    "for cyclic flows on this card. \nPlease refer to the online help for supported "
    "combinations per card.";
inline constexpr size_t kMaxCyclicFields = 2;

enum class CyclicVerdict : uint8_t { Allowed, NotSupported, TooMany };

// A box was turned on while cyclic is on (the boxes as they are now).
CyclicVerdict CheckCyclicSelection(int32_t txModel, const VariableBoxes& boxes);
// "Cyclic" was turned on with these boxes.
CyclicVerdict CheckCyclicOnEnable(int32_t txModel, const VariableBoxes& boxes);
// A box was turned off while cyclic is on: false when the one box left may not stay alone.
bool CyclicRemainderAllowed(int32_t txModel, const VariableBoxes& boxes);
// Too many boxes on a multicast flow: only the destination MAC and IP boxes stay, when one of
// them is on; false leaves the boxes to be undone as for a unicast flow.
bool KeepMulticastDestination(VariableBoxes& boxes);

} // namespace wickmere::flow_editor
