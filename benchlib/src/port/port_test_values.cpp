#include "port/port_test_values.h"

#include "records/bench_settings.h"

#include <algorithm>

namespace benchlib {
namespace {

// What a port reads outside a test.
constexpr double kFullRate = 100.0;

} // namespace

uint32_t TestFrameSize() {
    return BenchCurrentSettings != nullptr
               ? static_cast<uint32_t>(std::max<int16_t>(BenchCurrentSettings->FrameSize, 0))
               : 0;
}

double TestMaxRate() {
    return BenchCurrentSettings != nullptr ? BenchCurrentSettings->MaxRate : kFullRate;
}

} // namespace benchlib
