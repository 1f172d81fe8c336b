// Key-down filters of the forms run time: a key is accepted when its virtual-key code is in the
// filter's set. A refused key locks the box, so the character it would type is not taken, and
// beeps; an accepted key unlocks it again.
#pragma once

#include "ui/core/control_set.h"

#include <cstdint>
#include <span>
#include <utility>

namespace tbxui {

using KeyCodeRange = std::pair<int32_t, int32_t>; // first and last code, inclusive
using KeyCodeSet = std::span<const KeyCodeRange>;

// Every set holds all codes up to 57: control and editing keys and the digit keys.
inline constexpr KeyCodeRange kDigitKeyCodes[] = {{0, 57}, {96, 105}};
inline constexpr KeyCodeRange kHexKeyCodes[] = {{0, 57}, {65, 70}, {96, 105}};
inline constexpr KeyCodeRange kIpKeyCodes[] = {{0, 57}, {96, 105}, {188, 188}, {190, 190}};
inline constexpr KeyCodeRange kDecimalKeyCodes[] = {
    {0, 57}, {96, 105}, {107, 107}, {109, 110}, {190, 190}};

bool acceptsKeyCode(KeyCodeSet set, int32_t keyCode);

// Judges a key going down in the box `id`: locks or unlocks the box and beeps on refusal.
bool filterKeyCode(ControlSet& controls, ControlId id, KeyCodeSet set, int32_t keyCode);

} // namespace tbxui
