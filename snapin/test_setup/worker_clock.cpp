#include "test_setup/worker_clock.h"

#include <chrono>
#include <thread>

namespace wickmere {

namespace {

class SystemWorkerClock final : public WorkerClock {
public:
    void SleepMs(int64_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

WorkerClock& systemWorkerClock() {
    static SystemWorkerClock clock;
    return clock;
}

void ManualWorkerClock::SleepMs(int64_t ms) {
    std::unique_lock guard(lock_);
    const int64_t due = now_ + ms;
    ++sleepers_;
    changed_.notify_all();
    changed_.wait(guard, [&] { return now_ >= due; });
    --sleepers_;
}

void ManualWorkerClock::Advance(int64_t ms) {
    const std::lock_guard guard(lock_);
    now_ += ms;
    changed_.notify_all();
}

void ManualWorkerClock::WaitForSleeper() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return sleepers_ > 0; });
}

int64_t ManualWorkerClock::NowMs() const {
    const std::lock_guard guard(lock_);
    return now_;
}

} // namespace wickmere
