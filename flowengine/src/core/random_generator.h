// The engine's random generator: the sequence the C library's generator gave the engine's
// original platform (values 0 to 32767; after a seed of 1 the values 41, 18467, 6334, ...), the
// same on every system. One generator for the engine, used by the calling thread only.
#pragma once

#include <cstdint>

namespace RillwayApi {

inline constexpr int32_t kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// The next value, 0 to kRandomMax.
int32_t NextRandom();

} // namespace RillwayApi
