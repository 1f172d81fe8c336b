// The runs of a TBX-50 controller's port group: the group's start, step and stop messages and
// its fixed-time start act on every port of the group, slot by slot. A start (or step) resets the
// latency counters of the group's ports, which restarts their running latency histograms,
// unless the group behaviour inhibits that reset.
#pragma once

#include "stream_traffic.h"
#include "traffic.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace chassis_sim {

// A member of the group: the slot word (hub x 32 + slot) and the mask of its ports.
using Tbx50GroupMember = std::pair<uint16_t, uint16_t>;

enum class Tbx50GroupAction { kStop, kStep, kStart };

struct Tbx50GroupRun {
    Tbx50GroupAction action = Tbx50GroupAction::kStart;
    bool reset_latency = true;
    // A fixed-time start: the instant the ports' transmission ends.
    std::optional<int64_t> end;
    // A timed run carried out late: the instant on the clock it was armed for (now without).
    std::optional<int64_t> at;
};

// Every port of the members' masks, in order.
void ForEachGroupPort(const std::vector<Tbx50GroupMember>& members,
                      const std::function<void(const PortAddress&)>& visit);

void RunTbx50Group(const std::vector<Tbx50GroupMember>& members, const Tbx50GroupRun& run,
                   TrafficSim& traffic, StreamTrafficSim& streams);

} // namespace chassis_sim
