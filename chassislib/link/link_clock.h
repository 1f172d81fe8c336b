// The clock behind every wait of a link: reply time-outs, idle waits and the keep-alive
// interval. The library runs on the steady clock; tests install a clock they advance by hand.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qvtbx {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds since an arbitrary start.
    virtual int64_t NowMs() = 0;
    // Waits until the descriptor has input (readable) or can take output (writable), for at most
    // milliseconds on this clock. True when the descriptor is ready.
    virtual bool WaitReady(int fd, bool writable, int32_t milliseconds) = 0;
    // Waits on the condition for at most milliseconds on this clock; the caller rechecks its
    // own state and the time afterwards.
    virtual void WaitCondition(std::condition_variable& condition,
                               std::unique_lock<std::mutex>& lock, int32_t milliseconds) = 0;
};

// The clock in use (the steady clock unless a test installed another).
LinkClock& GetLinkClock();
// True while no test clock is installed: waits then run on the steady clock, and a transport
// may leave a wait to the kernel (a receive bounded by its time-out).
bool IsSteadyLinkClock();
// Installs a clock for every link; null returns to the steady clock. The clock must outlive
// every link that uses it.
void SetLinkClock(LinkClock* clock);

// Milliseconds that have passed on the link clock since start.
inline int64_t ElapsedMs(int64_t start) { return GetLinkClock().NowMs() - start; }

} // namespace qvtbx
