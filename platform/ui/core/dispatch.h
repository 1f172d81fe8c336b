// Calls from worker threads reach the UI thread through the dispatcher; timers and waits run on
// an injectable clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tbxui {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // FIFO on the UI thread.
    virtual void post(std::function<void()> fn) = 0;
    // Waits until the UI thread ran fn; runs it at once when called on the UI thread.
    virtual void sendBlocking(std::function<void()> fn) = 0;
    virtual bool isUiThread() const = 0;
};

// The process's UI-thread dispatcher, installed by the program that runs the event loop. Without
// one, work runs at once on the calling thread (programs without an event loop).
UiDispatcher& uiDispatcher();
void installUiDispatcher(UiDispatcher* dispatcher); // nullptr: back to running at once

// Runs work at once on the calling thread.
class ImmediateDispatcher : public UiDispatcher {
public:
    void post(std::function<void()> fn) override { fn(); }
    void sendBlocking(std::function<void()> fn) override { fn(); }
    bool isUiThread() const override { return true; }
};

// Queues work until the UI thread (the thread that made it) calls runPending.
class QueueDispatcher : public UiDispatcher {
public:
    QueueDispatcher() : uiThread_(std::this_thread::get_id()) {}
    void post(std::function<void()> fn) override;
    void sendBlocking(std::function<void()> fn) override;
    bool isUiThread() const override { return std::this_thread::get_id() == uiThread_; }
    // Runs the queued work in order, including work queued while it runs; answers how much ran.
    size_t runPending();
    // Runs at most the oldest queued work; answers whether there was any.
    bool pumpOne();
    // Blocks the UI thread until work arrives (tests that wait for a worker's call).
    void waitForWork();
    size_t pending() const;

private:
    std::thread::id uiThread_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0; // monotonic
};

class SteadyClock : public Clock {
public:
    int64_t nowMs() const override;
};

class TimerService {
public:
    virtual ~TimerService() = default;
    // Restarting an id restarts its period. Callbacks run on the UI thread.
    virtual void start(int32_t id, int32_t periodMs, bool repeating,
                       std::function<void()> callback) = 0;
    virtual void stop(int32_t id) = 0;
    virtual bool isActive(int32_t id) const = 0;
};

// A clock that moves only when told, with timers that fire in due order as it moves.
class FakeClock : public Clock, public TimerService {
public:
    int64_t nowMs() const override { return now_; }
    void advance(int64_t ms);

    void start(int32_t id, int32_t periodMs, bool repeating,
               std::function<void()> callback) override;
    void stop(int32_t id) override { timers_.erase(id); }
    bool isActive(int32_t id) const override { return timers_.contains(id); }

private:
    struct Timer {
        int64_t due = 0;
        int64_t period = 0;
        bool repeating = false;
        uint64_t generation = 0;
        std::function<void()> callback;
    };
    int64_t now_ = 0;
    uint64_t generation_ = 0;
    std::map<int32_t, Timer> timers_;
};

// Returns once `ms` have passed on the clock, calling pump meanwhile so events keep flowing.
void pumpedWait(const Clock& clock, int64_t ms, const std::function<void()>& pump);

// The UI thread's events as presenters let them run during their own long work (a connect
// routine that checks for Cancel, forms that let pending messages run, pumped waits).
class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Dispatches at most one pending event; answers whether one ran.
    virtual bool pumpOne() = 0;
    // Runs every pending event.
    virtual void processEvents() = 0;
    // Returns after ms on the pump's clock while events keep flowing.
    virtual void waitPumping(int64_t ms) = 0;
};

// The in-memory pump: events are the dispatcher's queued work, time is the fake clock's, and a
// wait moves the clock in slices with the queued work run after each, so timers and posted
// work interleave as they would while a real wait pumps.
class QueueEventPump : public IEventPump {
public:
    static constexpr int64_t kSliceMs = 10;
    QueueEventPump(QueueDispatcher& dispatcher, FakeClock& clock)
        : dispatcher_(dispatcher), clock_(clock) {}
    bool pumpOne() override { return dispatcher_.pumpOne(); }
    void processEvents() override { dispatcher_.runPending(); }
    void waitPumping(int64_t ms) override;

private:
    QueueDispatcher& dispatcher_;
    FakeClock& clock_;
};

} // namespace tbxui
