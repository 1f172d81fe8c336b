// The latency over time test's tail of the set-up record: the length of the cards' time buckets.
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

struct FlowLatencyOverTimeBlock {
    uint32_t bucketInterval; // 0: ms
    uint8_t reserved[12];    // 4
};
struct FlowLatencyOverTimeSetupRecord {
    FlowSetupRecord common;
    FlowLatencyOverTimeBlock latencyOverTime;
};

static_assert(sizeof(FlowLatencyOverTimeBlock) == kFlowSetupTailLatency);
static_assert(offsetof(FlowLatencyOverTimeSetupRecord, latencyOverTime) == sizeof(FlowSetupRecord));
