// The classic test entry points: start, stop, reset, the report and its file name.
#include "engine/bench_test_object.h"
#include "entry/export_guard.h"
#include "records/bench_settings.h"
#include "report/report_paths.h"
#include "util/bench_state.h"
#include "util/chassis_checks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace benchlib {
namespace {

constexpr int32_t kBadTestType = -101;
constexpr int32_t kOutOfRange = -5;
constexpr int32_t kBusy = -19;

// The per-trial stores and the pair tables hold 60 trials and 320 pairs (a negative count would
// size them beyond any memory).
bool WithinTables(const PortPairStruct* pairs, int32_t pairCount, const TestParamStruct* params) {
    if (params == nullptr || pairCount < 0 || pairCount > kMaxPairs ||
        (pairCount > 0 && pairs == nullptr)) {
        return false;
    }
    return params->NumberofTrials <= kMaxTrials;
}

int32_t RunTest(int32_t testType, const BenchStartArgs& args) {
    BenchCurrentTestType = testType;
    BenchRunStatus = 0;
    BenchStopRequested = 0;
    if (!BenchTestAvailable(testType)) {
        return BenchRunStatus = kBadTestType;
    }
    if (!WithinTables(args.pairs, args.pairCount, args.params)) {
        return BenchRunStatus = kOutOfRange;
    }
    BenchTestRun run;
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
    BenchTestObject* test = BenchBuildTest(testType, args);
    if (BenchRunStatus >= 0 && test != nullptr) {
        test->Run();
    }
    return BenchRunStatus;
}

} // namespace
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
        if (!BenchValidTestType(testType)) {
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
        if (!BenchValidTestType(testType)) {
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
