// Messages that one part of the program sends a window of another and waits for: the window's
// owner sets a handler per message, a sender on any thread calls it and gets its answer. The
// handler runs on the sender's thread and brings its work onto its own thread as it needs.
#pragma once

#include "ui/core/owner_windows.h"

#include <cstdint>
#include <functional>

namespace tbxui {

using WindowMessageHandler = std::function<int32_t(void* first, void* second)>;

// Sets the window's handler of the message; an empty handler removes it.
void setWindowMessageHandler(WindowHandle window, uint32_t message, WindowMessageHandler handler);
// The handler's answer; 0 when the window has no handler of the message.
int32_t sendWindowMessage(WindowHandle window, uint32_t message, void* first, void* second);

} // namespace tbxui
