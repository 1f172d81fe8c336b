#include "link/host_hooks.h"

#include <atomic>

namespace qvtbx {
namespace {
std::atomic<MessagePumpHook> g_pump{nullptr};
std::atomic<WindowMessageSender> g_sender{nullptr};
std::atomic<uint64_t> g_wait_aborts{0};
} // namespace

void SetMessagePumpHook(MessagePumpHook hook) { g_pump.store(hook); }

void RunMessagePump() {
    if (MessagePumpHook hook = g_pump.load()) {
        hook();
    }
}

void RequestWaitAbort() { g_wait_aborts.fetch_add(1); }

uint64_t WaitAbortCount() { return g_wait_aborts.load(); }

void SetWindowMessageSender(WindowMessageSender sender) { g_sender.store(sender); }

void SendWindowMessage(int32_t window, int32_t message, uintptr_t first, uintptr_t second) {
    if (WindowMessageSender sender = g_sender.load()) {
        sender(window, message, first, second);
    }
}

} // namespace qvtbx
