// The asymmetric throughput test's tail of the set-up record: the background load of the ports
// outside both directions, and the caller's array of direction blocks (upstream first), each a
// load search record with the groups whose loss the direction watches.
#pragma once

#include "flowengine/flow_records.h"
#include "flowengine/load_search_record.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// How a direction judges its load (the first 16 bits of the search record's component data).
enum AsymDirectionMethod : uint16_t {
    kAsymFixedLoad = 0,      // no search: the load stays at the start load, no loss is watched
    kAsymOwnGroupLoss = 1,   // the loss of the direction's own group
    kAsymBothGroupsLoss = 2, // the losses of the upstream and the downstream group
};

inline constexpr size_t kAsymGroupNameSize = kLoadSearchNameSize;

struct AsymDirectionBlock {
    LoadSearchRecord search; // name: the direction's group; componentData: the method
    const char* lossGroups;  // method 1: one 80-character name; 2: two; 0: null
};
static_assert(sizeof(AsymDirectionBlock) == 160 && offsetof(AsymDirectionBlock, lossGroups) == 152);

inline constexpr uint16_t kAsymDirectionCount = 2;

struct FlowAsymThroughputBlock {
    double backgroundLoad;   // 0: percent, of the ports outside both directions
    uint16_t directionCount; // 8
    uint8_t reserved1[6];
    const AsymDirectionBlock* directions; // 16: upstream first
    uint16_t flags;                       // 24
    uint8_t reserved2[6];
};
static_assert(sizeof(FlowAsymThroughputBlock) == 32 &&
              offsetof(FlowAsymThroughputBlock, directionCount) == 8 &&
              offsetof(FlowAsymThroughputBlock, directions) == 16 &&
              offsetof(FlowAsymThroughputBlock, flags) == 24);

struct FlowAsymThroughputSetupRecord {
    FlowSetupRecord common;
    FlowAsymThroughputBlock asymmetric;
};
static_assert(sizeof(FlowAsymThroughputSetupRecord) == sizeof(FlowSetupRecord) + 32);

} // namespace RillwayApi
