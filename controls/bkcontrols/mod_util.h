// Integer limits of the forms controls, on signed 16-bit values.
#pragma once

#include <cstdint>

namespace bkcontrols {

constexpr int16_t MinInt(int16_t a, int16_t b) { return b < a ? b : a; }
constexpr int16_t MaxInt(int16_t a, int16_t b) { return b < a ? a : b; }
// v kept within lo..hi; when hi < lo the result is hi.
constexpr int16_t LimitInt(int16_t v, int16_t lo, int16_t hi) { return MinInt(MaxInt(v, lo), hi); }

} // namespace bkcontrols
