// The time the flow engine spends inside the chassis library. The engine reaches the library only
// through the library's exported C functions, bound by the dynamic linker; the benchmark program
// defines each one the engine imports (chassis_call_timer.cpp), so that the engine's calls land
// there first, and each definition times the library's own function around the call. Only calls
// of the measured thread while measuring count, and a library function that calls another
// export is timed once, as the outermost call. A library function missing from the list would
// count as engine time, so an incomplete list can only make the engine look slower.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace tbx_bench {

class ChassisCallTimer {
public:
    static ChassisCallTimer& Instance();

    // Zeroes the totals and measures the calls of the calling thread from now on.
    void Start();
    void Stop();
    std::chrono::nanoseconds Inside() const { return inside_; }
    uint64_t Calls() const { return calls_; }

    template <typename Call> int32_t Time(Call&& call) {
        if (!measuring_ || depth_ != 0 || std::this_thread::get_id() != thread_) {
            return call();
        }
        ++depth_;
        const auto start = std::chrono::steady_clock::now();
        const int32_t result = call();
        inside_ += std::chrono::steady_clock::now() - start;
        ++calls_;
        --depth_;
        return result;
    }

private:
    bool measuring_ = false;
    std::thread::id thread_;
    std::chrono::nanoseconds inside_{0};
    uint64_t calls_ = 0;
    static thread_local int depth_;
};

} // namespace tbx_bench
