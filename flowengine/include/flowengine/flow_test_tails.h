// The per-test tails of the set-up record that the frame loss, latency, jitter and jumbo tests
// read:
// each follows the shared part of FlowSetupRecord directly (zeroed before filling).
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

// The latency and frame loss tests carry no values of their own in their tail.
struct FlowLatencySetupRecord {
    FlowSetupRecord common;
    uint8_t tail[kFlowSetupTailLatency];
};

// The jitter test's tail: the upper bounds of its 16 buckets in tenths of a microsecond.
inline constexpr size_t kJitterBucketCount = 16;
struct FlowJitterBlock {
    int32_t buckets[kJitterBucketCount]; // 0
    uint8_t reserved[16];                // 64
};
struct FlowJitterSetupRecord {
    FlowSetupRecord common;
    FlowJitterBlock jitter;
};

// The jumbo test's tail: the jitter test's bucket bounds, then nothing it reads.
struct FlowJumboBlock {
    int32_t buckets[kJitterBucketCount]; // 0
    uint8_t reserved[128];               // 64
};
struct FlowJumboSetupRecord {
    FlowSetupRecord common;
    FlowJumboBlock jumbo;
};

// The VoIP test's tail: the upper bounds of its 15 latency buckets in the card's latency units
// (0 marks unused trailing buckets), then nothing it reads.
inline constexpr size_t kVoipBucketCount = 15;
struct FlowVoipBlock {
    uint32_t buckets[kVoipBucketCount]; // 0
    uint8_t reserved[132];              // 60
};
struct FlowVoipSetupRecord {
    FlowSetupRecord common;
    FlowVoipBlock voip;
};

static_assert(sizeof(FlowJumboBlock) == kFlowSetupTailJumbo &&
              sizeof(FlowJumboSetupRecord) == sizeof(FlowSetupRecord) + kFlowSetupTailJumbo);
static_assert(sizeof(FlowJitterBlock) == kFlowSetupTailJitter &&
              offsetof(FlowJitterBlock, reserved) == 64);
static_assert(sizeof(FlowLatencySetupRecord) == sizeof(FlowSetupRecord) + kFlowSetupTailLatency &&
              offsetof(FlowJitterSetupRecord, jitter) == sizeof(FlowSetupRecord) &&
              sizeof(FlowJitterSetupRecord) == sizeof(FlowSetupRecord) + kFlowSetupTailJitter);
static_assert(sizeof(FlowVoipBlock) == kFlowSetupTailJumbo &&
              offsetof(FlowVoipSetupRecord, voip) == sizeof(FlowSetupRecord));
