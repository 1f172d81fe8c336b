// The Traffic page's port lists and what a flow takes from a newly chosen port: the ports on
// offer and the MAC address that follows a port change.
#pragma once

#include "flow_editor/traffic_protocols.h"

#include <cstdint>
#include <vector>

namespace wickmere {
class PageHost;
class Setup;
class CFlowData;
} // namespace wickmere

namespace wickmere::flow_editor {

inline constexpr int32_t kPortInactive = 0;
inline constexpr int32_t kPortActive = 1;
inline constexpr int32_t kPortListening = 2;

// The indexes of the set-up's ports both port lists offer: the active ones, in list order.
std::vector<int32_t> ListedPorts(const Setup& setup);

// The flow's MAC of that side (source for transmit) after its port changed from `oldPort` to
// `newPort`: it becomes the new port's when it was the old port's, or the old port is neither
// Ethernet nor ATM; a MAC typed by hand stays.
void FollowPortMac(CFlowData& flow, Side side, int32_t oldPort, int32_t newPort, const Setup& setup,
                   const PageHost& host);

} // namespace wickmere::flow_editor
