#include "core/time_source.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace RillwayApi {
namespace {

class SystemTimeSource final : public TimeSource {
public:
    uint32_t NowMs() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void SleepMs(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SystemTimeSource& SystemSource() {
    static SystemTimeSource source;
    return source;
}

std::atomic<TimeSource*>& Installed() {
    static std::atomic<TimeSource*> installed{nullptr};
    return installed;
}

constexpr int kTmYearBase = 1900;

std::string FormatLocalTime(const char* format, const std::tm& time) {
    char text[64];
    std::snprintf(text, sizeof text, format, time.tm_hour, time.tm_min, time.tm_sec,
                  time.tm_mon + 1, time.tm_mday, time.tm_year + kTmYearBase);
    return text;
}

} // namespace

bool TimeSource::LocalTime(std::tm& out) {
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, &out) != nullptr;
}

bool LocalTimeNow(std::tm& out) { return CurrentTimeSource().LocalTime(out); }

std::string LocalTimeBlankFilled(const std::tm& time) {
    return FormatLocalTime("%2d:%2d:%2d %2d/%2d/%d", time);
}

std::string LocalTimeZeroFilled(const std::tm& time) {
    return FormatLocalTime("%02d:%02d:%02d %02d/%02d/%04d", time);
}

void InstallTimeSource(TimeSource* source) { Installed().store(source); }

TimeSource& CurrentTimeSource() {
    TimeSource* source = Installed().load();
    return source != nullptr ? *source : SystemSource();
}

uint32_t ClockMs() { return CurrentTimeSource().NowMs(); }

void SleepMs(uint32_t milliseconds) { CurrentTimeSource().SleepMs(milliseconds); }

} // namespace RillwayApi
