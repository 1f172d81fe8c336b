// The latency snapshot test's tail of the set-up record: how many frames of each received stream
// are captured and when the capture starts. It follows the shared part of FlowSetupRecord
// directly (zeroed before filling).
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

struct FlowSnapshotBlock {
    uint32_t captureCount;   // 0: frames captured per stream
    uint32_t captureStartMs; // 4: after the start of transmission
    uint8_t reserved[16];    // 8
};
struct FlowSnapshotSetupRecord {
    FlowSetupRecord common;
    FlowSnapshotBlock snapshot;
};

static_assert(sizeof(FlowSnapshotBlock) == kFlowSetupTailSnapshot &&
              offsetof(FlowSnapshotBlock, captureStartMs) == 4 &&
              offsetof(FlowSnapshotSetupRecord, snapshot) == sizeof(FlowSetupRecord) &&
              sizeof(FlowSnapshotSetupRecord) == sizeof(FlowSetupRecord) + kFlowSetupTailSnapshot);
