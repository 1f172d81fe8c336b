// The traffic shaping test's tail of the set-up record and the sample it hands the status
// callback with status code 4 after every reading of its ports' rates.
#pragma once

#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kShapingPortNameSize = 80;
using ShapingPortName = char[kShapingPortNameSize];

// The test's block behind the shared part of its set-up record (zeroed before filling): the
// seconds the shaping ports send and pause, then the names of the ports whose transmit rate and
// receive rate are sampled and of the ports that are switched on and off.
struct FlowTrafficShapingBlock {
    double runTime;                          // 0: s
    double pauseTime;                        // 8: s
    uint32_t txPortCount;                    // 16
    const ShapingPortName* txPortNames;      // 24
    uint32_t rxPortCount;                    // 32
    const ShapingPortName* rxPortNames;      // 40
    uint32_t shapingPortCount;               // 48
    const ShapingPortName* shapingPortNames; // 56
};
struct FlowTrafficShapingSetupRecord {
    FlowSetupRecord common;
    FlowTrafficShapingBlock shaping;
};

// One sampled port: its name and the last rate read, frames a second.
struct ShapingPortSlot {
    char portName[kShapingPortNameSize];
    uint32_t value;
};

// The status attachment of a sample; the leading bytes are not written (zero).
struct ShapingSampleRecord {
    uint8_t reserved[152];
    double sampleTime; // s on the engine clock
    uint32_t txCount;
    ShapingPortSlot* txSlots;
    uint32_t rxCount;
    ShapingPortSlot* rxSlots;
};

static_assert(sizeof(FlowTrafficShapingBlock) == 64 &&
              offsetof(FlowTrafficShapingBlock, txPortCount) == 16 &&
              offsetof(FlowTrafficShapingBlock, txPortNames) == 24 &&
              offsetof(FlowTrafficShapingBlock, rxPortNames) == 40 &&
              offsetof(FlowTrafficShapingBlock, shapingPortNames) == 56);
static_assert(offsetof(FlowTrafficShapingSetupRecord, shaping) == sizeof(FlowSetupRecord));
static_assert(sizeof(ShapingPortSlot) == 84 && offsetof(ShapingPortSlot, value) == 80);
static_assert(offsetof(ShapingSampleRecord, sampleTime) == 152 &&
              offsetof(ShapingSampleRecord, txCount) == 160 &&
              offsetof(ShapingSampleRecord, txSlots) == 168 &&
              offsetof(ShapingSampleRecord, rxCount) == 176 &&
              offsetof(ShapingSampleRecord, rxSlots) == 184 && sizeof(ShapingSampleRecord) == 192);
