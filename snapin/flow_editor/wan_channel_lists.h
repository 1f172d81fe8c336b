// The "Channel" and "PVC/PPP" lists of a WAN side of the Traffic page and the channel and PVC
// they choose for the flow.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {
class CChannel;
class CWANPort;
} // namespace wickmere

namespace wickmere::flow_editor {

inline constexpr const char* kChannelHeading = "Channel";
inline constexpr const char* kPvcHeading = "PVC/PPP";
inline constexpr int32_t kNoPvc = -1;

struct WanChannelLists {
    std::vector<std::string> channels;
    int32_t channelIndex = -1;
    const CChannel* channel = nullptr; // the side's chosen channel; none without channels
    std::vector<std::string> pvcs;     // a frame-relay channel's PVCs, or the PPP definition
    int32_t pvcIndex = -1;
    bool pvcVisible = false;
    int32_t dlci = kNoPvc; // the side's chosen PVC
};

// Fills the lists of one side from the port and writes the chosen channel and PVC into the
// flow's WAN header of that side (when the flow has one).
WanChannelLists ChooseWanChannel(const CWANPort& port, FlowWanCircuit* header, bool transmit);

// The chosen PVC's address (network order): what a WAN flow's IPv4 header takes on that side
// when its type changes; none without a frame-relay PVC.
std::optional<std::array<uint8_t, 4>> ChosenPvcAddress(const WanChannelLists& lists);

} // namespace wickmere::flow_editor
