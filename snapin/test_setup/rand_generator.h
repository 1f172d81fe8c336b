// The integers of a range handed out in shuffled order, each once until the list is used up.
// With a fixed sequence the shuffles draw on 10000 fractions made from the seed, so a seed
// repeats its shuffles whatever the module's generator did in between.
#pragma once

#include "core/wall_clock.h"

#include <cstdint>
#include <vector>

namespace wickmere {

class RandGenerator {
public:
    static constexpr int32_t kFractionCount = 10000;
    // The most values the list holds: a wider range is listed with a stride that spreads this
    // many values over it (a range of 4 G values would take 16 GB).
    static constexpr uint64_t kMaxValues = uint64_t(1) << 20;

    // min < max as unsigned numbers and step >= 1 are what callers give; min >= max holds the
    // single value min, a step below 1 counts as 1. The seed counts only with a fixed sequence;
    // the clock seeds NextReshuffled without one.
    RandGenerator(int32_t min, int32_t max, bool fixedSequence, int32_t step, int32_t seed,
                  const WallClock& clock = systemWallClock());

    // The next value; a used-up list is shuffled again and handed out from its start.
    int32_t Next();
    // The whole list shuffled afresh (without a fixed sequence, the module's generator seeded
    // with the clock's whole seconds first), then the value at the running position.
    int32_t NextReshuffled();

    const std::vector<int32_t>& Values() const { return values_; }
    const std::vector<double>& Fractions() const { return fractions_; }

private:
    void SetRange(int32_t min, int32_t max, int32_t step);
    void PrepareFractions(int32_t seed, int32_t count);
    void Shuffle();
    void ExchangeAll();
    double NextFraction();

    std::vector<double> fractions_;
    int32_t fractionPos_ = 0;
    int32_t valuePos_ = 0;
    std::vector<int32_t> values_;
    bool fixedSequence_ = false;
    const WallClock& clock_;
};

} // namespace wickmere
