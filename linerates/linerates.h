// Conversions between frame rate, inter-frame gap and load for 10-gigabit Ethernet.
// The R functions model the LAN physical layer, the W functions the WAN physical layer,
// whose transmitter stretches every gap by one idle byte for each thirteen bytes sent.
#pragma once

#include <cstdint>

extern "C" {

// Frames per second at the gap `ifg` (bytes); `dic` non-zero drops the four-byte alignment pad.
int32_t hw_XGbE_W_fps_ifg(int32_t frame_len, int32_t ifg, int32_t dic);
// Gap in bytes that gives the frame rate `fps`.
int32_t hw_XGbE_W_gap_fps(int32_t frame_len, int32_t fps, int32_t dic);
// Gap in bytes that gives `load` percent of the rate at a 12-byte gap.
int32_t hw_XGbE_W_gap_load(int32_t frame_len, int32_t load, int32_t dic);

int32_t hw_XGbE_R_fps_ifg(int32_t frame_len, int32_t ifg, int32_t dic);
int32_t hw_XGbE_R_gap_fps(int32_t frame_len, int32_t fps, int32_t dic);
int32_t hw_XGbE_R_gap_load(int32_t frame_len, int32_t load, int32_t dic);

} // extern "C"

namespace linerates {

// Export ordinals that callers binding by number expect (1 to 6).
struct OrdinalEntry {
    int ordinal;
    const char* name;
    int32_t (*function)(int32_t, int32_t, int32_t);
};

inline constexpr OrdinalEntry kOrdinals[] = {
    {1, "hw_XGbE_W_fps_ifg", hw_XGbE_W_fps_ifg},   {2, "hw_XGbE_W_gap_fps", hw_XGbE_W_gap_fps},
    {3, "hw_XGbE_W_gap_load", hw_XGbE_W_gap_load}, {4, "hw_XGbE_R_fps_ifg", hw_XGbE_R_fps_ifg},
    {5, "hw_XGbE_R_gap_fps", hw_XGbE_R_gap_fps},   {6, "hw_XGbE_R_gap_load", hw_XGbE_R_gap_load},
};

} // namespace linerates
