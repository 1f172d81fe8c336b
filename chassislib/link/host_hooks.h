// What the library asks of the calling program's user interface: dispatching the calling
// thread's pending window events during long waits, and delivering a text synchronously to a
// window (the command log's mirror). Both do nothing until a program installs them.
#pragma once

#include <cstdint>

namespace qvtbx {

// Dispatches the pending events of the calling thread's user interface.
using MessagePumpHook = void (*)();
// Delivers a window message synchronously; the receiver copies any text it points at before
// it returns.
using WindowMessageSender = void (*)(int32_t window, int32_t message, uintptr_t first,
                                     uintptr_t second);

void SetMessagePumpHook(MessagePumpHook hook);
void RunMessagePump();

void SetWindowMessageSender(WindowMessageSender sender);
void SendWindowMessage(int32_t window, int32_t message, uintptr_t first, uintptr_t second);

} // namespace qvtbx
