// The engine's one time source: the millisecond clock and the sleep of every retry loop and long
// wait. The system's by default; tests install a manual one so that waits take no real time.
#pragma once

#include <cstdint>

namespace RillwayApi {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32 (the multimedia timer's value).
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t milliseconds) = 0;
};

// nullptr: back to the system's clock and sleep.
void InstallTimeSource(TimeSource* source);
TimeSource& CurrentTimeSource();

// The millisecond clock.
uint32_t ClockMs();
// Blocks the caller for the given time.
void SleepMs(uint32_t milliseconds);

} // namespace RillwayApi

namespace RillwayApi {

// A millisecond stopwatch on the engine's clock; users compute elapsed time against the start.
class CClock {
public:
    CClock() = default;
    virtual ~CClock() = default;

    void Start() { startMs = static_cast<int32_t>(ClockMs()); }

    int32_t values[4] = {};
    int32_t startMs = 0;
};

} // namespace RillwayApi
