// IMIX tables: named mixes of frame sizes with their shares of the traffic, and the random
// range record that every true random cell of the per-iteration tables owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

// The 16-byte random range of a true random cell; it reaches the flow engine as it stands.
struct RandomRange {
    int32_t min = 0;
    int32_t max = 0;
    int16_t unit = 0; // loads: 1 Ethernet bit times, 2 POS flag bytes; frame sizes: carried
    uint8_t reserved[2] = {};
    int32_t seed = 0; // 0: unset
};
static_assert(sizeof(RandomRange) == 16);
static_assert(offsetof(RandomRange, min) == 0 && offsetof(RandomRange, max) == 4 &&
              offsetof(RandomRange, unit) == 8 && offsetof(RandomRange, reserved) == 10 &&
              offsetof(RandomRange, seed) == 12);

class ImixTable;

inline constexpr int32_t kRandomFrameSize = 0; // the table's random-size step
inline constexpr int32_t kImixMinFrame = 56;
inline constexpr int32_t kImixMaxFrame = 1518;

// One row of an IMIX table.
class ImixStep {
public:
    static constexpr int32_t kDefaultFrameSize = kImixMinFrame;
    static constexpr double kDefaultShare = 10.0;

    ImixStep() = default;
    ImixStep(int32_t size, double percent, ImixTable* table)
        : frameSize(size), share(percent), owner(table) {}

    int32_t frameSize = kDefaultFrameSize; // bytes; kRandomFrameSize for the random step
    double share = kDefaultShare;          // percent of the frames
    int32_t randomMin = kImixMinFrame;
    int32_t randomMax = kImixMaxFrame;
    std::map<int32_t, int32_t> useCounts; // Tx port index → flows on it that use the step
    ImixTable* owner = nullptr;           // not owned
};

class ImixTable {
public:
    // With defaults: the five steps of a new table; without: empty, for the archive to fill.
    explicit ImixTable(bool withDefaults);
    ImixTable(const ImixTable&) = delete;
    ImixTable& operator=(const ImixTable&) = delete;

    std::string name;
    std::vector<std::unique_ptr<ImixStep>> steps;
    int32_t number = 0; // the list position, set before every run and script export
};

} // namespace wickmere
