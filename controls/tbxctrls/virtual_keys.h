// The Windows virtual-key numbers the controls' key handlers take.
#pragma once

#include <cstdint>

namespace tbxctrls::vk {

// Names fixed int32_t codes for key handlers to compare against; the values belong to Windows, so
// they can't be renumbered. Prior and Next are Page Up and Page Down.
inline constexpr int32_t Back = 8;
inline constexpr int32_t Tab = 9;
inline constexpr int32_t Space = 32;
inline constexpr int32_t Prior = 33;
inline constexpr int32_t Next = 34;
inline constexpr int32_t End = 35;
inline constexpr int32_t Home = 36;
inline constexpr int32_t Left = 37;
inline constexpr int32_t Up = 38;
inline constexpr int32_t Right = 39;
inline constexpr int32_t Down = 40;
inline constexpr int32_t Insert = 45;
inline constexpr int32_t Delete = 46;
// Function keys count up from F1 at 112, so F6 is 112 + 5.
inline constexpr int32_t F6 = 117;

} // namespace tbxctrls::vk
