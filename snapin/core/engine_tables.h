// The variable-length tables of the engine's set-up record, built from the set-up before a run
// and freed after it: the blocks the record points at live here until then.
#pragma once

#include "core/imix.h"
#include "flowengine/flow_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wickmere {

// The rows of one cell table: per-row cell counts and row pointers as the engine reads them,
// the rows themselves and the copies of their random cell records.
template <class Cell> struct EngineCellRows {
    std::vector<uint32_t> counts;
    std::vector<const Cell*> pointers;
    std::vector<std::vector<Cell>> rows;
    std::vector<std::unique_ptr<RandomRange>> randomCopies;
    void Clear() { *this = EngineCellRows(); }
};

struct EngineTables {
    std::vector<uint32_t> frameSizes;
    EngineCellRows<FlowLoadCell> loads;
    EngineCellRows<FlowFrameSizeCell> frameLengths;
    std::vector<FlowCustomFrameEntry> customFrames;
    std::vector<std::vector<uint8_t>> customFrameBytes;
    // Asked before each block is allocated with its size in bytes; false fails the allocation
    // as the system would. Unset, every allocation goes to the system.
    std::function<bool(size_t bytes)> allocationCheck;

    // Sizes the vector to `count` value-initialised entries; false when the memory is refused.
    template <class T> bool Allocate(std::vector<T>& block, size_t count) {
        try {
            if (allocationCheck && !allocationCheck(count * sizeof(T))) {
                throw std::bad_alloc();
            }
            block.assign(count, T{});
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

// The jitter test's bucket bounds in tenths of microseconds, then each following bound one
// above the one before it.
std::array<int32_t, 16> JitterTail(const std::array<double, 8>& buckets);

} // namespace wickmere
