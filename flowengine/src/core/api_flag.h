// The API-ready flag: one process-wide byte that serialises the exports and carries the stop
// request of a running call. 1 while no export is inside; an export that takes it sets 0 and puts
// 1 back when it leaves. Writing 1 while an export is inside asks that call to stop.
#pragma once

#include <atomic>
#include <cstdint>

namespace RillwayApi {

inline constexpr uint8_t kApiIdle = 1;
inline constexpr uint8_t kApiBusy = 0;

std::atomic<uint8_t>& ApiReadyFlag();

// True when the flag shows 1: no export inside, or a stop request of the running one.
bool StopRequested();
// Sets the flag to 1 (the stop request of a running call).
void RequestStop();
// The stop check of every stop-aware loop: throws CStopByUser when a stop is requested.
void ThrowIfStopRequested();

// The ARP stop request: set by FlowStopTest and FlowStopArpTest (from another thread), cleared by
// FlowClear and after the ports' pending requests were stopped.
std::atomic<uint8_t>& ArpStopFlag();

// Takes the flag for an export: 1 -> 0 in one step. Owns() is false when another call is
// inside; the flag is then left as it was. The destructor puts 1 back when it took the flag.
class ApiGuard {
public:
    ApiGuard();
    ~ApiGuard();
    ApiGuard(const ApiGuard&) = delete;
    ApiGuard& operator=(const ApiGuard&) = delete;

    bool Owns() const { return owns_; }

private:
    bool owns_ = false;
};

} // namespace RillwayApi
