// The snap-in's 15-bit random generator: the C run time's linear congruential sequence (after a
// seed of 1: 41, 18467, 6334, 26500, 19169), so seeded shuffles repeat on every platform. The
// module-wide pair `srand` / `rand` is one instance of it that the whole snap-in shares.
#pragma once

#include <cstdint>

namespace wickmere {

class Rand15 {
public:
    static constexpr int32_t kMax = 32767;

    explicit Rand15(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    // The next value, 0 to kMax.
    int32_t Next();

private:
    uint32_t state_;
};

// The module-wide generator and its two calls.
Rand15& moduleRandom();
void srand(uint32_t seed);
int32_t rand();

} // namespace wickmere
