#include "core/flow_ids.h"

namespace wickmere {

namespace {
int32_t g_flowIdCounter = 0; // the user-interface thread's, like the set-up
} // namespace

int32_t NextFlowId() { return g_flowIdCounter++; }
int32_t FlowIdCounter() { return g_flowIdCounter; }
void ResetFlowIdCounter() { g_flowIdCounter = 0; }
void RestoreFlowIdCounter(int32_t counter) { g_flowIdCounter = counter; }

} // namespace wickmere
