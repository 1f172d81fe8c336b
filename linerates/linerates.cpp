#include "linerates.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kLineRateBits = 1e10;    // bit/s on both physical layers
constexpr double kLineRateBytes = 1.25e9; // bytes per second at that rate
constexpr int32_t kPreamble = 8;          // preamble and start-of-frame delimiter
constexpr int32_t kFullLoadGap = 12;      // the gap that counts as 100 percent load
constexpr int32_t kStretchCycle = 13;     // WAN stretch ratio and cycle length
constexpr double kOneThirteenth = 0.07692307692307693;

// Bytes that lengthen a gap so that frame plus gap fill whole four-byte columns.
int32_t Pad(int32_t n, int32_t dic) {
    if (dic != 0 || n % 4 == 0) {
        return 0;
    }
    return 4 - n % 4;
}

// Conversion toward zero. Values outside the 32-bit range (and NaN, reached only for a zero
// rate or byte total, which no caller passes) saturate instead of being undefined.
int32_t Truncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (value <= kMin) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= kMax) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Round half up: a fraction of exactly one half goes up.
int32_t RoundHalfUp(double g) {
    return Truncate(std::ceil(g) - g > 0.5 ? std::floor(g) : std::ceil(g));
}

// Frame rate at a given number of bytes per frame; 0 for a non-positive total.
int32_t RateForBytes(double bytes_per_frame) {
    return bytes_per_frame > 0 ? Truncate(kLineRateBits / (bytes_per_frame * 8)) : 0;
}

int32_t LoadToRate(int32_t full_rate, int32_t load) { return Truncate(full_rate * 0.01 * load); }

} // namespace

extern "C" {

int32_t hw_XGbE_R_fps_ifg(int32_t frame_len, int32_t ifg, int32_t dic) {
    const int32_t n = frame_len + ifg;
    const int32_t total = n + Pad(n, dic) + kPreamble;
    return RateForBytes(total);
}

int32_t hw_XGbE_R_gap_fps(int32_t frame_len, int32_t fps, int32_t /*dic*/) {
    if (fps <= 0) {
        return 0;
    }
    const double g = kLineRateBits / (static_cast<double>(fps) * 8) - (frame_len + kPreamble);
    return RoundHalfUp(g);
}

int32_t hw_XGbE_R_gap_load(int32_t frame_len, int32_t load, int32_t dic) {
    const int32_t full = hw_XGbE_R_fps_ifg(frame_len, kFullLoadGap, dic);
    return hw_XGbE_R_gap_fps(frame_len, LoadToRate(full, load), dic);
}

int32_t hw_XGbE_W_fps_ifg(int32_t frame_len, int32_t ifg, int32_t dic) {
    // One cycle of 13 frames: the stretch remainder returns to its start value after it.
    int32_t carry = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < kStretchCycle; ++i) {
        const int32_t x = frame_len + carry + 20;
        carry = x % kStretchCycle;
        const int32_t g = ifg + x / kStretchCycle;
        total += frame_len + g + Pad(frame_len + g, dic) + kPreamble;
    }
    if (total <= 0) {
        return 0;
    }
    return Truncate(kLineRateBits / (static_cast<double>(total) * 8) * kStretchCycle);
}

int32_t hw_XGbE_W_gap_fps(int32_t frame_len, int32_t fps, int32_t dic) {
    if (fps <= 0) {
        return 0;
    }
    if (dic == 1) {
        // Average stretch, no pad.
        const double g =
            kLineRateBytes / fps - ((frame_len + 20) * kOneThirteenth + (frame_len + kPreamble));
        return RoundHalfUp(g);
    }
    const double full = hw_XGbE_W_fps_ifg(frame_len, kFullLoadGap, dic);
    const double rate = fps;
    const double g =
        ((full * (frame_len + 20) * 8 - (frame_len + kPreamble) * rate * 8) * 0.125) / rate;
    // The gap is scaled by 14/13 and truncated, not rounded.
    return Truncate(g * kOneThirteenth + g);
}

int32_t hw_XGbE_W_gap_load(int32_t frame_len, int32_t load, int32_t dic) {
    const int32_t full = hw_XGbE_W_fps_ifg(frame_len, kFullLoadGap, dic);
    return hw_XGbE_W_gap_fps(frame_len, LoadToRate(full, load), dic);
}

} // extern "C"
