#include "core/rand15.h"

namespace wickmere {

namespace {

constexpr uint32_t kMultiplier = 0x343FD;
constexpr uint32_t kIncrement = 0x269EC3;
constexpr int kResultShift = 16;

} // namespace

int32_t Rand15::Next() {
    state_ = state_ * kMultiplier + kIncrement; // modulo 2^32 by the type
    return int32_t((state_ >> kResultShift) & uint32_t(kMax));
}

Rand15& moduleRandom() {
    static Rand15 generator;
    return generator;
}

void srand(uint32_t seed) { moduleRandom().Seed(seed); }

int32_t rand() { return moduleRandom().Next(); }

} // namespace wickmere
