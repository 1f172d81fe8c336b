// The argument records that the HT per-port exports hand to a card that carries the commands
// out itself (CardDriver::HandleHTCommand): the caller's records as the exports take them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvtbx {

// HTVFD: configuration (HVFD_NONE to HVFD_STATIC), range in bytes (or a negative length in
// bits), offset in bits, the data values (low byte used) and their count.
struct HTVfdArgs {
    int32_t configuration;
    int32_t range;
    int32_t offset;
    int32_t* data;
    int32_t count;
};
static_assert(offsetof(HTVfdArgs, data) == 16);
static_assert(offsetof(HTVfdArgs, count) == 24);

// HTTrigger: offset in bits, range (pattern bytes 0 to 6) and six pattern values (low byte
// used).
struct HTTriggerArgs {
    int32_t offset;
    int32_t range;
    int32_t pattern[6];
};
static_assert(sizeof(HTTriggerArgs) == 32);

// HTLatency: pattern length (0 to 12), offset in bits, twelve pattern values (low byte used)
// and the latency the report mode writes.
struct HTLatencyArgs {
    int32_t length;
    int32_t offset;
    int32_t pattern[12];
    uint32_t result;
};
static_assert(sizeof(HTLatencyArgs) == 60);
static_assert(offsetof(HTLatencyArgs, result) == 56);

// HTGetCounters: nine counts, then nine rates.
struct HTCounterArgs {
    uint32_t words[18];
};
static_assert(sizeof(HTCounterArgs) == 72);

} // namespace qvtbx
