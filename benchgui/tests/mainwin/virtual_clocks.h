// The benchmark runs' clocks on the emulator's time: the benchmark library's waits advance it,
// and the chassis library's waits on the thread that runs the tests pass at once and move it on,
// while waits for the emulator's replies and the library's other threads keep real time.
#pragma once

#include "host/bench_hooks.h"
#include "link/link_clock.h"
#include "traffic.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace benchgui::testing {

// Told of each wait of the thread that runs the tests, with its milliseconds, as it passes.
using WaitWatch = std::function<void(int64_t milliseconds)>;

// The library's waits advance the emulator's clock.
class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / kNsPerMs; }
    void SleepMs(int64_t milliseconds) override {
        if (watch) {
            watch(milliseconds);
        }
        clock_.AdvanceMs(milliseconds);
    }
    WaitWatch watch;

private:
    static constexpr int64_t kNsPerMs = 1000000;
    chassis_sim::ManualSimClock& clock_;
};

// The chassis library's clock on the same time: the test thread's own waits (the pauses between
// settings and the wait for a synchronised start) pass at once and move it on, while waits for
// the emulator's replies and the library's other threads keep the real time they need.
class VirtualLinkClock final : public qvtbx::LinkClock {
public:
    VirtualLinkClock(chassis_sim::ManualSimClock& clock, qvtbx::LinkClock& steady)
        : clock_(clock), steady_(steady) {}
    int64_t NowMs() override { return clock_.NowNs() / kNsPerMs; }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        if (fd < 0) {
            pass(milliseconds);
            return false;
        }
        return steady_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        if (std::this_thread::get_id() == testThread_) {
            pass(milliseconds);
            return;
        }
        steady_.WaitCondition(condition, lock, milliseconds);
    }
    WaitWatch watch;

private:
    void pass(int32_t milliseconds) {
        if (watch && std::this_thread::get_id() == testThread_) {
            watch(milliseconds);
        }
        clock_.AdvanceMs(milliseconds);
    }

    static constexpr int64_t kNsPerMs = 1000000;
    chassis_sim::ManualSimClock& clock_;
    qvtbx::LinkClock& steady_;
    std::thread::id testThread_ = std::this_thread::get_id();
};

} // namespace benchgui::testing
