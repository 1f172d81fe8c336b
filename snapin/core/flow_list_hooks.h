// The flows list's hooks into the snap-in's set-up and host: the set-up's flows' DHCP states and
// active flags, whether DHCP results are in effect, and the host's modified flag.
#pragma once

#include "controls/check_list_box.h"

namespace wickmere {

class FlowEditHost;
class PageHost;
class Setup;

// The hooks of the set-up's own flows, the DHCP display and the host; an item index that names
// no flow reaches none of them.
FlowListHooks SnapInFlowHooks(Setup& setup, const FlowEditHost& dhcp, const PageHost& host);

} // namespace wickmere
