// The integers of a range handed out in shuffled order. In fixed mode the shuffles draw from
// values precomputed from a seed, so the values depend only on the seed and the number of calls;
// otherwise the engine's generator is seeded with the current second before every shuffle.
#pragma once

#include <cstdint>
#include <vector>

namespace RillwayApi {

class RandomSequence {
public:
    static constexpr uint32_t kPrecomputedCount = 10000;

    // first, first + step, ... up to last; step at least 1.
    RandomSequence(int32_t first, int32_t last, bool fixed, int32_t step, uint32_t seed);

    // Shuffles the list again, from the order the last call left, and returns its next element.
    int32_t Shuffle();

    const std::vector<int32_t>& List() const { return mList; }

private:
    void Precompute(uint32_t seed, uint32_t count);
    double NextFraction();

    std::vector<double> mPrecomputed;
    uint32_t mPrecomputedCursor = 0;
    uint32_t mListCursor = 0;
    std::vector<int32_t> mList;
    uint8_t mFixed = 0;
};

} // namespace RillwayApi
