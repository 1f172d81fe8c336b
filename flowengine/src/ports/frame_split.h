// The split of a frame total into bursts the cards can count: the burst count B and the frames
// per burst F of the last split, one pair for the whole engine (every port's transmit set-up
// rewrites it).
#pragma once

#include <cstdint>

namespace RillwayApi {

// Frames and bursts a card counts below this.
inline constexpr uint32_t kMaxBurstUnits = 16777215;

struct FrameSplit {
    uint32_t bursts = 0;         // B
    uint32_t framesPerBurst = 0; // F
};

// The smallest burst count B for which F = the whole part of total / B stays below 16777215;
// when even 16777214 bursts are too few, B = 16777215 and "Test duration is too long" (-501,
// severity 1) is raised. Keeps the result as the last split.
FrameSplit SplitFrameTotal(double total);
const FrameSplit& LastFrameSplit();

} // namespace RillwayApi
