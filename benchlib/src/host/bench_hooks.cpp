#include "host/bench_hooks.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace benchlib {
namespace {

// The longest sleep of a wait between two pumps.
constexpr int64_t kPumpStepMs = 10;

class SteadyClock final : public BenchClock {
public:
    int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepMs(int64_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SteadyClock g_steady;
BenchClock* g_clock = &g_steady;
WallClock g_wall;
PumpHook g_pump;

std::tm SystemLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

BenchClock& Clock() { return *g_clock; }

void InstallClock(BenchClock* clock) { g_clock = clock != nullptr ? clock : &g_steady; }

std::tm LocalNow() { return g_wall ? g_wall() : SystemLocalNow(); }

void InstallWallClock(WallClock clock) { g_wall = std::move(clock); }

void InstallPump(PumpHook pump) { g_pump = std::move(pump); }

void BenchPump() {
    if (g_pump) {
        g_pump();
    }
}

void PumpMessagesFor(int64_t milliseconds) {
    const int64_t end = Clock().NowMs() + milliseconds;
    for (int64_t now = Clock().NowMs(); now < end; now = Clock().NowMs()) {
        BenchPump();
        Clock().SleepMs(std::min(kPumpStepMs, end - now));
    }
}

} // namespace benchlib
