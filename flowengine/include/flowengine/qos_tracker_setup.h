// The QoS tracker's block behind the shared part of its set-up record (zeroed before filling):
// the tracking mode, the traffic kinds, the key window of a user-defined key and the prefilter.
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kQosFieldNameSize = 82;
inline constexpr size_t kQosPrefilterBytes = 6;

struct FlowQosTrackerBlock {
    uint8_t trackingMode;                         // 0: 1 IP precedence, 2 user-defined key
    uint8_t trafficType;                          // 1: bits 1, 2, 4, 8, 16
    char fieldName[kQosFieldNameSize];            // 2: NUL-terminated
    uint32_t keyOffset;                           // 84: bytes
    uint32_t keySize;                             // 88: bits
    uint32_t keyRange;                            // 92: bits skipped before the key
    uint8_t prefilterOn;                          // 96
    uint8_t prefilterTrafficType;                 // 97
    uint8_t prefilterPositive;                    // 98
    uint8_t reserved1;                            // 99
    int32_t prefilterOffset;                      // 100: bits
    uint16_t prefilterSize;                       // 104: bytes
    uint8_t prefilterPattern[kQosPrefilterBytes]; // 106
    uint8_t prefilterMask[kQosPrefilterBytes];    // 112
    uint8_t resultDisplay;                        // 118: set to 1 by the test's set-up
    uint8_t reserved2;                            // 119
};
struct FlowQosTrackerSetupRecord {
    FlowSetupRecord common;
    FlowQosTrackerBlock tracker;
};

static_assert(sizeof(FlowQosTrackerBlock) == kFlowSetupTailQosTracker &&
              offsetof(FlowQosTrackerBlock, fieldName) == 2 &&
              offsetof(FlowQosTrackerBlock, keyOffset) == 84 &&
              offsetof(FlowQosTrackerBlock, prefilterOn) == 96 &&
              offsetof(FlowQosTrackerBlock, prefilterOffset) == 100 &&
              offsetof(FlowQosTrackerBlock, prefilterSize) == 104 &&
              offsetof(FlowQosTrackerBlock, prefilterPattern) == 106 &&
              offsetof(FlowQosTrackerBlock, prefilterMask) == 112 &&
              offsetof(FlowQosTrackerBlock, resultDisplay) == 118);
static_assert(offsetof(FlowQosTrackerSetupRecord, tracker) == sizeof(FlowSetupRecord) &&
              sizeof(FlowQosTrackerSetupRecord) ==
                  sizeof(FlowSetupRecord) + kFlowSetupTailQosTracker);
