// The chassis library's card type codes (a port's `Port.CardType`) that the program's rules
// test.
#pragma once

#include <cstdint>

namespace benchgui {

inline constexpr int32_t kCtFastX = 3;          // CT_FASTX
inline constexpr int32_t kCtTokenRing = 4;      // CT_TOKENRING
inline constexpr int32_t kCtL3 = 6;             // CT_L3
inline constexpr int32_t kCtGigabit = 8;        // CT_GIGABIT
inline constexpr int32_t kCtAtmSignaling = 9;   // CT_ATM_SIGNALING
inline constexpr int32_t kCtWanFrameRelay = 10; // CT_WAN_FRAME_RELAY
inline constexpr int32_t kCtPos = 11;           // CT_POS
inline constexpr int32_t kCtFc = 12;            // CT_FC

} // namespace benchgui
