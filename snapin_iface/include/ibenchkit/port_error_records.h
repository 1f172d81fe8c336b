// The port error record: one non-zero error counter of one port, read while a test ran
// (kind 3 blocks of every test). The snap-in fills it; the host stores it as a row of the test's
// port error table and frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

// Number of port error counters the snap-in reads (see the host's error type names).
inline constexpr int32_t kPortErrorCounters = 20;

struct PortErrorRecord {
    int32_t reserved = 0; // not set, not read
    int32_t time = 0;     // seconds since 1970, when the counters were read
    std::string portName; // the port's display name
    int32_t errorIndex = 0;
    int32_t count = 0; // never 0
};
static_assert(offsetof(PortErrorRecord, time) == 4 && offsetof(PortErrorRecord, portName) == 8 &&
              offsetof(PortErrorRecord, errorIndex) == 8 + sizeof(std::string) &&
              offsetof(PortErrorRecord, count) == 12 + sizeof(std::string));

} // namespace ibenchkit
