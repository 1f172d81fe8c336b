#include "core/random_generator.h"

namespace RillwayApi {

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr unsigned kValueShift = 16;

uint32_t& State() {
    static uint32_t state = 1;
    return state;
}

} // namespace

void SeedRandom(uint32_t seed) { State() = seed; }

int32_t NextRandom() {
    uint32_t& state = State();
    state = state * kMultiplier + kIncrement;
    return static_cast<int32_t>((state >> kValueShift) & static_cast<uint32_t>(kRandomMax));
}

} // namespace RillwayApi
