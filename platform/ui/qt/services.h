// The UI thread's dispatcher, timers and clipboard on Qt.
#pragma once

#include "ui/core/clipboard.h"
#include "ui/core/dispatch.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <vector>

namespace tbxui::qt {

class QtDispatcher : public UiDispatcher {
public:
    void post(std::function<void()> fn) override;
    // Runs at once on the UI thread; elsewhere waits until the UI thread ran it.
    void sendBlocking(std::function<void()> fn) override;
    bool isUiThread() const override;
};

class QtTimerService : public TimerService {
public:
    ~QtTimerService() override;
    void start(int32_t id, int32_t periodMs, bool repeating,
               std::function<void()> callback) override;
    void stop(int32_t id) override;
    bool isActive(int32_t id) const override;

private:
    std::map<int32_t, QTimer*> timers_;
    // Stopped timers waiting for their deferred deletion; those still there go with the service.
    std::vector<QPointer<QTimer>> retired_;
};

// Private formats travel as "application/x-tbx-<format name>", text as plain text in the code
// page of stored texts.
class QtClipboard : public IClipboard {
public:
    void set(const std::map<uint32_t, Bytes>& formats,
             const std::optional<std::string>& text = std::nullopt) override;
    bool has(uint32_t format) const override;
    std::optional<Bytes> get(uint32_t format) const override;
    bool hasText() const override;
    std::string text() const override;
};

// True on the thread that runs the application's event loop.
bool onUiThread();
// Runs the UI thread's pending events (the pump hook of waits on the UI thread); does nothing on
// any other thread, whose calls must not run the UI's events.
void processEvents();
// Returns after ms on the steady clock while events keep flowing.
void waitPumping(int64_t ms);

} // namespace tbxui::qt
