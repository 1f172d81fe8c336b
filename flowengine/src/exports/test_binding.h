// What the exports do with the current test: create it for a set-up record, reset, stop and
// forget it, and read its results.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>

namespace RillwayApi {

// Resets the previous current test, creates the test of the record's type, makes it current,
// resets it and hands it the record. False after an error (no current test then).
bool MakeCurrentTest(FlowSetupRecord& record);
bool HasCurrentTest();
// Resets the current test, if any (FlowClear), and forgets it.
void ResetAndForgetCurrentTest();
// Stops the current test, if any (a caught stop).
void StopCurrentTest();

} // namespace RillwayApi
