// A window handed across a component interface (a parent window, the main frame). Opaque
// here: the user-interface layer maps it to its own window object; None means no window.
#pragma once

#include <cstdint>

namespace tbx::com {

enum class WindowRef : std::uintptr_t { None = 0 };

} // namespace tbx::com
