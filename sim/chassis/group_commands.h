// The group commands of the emulated controller: the group of slots of each hub that the
// library defines ("GCO", "GCONFG") and the runs that start, step or stop every port of it
// ("GSA", "GSE", "GSO" for one hub, "ASA", "ASE", "ASO" for all, "GSART", "GSEP", "GSOP",
// "SYNC START", "SYNC STOP"), and the latency read of a hub ("LAT").
#pragma once

#include "traffic.h"

#include <array>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace chassis_sim {

class GroupCommands {
public:
    explicit GroupCommands(TrafficSim& traffic) : traffic_(traffic) {}

    // The answer to a command of upper-case words, or none when it is not a group command.
    std::optional<std::string> Answer(const std::vector<std::string>& words);
    // The slots of the hub's group.
    std::set<int32_t> GroupSlots(int32_t hub) const;

private:
    enum class Action { kStop, kStep, kStart };
    void Act(Action action, int32_t first_hub, int32_t last_hub);
    std::string LatencyReply(int32_t hub) const;

    TrafficSim& traffic_;
    mutable std::mutex mutex_;
    std::array<std::set<int32_t>, 4> slots_;
    // A definition goes one "GCO" per port number; those of one hub in a row add up.
    int32_t defining_hub_ = -1;
};

} // namespace chassis_sim
