// What the library asks of the calling program's user interface: dispatching the calling
// thread's pending window events during long waits, and delivering a text synchronously to a
// window (the command log's mirror). Both do nothing until a program installs them. Also the
// caller's requests to end a long wait early.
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

// A request of the caller to end the long wait in progress (made from an event that the wait
// dispatches, or from another thread). Requests are counted: a wait notes the count when it
// begins and ends at its next step once the count has moved, so a request made while nothing
// waits cuts no later wait short.
void RequestWaitAbort();
uint64_t WaitAbortCount();

void SetWindowMessageSender(WindowMessageSender sender);
void SendWindowMessage(int32_t window, int32_t message, uintptr_t first, uintptr_t second);

} // namespace qvtbx
