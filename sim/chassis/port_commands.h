// The per-port text commands of the emulated controller: transmit settings, counters, rates,
// enhanced status and run actions of one port ("CMD HUB SLOT PORT ..."). Settings and runs go
// to the chassis traffic; everything else addressed to a present port is taken as it comes.
#pragma once

#include "traffic.h"

#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class PortCommands {
public:
    explicit PortCommands(TrafficSim& traffic) : traffic_(traffic) {}

    // The answer to a command of upper-case words, or none when it is not a port command.
    std::optional<std::string> Answer(const std::vector<std::string>& words);
    TrafficSim& Traffic() { return traffic_; }

private:
    TrafficSim& traffic_;
};

} // namespace chassis_sim
