#include "engine/bench_test_object.h"

#include "util/bench_error.h"
#include "util/bench_state.h"

#include <array>

namespace benchlib {
namespace {

constexpr size_t kSlotCount = kLastTestType;

struct TestSlot {
    BenchTestFactory factory;
    std::unique_ptr<BenchTestObject> object;
};

std::array<TestSlot, kSlotCount>& Slots() {
    static std::array<TestSlot, kSlotCount> slots;
    return slots;
}

bool g_running = false;

TestSlot& SlotOf(int32_t testType) { return Slots()[static_cast<size_t>(testType - 1)]; }

} // namespace

void BenchRegisterTest(int32_t testType, BenchTestFactory factory) {
    if (BenchValidTestType(testType)) {
        SlotOf(testType).factory = std::move(factory);
    }
}

bool BenchTestAvailable(int32_t testType) {
    return BenchValidTestType(testType) && static_cast<bool>(SlotOf(testType).factory);
}

BenchTestObject* BenchBuildTest(int32_t testType, const BenchStartArgs& args) {
    TestSlot& slot = SlotOf(testType);
    slot.object = slot.factory(args);
    return slot.object.get();
}

BenchTestObject* BenchTestInSlot(int32_t testType) {
    return BenchValidTestType(testType) ? SlotOf(testType).object.get() : nullptr;
}

BenchTestRun::BenchTestRun() { g_running = true; }

BenchTestRun::~BenchTestRun() {
    for (TestSlot& slot : Slots()) {
        slot.object.reset();
    }
    BenchProgressCallback = nullptr;
    BenchMessageCallback = nullptr;
    g_running = false;
}

bool BenchTestRunning() { return g_running; }

void BenchAbortFromStatusPanel() {
    BenchRunStatus = kAnswerAborted;
    // Nothing a stop throws leaves the panel's handler.
    try {
        if (BenchTestObject* test = BenchTestInSlot(BenchCurrentTestType)) {
            test->Stop();
        }
    } catch (...) {
    }
}

} // namespace benchlib
