// The classic test entry points: start, stop, reset, the report and its file name.
#include "engine/bench_test_object.h"
#include "entry/export_guard.h"
#include "records/bench_settings.h"
#include "report/report_paths.h"
#include "util/bench_state.h"
#include "util/chassis_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace benchlib {
namespace {

constexpr int32_t kBadTestType = -101;
constexpr int32_t kOutOfRange = -5;
constexpr int32_t kBusy = -19;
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

bool ValidType(int32_t testType) { return testType >= kFirstTestType && testType <= kLastTestType; }

TestSlot& SlotOf(int32_t testType) { return Slots()[static_cast<size_t>(testType - 1)]; }

// The per-trial stores and the pair tables hold 60 trials and 320 pairs (a negative count would
// size them beyond any memory).
bool WithinTables(const PortPairStruct* pairs, int32_t pairCount, const TestParamStruct* params) {
    if (params == nullptr || pairCount < 0 || pairCount > kMaxPairs ||
        (pairCount > 0 && pairs == nullptr)) {
        return false;
    }
    return params->NumberofTrials <= kMaxTrials;
}

// Marks the run and, however it ends, releases every test object and the callbacks.
class RunScope {
public:
    RunScope() { g_running = true; }
    ~RunScope() {
        for (TestSlot& slot : Slots()) {
            slot.object.reset();
        }
        BenchProgressCallback = nullptr;
        BenchMessageCallback = nullptr;
        g_running = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

int32_t RunTest(int32_t testType, const BenchStartArgs& args) {
    BenchCurrentTestType = testType;
    BenchRunStatus = 0;
    BenchStopRequested = 0;
    if (!ValidType(testType) || !SlotOf(testType).factory) {
        return BenchRunStatus = kBadTestType;
    }
    if (!WithinTables(args.pairs, args.pairCount, args.params)) {
        return BenchRunStatus = kOutOfRange;
    }
    RunScope run;
    BenchProgressCallback = args.progressCallback;
    BenchMessageCallback = args.messageCallback;
    BenchRunStatus = BenchLinkChassis(args.params->LinkNumber);
    if (BenchRunStatus < 0) {
        return BenchRunStatus;
    }
    BenchRunStatus = BenchCheckPortPairs(args.pairs, args.pairCount);
    if (BenchRunStatus < 0) {
        return BenchRunStatus;
    }
    TestSlot& slot = SlotOf(testType);
    slot.object = slot.factory(args);
    if (BenchRunStatus >= 0 && slot.object != nullptr) {
        slot.object->Run();
    }
    return BenchRunStatus;
}

} // namespace

void BenchRegisterTest(int32_t testType, BenchTestFactory factory) {
    if (ValidType(testType)) {
        SlotOf(testType).factory = std::move(factory);
    }
}

bool BenchTestAvailable(int32_t testType) {
    return ValidType(testType) && static_cast<bool>(SlotOf(testType).factory);
}

BenchTestObject* BenchTestInSlot(int32_t testType) {
    return ValidType(testType) ? SlotOf(testType).object.get() : nullptr;
}

bool BenchTestRunning() { return g_running; }

} // namespace benchlib

using namespace benchlib;

extern "C" int32_t DE1242RaduRezur(int32_t testType, PortPairStruct* pairs, int32_t pairCount,
                                   TestParamStruct* params, ProgressCallback progressCallback,
                                   MessageCallback messageCallback) {
    // A start from a window message of a running test leaves that test untouched.
    if (BenchTestRunning()) {
        return kBusy;
    }
    try {
        return RunTest(testType, {pairs, pairCount, params, progressCallback, messageCallback});
    } catch (const std::bad_alloc&) {
        return BenchRunStatus = kOutOfMemory;
    } catch (...) {
        return BenchRunStatus = kUnspecifiedError;
    }
}

extern "C" int32_t DE1242RaduRezurVB(int32_t testType, PortPairStruct* pairs, int32_t pairCount,
                                     TestParamStruct* params) {
    return DE1242RaduRezur(testType, pairs, pairCount, params, nullptr, nullptr);
}

extern "C" int32_t RE1242TestStop(int32_t testType) {
    return GuardExport([&] {
        BenchCurrentTestType = testType;
        if (!ValidType(testType)) {
            return kBadTestType;
        }
        if (BenchTestObject* test = BenchTestInSlot(testType)) {
            test->Stop();
        }
        return 0;
    });
}

extern "C" int32_t RE1242TestReset(int32_t testType) {
    return GuardExport([&] {
        BenchCurrentTestType = testType;
        if (!ValidType(testType)) {
            return kBadTestType;
        }
        if (BenchTestObject* test = BenchTestInSlot(testType)) {
            test->Reset();
        }
        return 0;
    });
}

extern "C" int32_t RE1242TestReport(int32_t testType, char* buffer) {
    return GuardExport([&] {
        BenchCurrentTestType = testType;
        if (BenchRunStatus >= 0) {
            BenchCopyReportText(buffer, BenchReportFileName());
        }
        return 0;
    });
}

extern "C" int32_t RE1242TestReportBounded(int32_t testType, char* buffer, int32_t size) {
    return GuardExport([&] {
        BenchCurrentTestType = testType;
        if (BenchRunStatus < 0) {
            return 0;
        }
        const std::string text = BenchReportText(BenchReportFileName());
        if (buffer != nullptr && size > 0) {
            const size_t kept = std::min(text.size(), static_cast<size_t>(size) - 1);
            std::memcpy(buffer, text.data(), kept);
            buffer[kept] = '\0';
        }
        return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    });
}

extern "C" int32_t RE1242GetReportFilename(char* buffer) {
    return GuardExport([&] {
        if (buffer != nullptr) {
            const std::string& name = BenchReportFileName();
            std::memcpy(buffer, name.c_str(), std::min(name.size(), kPathMax) + 1);
            buffer[std::min(name.size(), kPathMax)] = '\0';
        }
        return 0;
    });
}
