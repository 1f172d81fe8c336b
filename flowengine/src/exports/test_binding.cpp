#include "exports/test_binding.h"

#include "exports/engine_session.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

namespace RillwayApi {

bool MakeCurrentTest(FlowSetupRecord& record) {
    if (CTestCore* previous = CurrentTest()) {
        previous->Reset();
    }
    CTestCore* test = CreateTestByType(record.TestType);
    if (test == nullptr) {
        SetCurrentTest(nullptr);
        return false;
    }
    SetCurrentTest(test);
    test->Reset();
    test->Setup(&record);
    return true;
}

void StopCurrentTest() {
    if (CTestCore* test = CurrentTest()) {
        test->Stop();
    }
}

namespace {
const bool g_stopHookInstalled = [] {
    SetStopCurrentTestHook(StopCurrentTest);
    return true;
}();
} // namespace

} // namespace RillwayApi
