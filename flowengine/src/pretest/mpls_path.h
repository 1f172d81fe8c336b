// The label-switched paths that the caller adds before a run.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>

namespace RillwayApi {

// Creates a path from the record and adds it to the registry; non-zero on success (a record whose
// ingress name is empty or whose hop count is outside 0 to 40 raises -501 and answers 0).
int32_t AddMplsLsp(const FlowLspRecord* record);

} // namespace RillwayApi
