#include "flowtests/latency_test.h"

#include "testcore/object_factories.h"

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateLatencyTest() { return std::make_unique<CFlowLatencyTest>(); }
const TestClassRegistration kLatencyTestClass{"CFlowLatencyTest", CreateLatencyTest};

} // namespace

} // namespace RillwayApi
