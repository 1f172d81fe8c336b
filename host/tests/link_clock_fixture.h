// The links' clock of the tests that connect to chassis emulators: real time still passes for a
// peer to answer, within a bound; a wait that finds nothing moves the clock on by its whole
// length, so reply time-outs pass at once.
#pragma once

#include "link/link_clock.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace host_test {

class FastForwardClock final : public qvtbx::LinkClock {
public:
    int64_t NowMs() override { return now_.load(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        const bool ready = poll(&entry, 1, std::min(milliseconds, kRealWaitMaxMs)) > 0;
        if (!ready) {
            now_ += milliseconds;
        }
        return ready;
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        now_ += milliseconds;
        condition.wait_for(lock, std::chrono::milliseconds(1));
    }

private:
    static constexpr int32_t kRealWaitMaxMs = 500;
    static constexpr int64_t kStartMs = 1000000;
    std::atomic<int64_t> now_{kStartMs};
};

} // namespace host_test
