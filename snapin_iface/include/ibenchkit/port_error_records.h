// The port error record of a test (kind 3): one non-zero error counter of one port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

// The snap-in's port error counters, in their order.
inline constexpr int32_t kPortErrorCounters = 20;

struct PortErrorRecord {
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t time = 0;     // seconds since 1970, when the counters were read
    std::string portName;
    int32_t errorIndex = 0; // 0 to 19
    int32_t count = 0;      // never 0
};
static_assert(offsetof(PortErrorRecord, time) == 4 && offsetof(PortErrorRecord, portName) == 8 &&
              offsetof(PortErrorRecord, errorIndex) == 8 + sizeof(std::string) &&
              offsetof(PortErrorRecord, count) == 12 + sizeof(std::string));

} // namespace ibenchkit
