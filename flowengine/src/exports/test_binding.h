// The current test as the exports handle it: created for a set-up record, and stopped when a
// stop is caught.
#pragma once

#include "flowengine/flow_records.h"

namespace RillwayApi {

// Resets the previous current test, creates the test of the record's type, makes it current,
// resets it and hands it the record. False after an error (no current test then).
bool MakeCurrentTest(FlowSetupRecord& record);
// Stops the current test, if any (a caught stop).
void StopCurrentTest();

} // namespace RillwayApi
