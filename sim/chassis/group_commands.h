// The group commands of the emulated controller: the group of slots of each hub that the
// library defines ("GCO", "GCONFG") and the runs that start, step or stop every port of it
// ("GSA", "GSE", "GSO" for one hub, "ASA", "ASE", "ASO" for all, "GSART", "GSEP", "GSOP",
// "SYNC START", "SYNC STOP"), the timed runs a GPS master is given ("GPS SYNC START", "STEP" or
// "STOP" with a date and time), and the latency read of a hub ("LAT").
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
    // "START", "STEP" or "STOP" of every hub's group, armed for the UTC time (seconds since
    // 1970) on the traffic's clock; false for another word.
    bool ArmTimedAction(const std::string& action, int64_t utc_seconds);
    // Carries out, in the order of their times, the armed actions whose time has come, each at
    // its own instant. Called before the controller answers a command.
    void RunDueActions();

private:
    enum class Action { kStop, kStep, kStart };
    struct TimedAction {
        Action action;
        int64_t at; // instant on the traffic's clock
    };
    void Act(Action action, int32_t first_hub, int32_t last_hub, int64_t at);
    std::string LatencyReply(int32_t hub) const;

    TrafficSim& traffic_;
    mutable std::mutex mutex_;
    std::array<std::set<int32_t>, 4> slots_;
    std::vector<TimedAction> timed_;
    // A definition goes one "GCO" per port number; those of one hub in a row add up.
    int32_t defining_hub_ = -1;
};

} // namespace chassis_sim
