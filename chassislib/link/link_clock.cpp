#include "link/link_clock.h"

#include <poll.h>

#include <atomic>
#include <chrono>

namespace qvtbx {
namespace {

class SteadyLinkClock final : public LinkClock {
public:
    int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        return poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds) > 0;
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        condition.wait_for(lock, std::chrono::milliseconds(milliseconds));
    }
};

SteadyLinkClock g_steady_clock;
std::atomic<LinkClock*> g_clock{nullptr};

} // namespace

LinkClock& GetLinkClock() {
    LinkClock* clock = g_clock.load();
    return clock != nullptr ? *clock : g_steady_clock;
}

bool IsSteadyLinkClock() { return g_clock.load() == nullptr; }

void SetLinkClock(LinkClock* clock) { g_clock.store(clock); }

} // namespace qvtbx
