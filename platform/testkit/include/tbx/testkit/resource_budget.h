// Time and memory spent by one task, for tests that hold a reader of outside input to
// a budget. Memory is the growth of the process's peak resident set, which the kernel resets on
// request; under the address sanitizer the quarantine of freed blocks and the shadow memory
// swell that figure, so there the memory budget is not judged (the time budget still is, scaled).
#pragma once

#include "tbx/testkit/sanitizers.h"

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>

namespace tbx::testkit {

#if TBX_ADDRESS_SANITIZER || TBX_THREAD_SANITIZER
inline constexpr bool kMemoryMeasured = false;
// Instrumented code built without optimisation runs this many times slower at most.
inline constexpr int kSlowdown = 20;
#else
inline constexpr bool kMemoryMeasured = true;
inline constexpr int kSlowdown = 4; // the tests' own code is built without optimisation
#endif

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// The process's peak resident set ("VmHWM"), in bytes; 0 when it cannot be read.
inline std::size_t peakResident() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            std::size_t kib = 0;
            status >> kib;
            return kib * kKiB;
        }
    }
    return 0;
}

// Sets the peak back to the current resident set.
inline void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Spent {
    std::chrono::milliseconds time{};
    std::size_t memory = 0; // growth of the peak resident set, bytes
};

template <typename Work> Spent measure(Work&& work) {
    resetPeakResident();
    const std::size_t before = peakResident();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    const std::size_t after = peakResident();
    return {std::chrono::duration_cast<std::chrono::milliseconds>(stop - start),
            after > before ? after - before : 0};
}

// A budget tells a reader whose work grows with its input from one whose work grows faster (the
// faults these budgets hold took minutes); it is no speed measurement, which the benchmarks make.
// The tests share small machines with other work (two cores, a build beside them), so a budget
// holds this many times what the work takes on an idle machine.
inline constexpr int kLoadAllowance = 10;

// The budget of work that takes `fast` in an optimised build on an idle machine.
inline std::chrono::milliseconds timeBudget(std::chrono::milliseconds fast) {
    return fast * kSlowdown * kLoadAllowance;
}

} // namespace tbx::testkit
