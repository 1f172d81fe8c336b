// The records of the HT per-port exports: the counter, latency-test, trigger-and-mask and
// collision records, and the argument records that the exports hand to a card that carries the
// commands out itself (CardDriver::HandleHTCommand), as the caller gives them.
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

// Basic counters of a port: nine counts, then the same nine as rates (per second).
struct HTCountStructure {
    uint32_t RcvPkt;
    uint32_t XmtPkt;
    uint32_t Collision;
    uint32_t RcvTrig;
    uint32_t RcvByte;
    uint32_t CRC;
    uint32_t Align;
    uint32_t OverSize;
    uint32_t UnderSize;
    uint32_t XmtPktRate;
    uint32_t RcvPktRate;
    uint32_t CRCRate;
    uint32_t OverSizeRate;
    uint32_t UnderSizeRate;
    uint32_t CollisionRate;
    uint32_t AlignRate;
    uint32_t RcvTrigRate;
    uint32_t RcvByteRate;
};
static_assert(sizeof(HTCountStructure) == 72);
static_assert(offsetof(HTCountStructure, XmtPkt) == 4);
static_assert(offsetof(HTCountStructure, XmtPktRate) == 36);

// Enhanced counters: the kind (0 counts, else rates), the port type the read writes, the two
// masks of the values to read, and the 64 values.
struct HTEnhancedCountStructure {
    uint32_t kind;
    uint32_t portType;
    uint32_t mask1;
    uint32_t mask2;
    uint32_t values[64];
};
static_assert(sizeof(HTEnhancedCountStructure) == 272);
static_assert(offsetof(HTEnhancedCountStructure, values) == 16);

// Latency test across a hub: the transmitting slot, one receive flag per slot, the offset and
// range, and twelve pattern bytes (the last byte of the pattern first).
struct HTLatencyTestArgs {
    int32_t hub;
    int32_t transmitSlot;
    int32_t receive[20];
    int32_t offset;
    int32_t range;
    uint8_t pattern[12];
};
static_assert(sizeof(HTLatencyTestArgs) == 108);
static_assert(offsetof(HTLatencyTestArgs, offset) == 88);
static_assert(offsetof(HTLatencyTestArgs, pattern) == 96);

// Trigger and mask: word 0, word 1 (0 to 48), six pattern and six mask values (last byte first).
struct HTTriggerAndMaskArgs {
    int32_t word0;
    int32_t word1;
    int32_t pattern[6];
    int32_t mask[6];
};
static_assert(sizeof(HTTriggerAndMaskArgs) == 56);

// Collision injection: offset, duration, count and mode (0 off, 1 on).
struct HTCollisionArgs {
    uint32_t uiOffset;
    uint32_t uiDuration;
    uint32_t uiCount;
    uint32_t uiMode;
};
static_assert(sizeof(HTCollisionArgs) == 16);

} // extern "C"

namespace qvtbx {

// HTGetCounters: nine counts, then nine rates.
struct HTCounterArgs {
    uint32_t words[18];
};
static_assert(sizeof(HTCounterArgs) == 72);

} // namespace qvtbx
