#include "core/random_sequence.h"

#include "core/random_generator.h"
#include "core/time_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace RillwayApi {

namespace {
constexpr uint32_t kMsPerSecond = 1000;
}

RandomSequence::RandomSequence(int32_t first, int32_t last, bool fixed, int32_t step, uint32_t seed)
    : mFixed(fixed ? 1 : 0) {
    step = std::max(step, 1);
    const int64_t span = int64_t{last} - first + 1;
    for (int64_t offset = 0; offset < span; offset += step) {
        mList.push_back(static_cast<int32_t>(first + offset));
    }
    if (mFixed != 0) {
        Precompute(seed, kPrecomputedCount);
    }
}

void RandomSequence::Precompute(uint32_t seed, uint32_t count) {
    mPrecomputed.clear();
    SeedRandom(seed);
    for (uint32_t i = 0; i < count; ++i) {
        mPrecomputed.push_back(static_cast<double>(NextRandom()) / kRandomMax);
    }
}

double RandomSequence::NextFraction() {
    if (mFixed == 0) {
        return NextRandom() * (1.0 / kRandomMax);
    }
    const double value = mPrecomputed[mPrecomputedCursor];
    mPrecomputedCursor = mPrecomputedCursor + 1 < mPrecomputed.size() ? mPrecomputedCursor + 1 : 0;
    return value;
}

int32_t RandomSequence::Shuffle() {
    if (mList.empty()) {
        return 0;
    }
    if (mListCursor >= mList.size()) {
        mListCursor = 0;
    }
    if (mPrecomputedCursor >= mPrecomputed.size()) {
        mPrecomputedCursor = 0;
    }
    if (mFixed == 0) {
        SeedRandom(ClockMs() / kMsPerSecond);
    }
    for (size_t i = mList.size() - 1; i >= 1; --i) {
        // A fraction that rounds above 1 must not swap with an element past the current one.
        const auto j =
            std::min(i, static_cast<size_t>(std::trunc(static_cast<double>(i) * NextFraction())));
        std::swap(mList[j], mList[i]);
    }
    return mList[mListCursor++];
}

} // namespace RillwayApi
