// The card attribute table: per card model code (or sub-model code) the frame lengths the card
// takes, the minimum firmware it needs and the width of its counters.
#pragma once

#include <cstdint>
#include <span>

namespace RillwayApi {

struct CardAttributeRow {
    int32_t code;
    uint32_t minFrameLength; // bytes without CRC
    uint32_t maxFrameLength;
    uint16_t minFirmwareMajor;
    uint16_t minFirmwareMinor;
    uint32_t counterWidth; // bits
};

// Card model codes with a name of their own in the engine's rules.
enum CardModelCode : int32_t {
    kCardKappa430 = 23,
    kCardKappa420A = 24,
    kCardDelta100 = 28,
    kCardDelta110A = 40,
    kCardDelta110B = 68,
    kCardDelta120A = 120, // sub-models
    kCardDelta130A = 130,
    kCardKappa440 = 440,
};

// The E1 and T1 line cards (43, 44) take the row of the DS3 line card (34) whose channels they
// carry: the same driver family, frame-relay channels, frame limits and 32-bit counters.
inline constexpr CardAttributeRow kCardAttributeTable[] = {
    {24, 40, 1600, 2, 20, 32},    {23, 40, 1600, 2, 50, 32},  {440, 40, 1600, 2, 40, 32},
    {34, 16, 8192, 1, 20, 32},    {60, 1, 32767, 6, 0, 64},   {62, 1, 32767, 6, 0, 64},
    {30, 60, 65532, 2, 3, 64},    {35, 60, 65532, 2, 3, 64},  {36, 60, 65532, 2, 3, 64},
    {41, 42, 16384, 6, 0, 64},    {48, 42, 16384, 6, 0, 64},  {56, 42, 16384, 6, 0, 64},
    {57, 42, 16384, 6, 0, 64},    {58, 42, 16384, 6, 0, 64},  {65, 42, 16384, 6, 0, 64},
    {40, 24, 16000, 2, 70, 64},   {68, 24, 16000, 2, 80, 64}, {120, 24, 16000, 2, 80, 64},
    {130, 24, 16000, 2, 80, 64},  {32, 50, 65532, 2, 20, 32}, {38, 50, 65532, 2, 30, 32},
    {9876, 50, 65532, 2, 30, 32}, {42, 40, 16384, 5, 0, 64},  {47, 40, 16384, 5, 0, 64},
    {49, 40, 16384, 5, 0, 64},    {50, 40, 16384, 5, 0, 64},  {63, 40, 16384, 5, 0, 64},
    {66, 40, 16384, 6, 0, 64},    {67, 40, 16384, 6, 0, 64},  {69, 40, 16384, 6, 0, 64},
    {70, 40, 16384, 6, 0, 64},    {71, 40, 16384, 6, 0, 64},  {72, 40, 16384, 6, 0, 64},
    {73, 40, 16384, 6, 0, 64},    {74, 40, 16384, 6, 0, 64},  {75, 40, 16384, 6, 0, 64},
    {76, 40, 16384, 6, 0, 64},    {43, 16, 8192, 1, 20, 32},  {44, 16, 8192, 1, 20, 32},
};
static_assert(std::size(kCardAttributeTable) == 39);

// The row of a code; null when the table has none.
const CardAttributeRow* FindCardAttributes(int32_t code);

} // namespace RillwayApi
