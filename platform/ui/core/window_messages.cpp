/*
 * Keeps one table, shared by the whole process, from window and message to handler, which setting
 * and sending both reach under the same lock.
 */
#include "ui/core/window_messages.h"

#include <map>
#include <mutex>
#include <utility>

namespace tbxui {

namespace {

struct Handlers {
    std::mutex lock;
    std::map<std::pair<WindowHandle, uint32_t>, WindowMessageHandler> byMessage;
};

Handlers& handlers() {
    static Handlers all;
    return all;
}

} // namespace

void setWindowMessageHandler(WindowHandle window, uint32_t message, WindowMessageHandler handler) {
    Handlers& all = handlers();
    const std::lock_guard guard(all.lock);
    if (handler) {
        all.byMessage[{window, message}] = std::move(handler);
    } else {
        all.byMessage.erase({window, message});
    }
}

int32_t sendWindowMessage(WindowHandle window, uint32_t message, void* first, void* second) {
    WindowMessageHandler handler;
    {
        Handlers& all = handlers();
        const std::lock_guard guard(all.lock);
        const auto it = all.byMessage.find({window, message});
        if (it == all.byMessage.end()) {
            return 0;
        }
        // The copy stays whole if another thread replaces or removes the handler meanwhile, so a
        // removal does not wait for a call already under way.
        handler = it->second; // called outside the lock: it may wait for its own thread
    }
    return handler(first, second);
}

} // namespace tbxui
