#include "test_setup/rand_generator.h"

#include "core/rand15.h"

#include <algorithm>
#include <utility>

namespace wickmere {

namespace {

constexpr double kFractionScale = 1.0 / double(Rand15::kMax);

double randomFraction() { return double(rand()) * kFractionScale; }

} // namespace

RandGenerator::RandGenerator(int32_t min, int32_t max, bool fixedSequence, int32_t step,
                             int32_t seed, const WallClock& clock)
    : fixedSequence_(fixedSequence), clock_(clock) {
    SetRange(min, max, step);
    if (fixedSequence_) {
        PrepareFractions(seed, kFractionCount);
    }
    Shuffle();
}

void RandGenerator::SetRange(int32_t min, int32_t max, int32_t step) {
    values_.clear();
    const auto low = uint32_t(min);
    const auto high = uint32_t(max);
    if (low >= high) {
        values_.push_back(min);
    } else {
        const uint64_t count = uint64_t(high - low) + 1;
        const uint64_t spread = (count + kMaxValues - 1) / kMaxValues;
        const uint64_t stride = std::max<uint64_t>(uint64_t(step < 1 ? 1 : step), spread);
        values_.reserve(size_t((count + stride - 1) / stride));
        for (uint64_t k = 0; k < count; k += stride) {
            values_.push_back(int32_t(low + uint32_t(k)));
        }
    }
    valuePos_ = 0;
    fractionPos_ = 0;
}

void RandGenerator::PrepareFractions(int32_t seed, int32_t count) {
    fractions_.clear();
    srand(uint32_t(seed));
    fractions_.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        fractions_.push_back(randomFraction());
    }
}

double RandGenerator::NextFraction() {
    if (!fixedSequence_ || fractions_.empty()) {
        return randomFraction();
    }
    const double r = fractions_[size_t(fractionPos_)];
    if (++fractionPos_ >= int32_t(fractions_.size())) {
        fractionPos_ = 0;
    }
    return r;
}

void RandGenerator::ExchangeAll() {
    for (size_t i = values_.size(); i-- > 1;) {
        const auto j = size_t(double(i) * NextFraction());
        std::swap(values_[j], values_[i]);
    }
}

void RandGenerator::Shuffle() {
    if (fractionPos_ >= int32_t(fractions_.size())) {
        fractionPos_ = 0;
    }
    ExchangeAll();
}

int32_t RandGenerator::Next() {
    if (valuePos_ >= int32_t(values_.size())) {
        Shuffle();
        valuePos_ = 0;
    }
    return values_[size_t(valuePos_++)];
}

int32_t RandGenerator::NextReshuffled() {
    if (valuePos_ >= int32_t(values_.size())) {
        valuePos_ = 0;
    }
    if (fractionPos_ >= int32_t(fractions_.size())) {
        fractionPos_ = 0;
    }
    if (!fixedSequence_) {
        srand(uint32_t(clock_.Now()));
    }
    ExchangeAll();
    return values_[size_t(valuePos_++)];
}

} // namespace wickmere
