// Cells of the per-flow custom load and frame size tables, each a value or a random range.
#pragma once

#include "core/imix.h"
#include "core/setup_parameters.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tbx_examples {

// A cell's random range from `min` to `max`, none when `max` is 0.
inline std::unique_ptr<wickmere::RandomRange> RandomCellRange(int32_t min, int32_t max) {
    if (max == 0) {
        return nullptr;
    }
    auto range = std::make_unique<wickmere::RandomRange>();
    range->min = min;
    range->max = max;
    return range;
}

// A load cell of `load`, random between `min` and `max` when `max` is not 0.
inline void AddLoadCell(std::vector<wickmere::tagCustomLoadData>& list, double load,
                        int32_t min = 0, int32_t max = 0) {
    wickmere::tagCustomLoadData cell;
    cell.load = load;
    cell.random = RandomCellRange(min, max);
    list.push_back(std::move(cell));
}

// A frame size cell of `size`, random between `min` and `max` when `max` is not 0.
inline void AddSizeCell(std::vector<wickmere::tagFrameLenData>& list, uint32_t size,
                        int32_t min = 0, int32_t max = 0) {
    wickmere::tagFrameLenData cell;
    cell.frameSize = size;
    cell.random = RandomCellRange(min, max);
    list.push_back(std::move(cell));
}

} // namespace tbx_examples
