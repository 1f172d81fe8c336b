// The SONET/SDH line of the high-density ATM ports: the line counter message (0x3013) answers
// with the port's alarm word first (0: the line is up, in frame, without alarms). Tests raise
// alarms on a port for a number of reads or for good, as a line that comes up late or never.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

class AtmHdLineSim {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int32_t kForEver = -1;

    // The port's line reports the alarms for the next `reads` reads (kForEver: always).
    void SetAlarms(const PortAddress& port, uint16_t alarms, int32_t reads = kForEver);
    // The line counter reply, or none for another code.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code);
    // The line counter reads the port had.
    uint32_t Reads(const PortAddress& port) const;

private:
    struct Line {
        uint16_t alarms = 0;
        int32_t reads = 0;
        uint32_t done = 0;
    };
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    mutable std::mutex mutex_;
    std::map<int32_t, Line> lines_;
};

} // namespace chassis_sim
