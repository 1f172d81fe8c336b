// The search parameters of one load component of a load search, as the asymmetric throughput
// test's set-up holds them: each component copies the record whole and hands it to its
// regulator and its loss monitor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kLoadSearchNameSize = 80;

// Search algorithms of a load component.
enum LoadSearchAlgorithm : int32_t {
    kSearchBinary = 1,
    kSearchStep = 2,
    kSearchCombo = 3,
};

struct LoadSearchRecord {
    char name[kLoadSearchNameSize]; // NUL-terminated
    int32_t algorithm;              // LoadSearchAlgorithm
    uint8_t reserved1[2];
    uint16_t unit; // LoadUnit
    double startLoad;
    double maxLoad;
    double minLoad;
    double loadStep;
    double acceptableLoss; // 0: no limit is checked
    double resolution;
    uint8_t reserved2[4];
    float backOff;            // a fraction between 0.000001 and 0.999999
    uint8_t componentData[8]; // the asymmetric throughput test's own
};
static_assert(sizeof(LoadSearchRecord) == 152 && offsetof(LoadSearchRecord, algorithm) == 80 &&
              offsetof(LoadSearchRecord, unit) == 86 &&
              offsetof(LoadSearchRecord, startLoad) == 88 &&
              offsetof(LoadSearchRecord, maxLoad) == 96 &&
              offsetof(LoadSearchRecord, minLoad) == 104 &&
              offsetof(LoadSearchRecord, loadStep) == 112 &&
              offsetof(LoadSearchRecord, acceptableLoss) == 120 &&
              offsetof(LoadSearchRecord, resolution) == 128 &&
              offsetof(LoadSearchRecord, backOff) == 140 &&
              offsetof(LoadSearchRecord, componentData) == 144);

} // namespace RillwayApi
