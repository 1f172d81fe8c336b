// The values of the running test's settings that the port objects read.
#pragma once

#include <cstdint>

namespace benchlib {

// The test's frame size in bytes.
uint32_t TestFrameSize();
// The test's maximum rate in percent.
double TestMaxRate();

} // namespace benchlib
