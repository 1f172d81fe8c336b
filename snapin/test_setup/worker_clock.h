// The waits of the set-up pages' worker threads: the system's clock, or a manual one that moves
// only when told (tests and the programs that run in virtual time).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace wickmere {

class WorkerClock {
public:
    virtual ~WorkerClock() = default;
    // Returns once `ms` have passed on the clock.
    virtual void SleepMs(int64_t ms) = 0;
};

// The system's clock.
WorkerClock& systemWorkerClock();

// A clock whose sleepers wake only when Advance moves it past their time.
class ManualWorkerClock final : public WorkerClock {
public:
    void SleepMs(int64_t ms) override;
    void Advance(int64_t ms);
    // Blocks until a thread sleeps on the clock.
    void WaitForSleeper();
    int64_t NowMs() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    int64_t now_ = 0;
    int32_t sleepers_ = 0;
};

} // namespace wickmere
