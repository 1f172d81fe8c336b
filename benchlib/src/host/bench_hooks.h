// What the benchmark library takes from its host: a monotonic millisecond clock on which every
// wait sleeps, the local wall-clock time for dates and report names, and one pump that lets the
// caller's windows work while the library waits. Each has a plain default (the steady clock,
// the system's local time, nothing pumped); tests and programs install their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace benchlib {

class BenchClock {
public:
    virtual ~BenchClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual int64_t NowMs() = 0;
    // Lets `milliseconds` pass (the default sleeps the thread).
    virtual void SleepMs(int64_t milliseconds) = 0;
};

// The clock every wait of the library runs on; nullptr puts the steady clock back.
BenchClock& Clock();
void InstallClock(BenchClock* clock);

// The local time now, broken down; an empty function puts the system's back.
using WallClock = std::function<std::tm()>;
std::tm LocalNow();
void InstallWallClock(WallClock clock);

// Runs once for every step of a wait: the caller's window messages are dispatched here, so a
// stop or reset of the caller can arrive during a run. Empty: nothing is pumped.
using PumpHook = std::function<void()>;
void InstallPump(PumpHook pump);
// Runs the installed pump once.
void BenchPump();

// Waits `milliseconds` on the library's clock in short sleeps (never spinning), pumping before
// each one; the wait does not end early on a stop.
void PumpMessagesFor(int64_t milliseconds);

} // namespace benchlib
