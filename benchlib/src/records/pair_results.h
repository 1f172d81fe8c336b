// The result values that the tests write back into the caller's pair records.
#pragma once

#include "benchkit.h"

#include <cstdint>

namespace benchlib {

// Clears the three result words (12 bytes from offset 428) of both port records of every pair,
// as each classic test object does when it is built.
void BenchClearPairResults(PortPairStruct* pairs, int32_t pairCount);

} // namespace benchlib
