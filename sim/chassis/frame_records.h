// The frame contents a port downloads: the commands that name the bytes to come ("DFILL",
// "DFM", "V3BUF"), the hexadecimal data records that carry them, the settings of the third
// variable field ("V3CONF", "V3LEN", "V3OFF") and those of the counting fields 1 and 2 ("VnCONF",
// "VnDATA", "VnOFF", "VnR").
#pragma once

#include "traffic.h"

#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class FrameRecords {
public:
    explicit FrameRecords(TrafficSim& traffic) : traffic_(traffic) {}

    // Takes a contents command for the ports; false when the command is none of them or its
    // words are wrong.
    bool Command(const std::vector<std::string>& words, const std::vector<PortAddress>& ports);
    // Takes one data record (":LLAAAATT...CC") into the bytes the last download command named.
    void Record(const std::string& word);

private:
    enum class Target { kNone, kFill, kFillChange, kTable };
    void Store(uint32_t address, const std::vector<uint8_t>& data);

    TrafficSim& traffic_;
    Target target_ = Target::kNone;
    std::vector<PortAddress> ports_;
};

} // namespace chassis_sim
