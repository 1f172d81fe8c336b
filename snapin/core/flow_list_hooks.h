// The flows list's hooks into the snap-in object: its flows' DHCP states and active flags, its
// DHCP display and the host's modified flag.
#pragma once

#include "controls/check_list_box.h"

namespace wickmere {

class CWickmereIn;

// The hooks of the snap-in object's own flows, DHCP display and host; an item index that names
// no flow reaches none of them.
FlowListHooks SnapInFlowHooks(CWickmereIn& snapIn);

} // namespace wickmere
