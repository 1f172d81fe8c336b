// The benchmark library's entry points a test run calls, bound by name from the loaded library.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <functional>

namespace benchgui {

struct BenchCalls {
    decltype(&DE1242RaduRezur) runStep = nullptr;
    decltype(&RE1242TestStop) stop = nullptr;
    decltype(&RE1242GetReportFilename) reportFilename = nullptr;
    decltype(&RE1242GetFrameSizeLimitsOfGivenCardModel) frameSizeLimits = nullptr;

    bool complete() const {
        return runStep != nullptr && stop != nullptr && reportFilename != nullptr &&
               frameSizeLimits != nullptr;
    }
};

// Binds the entry points through `symbol` (a name to its address, null when absent).
BenchCalls BindBenchCalls(const std::function<void*(const char*)>& symbol);

} // namespace benchgui
