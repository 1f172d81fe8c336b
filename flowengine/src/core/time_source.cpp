#include "core/time_source.h"

#include <atomic>
#include <chrono>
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

} // namespace

void InstallTimeSource(TimeSource* source) { Installed().store(source); }

TimeSource& CurrentTimeSource() {
    TimeSource* source = Installed().load();
    return source != nullptr ? *source : SystemSource();
}

uint32_t ClockMs() { return CurrentTimeSource().NowMs(); }

void SleepMs(uint32_t milliseconds) { CurrentTimeSource().SleepMs(milliseconds); }

} // namespace RillwayApi
