#include "ui/core/dispatch.h"

#include "ui/core/installed_service.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tbxui {

namespace {
InstalledService<UiDispatcher, ImmediateDispatcher>& dispatcherService() {
    static InstalledService<UiDispatcher, ImmediateDispatcher> service;
    return service;
}
} // namespace

UiDispatcher& uiDispatcher() { return dispatcherService().get(); }
void installUiDispatcher(UiDispatcher* dispatcher) { dispatcherService().install(dispatcher); }

void QueueDispatcher::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    arrived_.notify_all();
}

void QueueDispatcher::sendBlocking(std::function<void()> fn) {
    if (isUiThread()) {
        fn();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        fn();
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

size_t QueueDispatcher::runPending() {
    if (!isUiThread()) {
        throw std::logic_error("runPending called off the UI thread");
    }
    size_t ran = 0;
    while (pumpOne()) {
        ++ran;
    }
    return ran;
}

bool QueueDispatcher::pumpOne() {
    if (!isUiThread()) {
        throw std::logic_error("pumpOne called off the UI thread");
    }
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return false;
        }
        fn = std::move(queue_.front());
        queue_.pop_front();
    }
    fn();
    return true;
}

void QueueDispatcher::waitForWork() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return !queue_.empty(); });
}

size_t QueueDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

int64_t SteadyClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FakeClock::start(int32_t id, int32_t periodMs, bool repeating,
                      std::function<void()> callback) {
    timers_[id] = Timer{now_ + periodMs, periodMs, repeating, ++generation_, std::move(callback)};
}

void FakeClock::advance(int64_t ms) {
    const int64_t target = now_ + ms;
    for (;;) {
        // The earliest due timer; among equals, the one started first.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target &&
                (next == timers_.end() || it->second.due < next->second.due ||
                 (it->second.due == next->second.due &&
                  it->second.generation < next->second.generation))) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        now_ = next->second.due;
        const int32_t id = next->first;
        const uint64_t generation = next->second.generation;
        std::function<void()> callback = next->second.callback;
        if (next->second.repeating && next->second.period > 0) {
            next->second.due += next->second.period;
        } else {
            timers_.erase(next);
        }
        callback(); // may stop or restart timers, this one included
        auto again = timers_.find(id);
        if (again != timers_.end() && again->second.generation == generation &&
            again->second.period <= 0) {
            timers_.erase(again); // a zero period would fire forever
        }
    }
    now_ = target;
}

void pumpedWait(const Clock& clock, int64_t ms, const std::function<void()>& pump) {
    const int64_t start = clock.nowMs();
    while (clock.nowMs() - start < ms) {
        pump();
    }
}

void QueueEventPump::waitPumping(int64_t ms) {
    dispatcher_.runPending();
    for (int64_t left = ms; left > 0; left -= kSliceMs) {
        clock_.advance(std::min(left, kSliceMs));
        dispatcher_.runPending();
    }
}

} // namespace tbxui
