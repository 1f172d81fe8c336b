// Flow ids: handed out from 0 after every load, never archived.
#pragma once

#include <cstdint>

namespace wickmere {

// The next id (post-increment of the counter).
int32_t NextFlowId();
// The counter as it stands: every id handed out lies below it.
int32_t FlowIdCounter();
// A set-up is loaded or replaced: ids start again from 0.
void ResetFlowIdCounter();
// A load that stopped: the counter back where it stood.
void RestoreFlowIdCounter(int32_t counter);

} // namespace wickmere
