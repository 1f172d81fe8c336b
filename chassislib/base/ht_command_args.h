// The argument records that the HT per-port exports hand to a card that carries the commands
// out itself (CardDriver::HandleHTCommand): the caller's records as the exports take them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Latency: the pattern length (range), its offset in bits, twelve pattern values (low byte
// used, the last byte of the pattern first) and the latency that the report mode writes.
struct HTLatencyArgs {
    int32_t range;
    int32_t offset;
    int32_t pattern[12];
    int32_t latency;
};
static_assert(sizeof(HTLatencyArgs) == 60);
static_assert(offsetof(HTLatencyArgs, latency) == 56);

// Trigger: offset in bits, range (0 to 6 pattern bytes), six pattern values (low byte used,
// the last byte of the pattern first).
struct HTTriggerArgs {
    int32_t offset;
    int32_t range;
    int32_t pattern[6];
};
static_assert(sizeof(HTTriggerArgs) == 32);

// Variable field: its mode, range (bytes, or a negative length in bits), offset in bits, the
// data values (low byte used) and their count (the cycle count of fields 1 and 2).
struct HTVfdArgs {
    int32_t mode;
    int32_t range;
    int32_t offset;
    int32_t* data;
    int32_t count;
};
static_assert(offsetof(HTVfdArgs, data) == 16);
static_assert(offsetof(HTVfdArgs, count) == 24);

} // extern "C"

namespace qvtbx {

// HTGetCounters: nine counts, then nine rates.
struct HTCounterArgs {
    uint32_t words[18];
};
static_assert(sizeof(HTCounterArgs) == 72);

} // namespace qvtbx
