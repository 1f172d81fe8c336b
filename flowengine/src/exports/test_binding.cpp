#include "exports/test_binding.h"

#include "exports/engine_session.h"

namespace RillwayApi {

bool MakeCurrentTest(FlowSetupRecord& record) {
    (void)record;
    RaiseNotBuilt("test factory");
    return false;
}

bool HasCurrentTest() { return false; }

void ResetAndForgetCurrentTest() {}

void StopCurrentTest() {}

namespace {
const bool g_stopHookInstalled = [] {
    SetStopCurrentTestHook(StopCurrentTest);
    return true;
}();
} // namespace

} // namespace RillwayApi
