// The physical-layer modes of a 10-gigabit module, as XENPAKPhyConfig carries them.
#pragma once

#include <cstdint>

namespace RillwayApi {

inline constexpr uint32_t kPhyModeLan = 1;
inline constexpr uint32_t kPhyModeWan = 2;

// Switches the module of the port to the mode.
void SetPhyMode(uint32_t mode, uint32_t hub, uint32_t slot, uint32_t port);

} // namespace RillwayApi
