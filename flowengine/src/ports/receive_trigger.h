// The six bytes every port kind's receive trigger matches: the engine writes them into the test
// frames it receives on, and the card triggers on them.
#pragma once

#include <array>
#include <cstdint>

namespace RillwayApi {

inline constexpr std::array<uint8_t, 6> kReceiveTriggerPattern = {0x52, 0x57, 0x46,
                                                                  0x4C, 0x4F, 0x57};

} // namespace RillwayApi
