// A classic test object as the entry points hold it in its type's slot while the test runs,
// and the table through which each test type provides its objects. A type without a factory is
// not available and is refused like an unknown type.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace benchlib {

class BenchTestObject {
public:
    virtual ~BenchTestObject() = default;
    // Runs the test to its end (set-up, trials, reports); returns when it ended, was stopped
    // or aborted.
    virtual void Run() = 0;
    // A stop request of the caller or of the status panel.
    virtual void Stop() = 0;
    virtual void Reset() = 0;
};

// What a start hands to the test object it builds.
struct BenchStartArgs {
    PortPairStruct* pairs = nullptr;
    int32_t pairCount = 0;
    TestParamStruct* params = nullptr;
    ProgressCallback progressCallback = nullptr;
    MessageCallback messageCallback = nullptr;
};

// Builds the test object of a type; construction failures are carried in BenchRunStatus.
using BenchTestFactory = std::function<std::unique_ptr<BenchTestObject>(const BenchStartArgs&)>;

inline constexpr int32_t kFirstTestType = BENCH_THROUGHPUT;
inline constexpr int32_t kLastTestType = BENCH_BACK_TO_BACK;

// True for the four classic test types.
inline bool BenchValidTestType(int32_t testType) {
    return testType >= kFirstTestType && testType <= kLastTestType;
}

// Installs (or with an empty factory removes) the factory of a test type 1 to 4.
void BenchRegisterTest(int32_t testType, BenchTestFactory factory);
bool BenchTestAvailable(int32_t testType);

// Builds the test object of an available type into its slot; null when the factory gave none.
BenchTestObject* BenchBuildTest(int32_t testType, const BenchStartArgs& args);

// The test object in the type's slot, null when none.
BenchTestObject* BenchTestInSlot(int32_t testType);

// Marks a run of DE1242RaduRezur and, however it ends, releases every test object and the
// callbacks.
class BenchTestRun {
public:
    BenchTestRun();
    ~BenchTestRun();
    BenchTestRun(const BenchTestRun&) = delete;
    BenchTestRun& operator=(const BenchTestRun&) = delete;
};

// True while DE1242RaduRezur runs a test (from linking to the release of its test objects).
bool BenchTestRunning();

// The status panel's button and close box: the test state -100 and a stop of the test of the
// current type.
void BenchAbortFromStatusPanel();

} // namespace benchlib
