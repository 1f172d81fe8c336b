// The engine's one time source: the millisecond clock and the sleep of every retry loop and long
// wait. The system's by default; tests install a manual one so that waits take no real time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace RillwayApi {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32 (the multimedia timer's value).
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t milliseconds) = 0;
    // The local date and time (localtime_r of the system's time); false when it cannot be read.
    virtual bool LocalTime(std::tm& out);
};

// nullptr: back to the system's clock and sleep.
void InstallTimeSource(TimeSource* source);
TimeSource& CurrentTimeSource();

// The millisecond clock.
uint32_t ClockMs();
// Blocks the caller for the given time.
void SleepMs(uint32_t milliseconds);
// The local date and time of the current time source; false when it cannot be read.
bool LocalTimeNow(std::tm& out);
// "h:m:s M/D/Y" with hour, minute, second, month and day blank-filled to two characters.
std::string LocalTimeBlankFilled(const std::tm& time);
// The same with hour, minute, second, month and day zero-filled to two digits and a 4-digit year.
std::string LocalTimeZeroFilled(const std::tm& time);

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
