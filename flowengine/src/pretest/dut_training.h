// The learning phase's training of the device under test.
#pragma once

#include <cstdint>

namespace RillwayApi {

// The training of the device under test in the learning phase: the layer-2 switch trainer, then
// the layer-3 trainer, skipped when the training method is 1. The port set's
// neighbour-discovery-pending flag is cleared first and set when a trainer found a port that
// needs IPv6 neighbour discovery. 1, or -1 when a trainer could not be made.
int32_t RunDutTraining();

} // namespace RillwayApi
