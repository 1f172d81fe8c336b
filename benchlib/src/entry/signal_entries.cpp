// The ATM test entry points: the call set-up test starts with their stop, reset, report and
// report-name exports, and the virtual-connection exports.
#include "engine/bench_test_object.h"
#include "entry/export_guard.h"
#include "records/bench_settings.h"
#include "report/report_paths.h"
#include "signal/sig_call_tests.h"
#include "signal/sig_status_panel.h"
#include "signal/vc_insvc.h"
#include "signal/vc_pvc_load.h"
#include "util/bench_error.h"
#include "util/bench_state.h"
#include "util/chassis_checks.h"

#include "api/qvtbxw32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace benchlib {
namespace {

constexpr int32_t kBadTestType = -101;
constexpr int32_t kNullArgument = -5;
constexpr int32_t kBusy = -19;
constexpr int32_t kLinkUp = 0;
constexpr int32_t kFirstCallTest = SIG_CALL_SETUP_CAPACITY;
constexpr int32_t kLastCallTest = SIG_PEAK_CALL_SETUP_RATE;
constexpr int32_t kLastStartCode = 4;

// The object of each call set-up test: it lives until the next signalling start.
std::array<std::unique_ptr<BenchSignalTestEngine>, kLastCallTest>& Objects() {
    static std::array<std::unique_ptr<BenchSignalTestEngine>, kLastCallTest> objects;
    return objects;
}

bool g_signalRunning = false;
int32_t g_pending = 0;

// The code arrives in a 32-bit argument of which the low 16 bits count.
int32_t CodeOf(int32_t testType) { return static_cast<int16_t>(testType); }

bool CallTest(int32_t code) { return code >= kFirstCallTest && code <= kLastCallTest; }

// A link for the start: the one up, or one made now (released by the scope).
class StartLink {
public:
    explicit StartLink(uint16_t linkIndex) {
        const int32_t status = QVGetLinkStatus();
        if (status > kLinkUp) {
            value_ = status;
            return;
        }
        value_ = BenchLinkChassis(linkIndex != 0 ? linkIndex : 1);
        made_ = value_ >= 1;
    }
    ~StartLink() {
        if (made_) {
            QVUnLink();
        }
    }
    StartLink(const StartLink&) = delete;
    StartLink& operator=(const StartLink&) = delete;
    int32_t Value() const { return value_; }
    bool Up() const { return value_ >= 1; }

private:
    int32_t value_ = 0;
    bool made_ = false;
};

class RunningScope {
public:
    RunningScope() { g_signalRunning = true; }
    ~RunningScope() { g_signalRunning = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

void TakeCallbacks(const SigCallbacks& callbacks, const SigTestParams& params) {
    BenchSetErrorsSuppressed(false);
    BenchMessageCallback = callbacks.Message;
    BenchSetShowErrors(params.uiMessageBoxes != 0);
}

template <typename Build>
int32_t RunCallTest(int32_t code, int16_t& resultWord, const SigCallbacks& callbacks,
                    const SigTestParams& params, Build build) {
    TakeCallbacks(callbacks, params);
    for (auto& object : Objects()) {
        object.reset();
    }
    RunningScope running;
    StartLink link(params.uiLinkIndex);
    if (!link.Up()) {
        return link.Value();
    }
    g_pending = link.Value();
    resultWord = 0;
    std::unique_ptr<BenchSignalTestEngine> test = build(code);
    if (test == nullptr) {
        return kBadTestType;
    }
    BenchSignalTestEngine& object = *test;
    Objects()[static_cast<size_t>(code - 1)] = std::move(test);
    if (resultWord < 0 || !object.Built()) {
        g_pending = resultWord;
    } else {
        object.Run();
    }
    if (resultWord < 0) {
        g_pending = resultWord;
    }
    return g_pending;
}

// Runs `body` unless another test runs: a start from the messages of a running test leaves
// that test untouched.
template <typename Body> int32_t Start(int32_t testType, Body body) {
    if (BenchTestRunning() || g_signalRunning) {
        return kBusy;
    }
    const int32_t code = CodeOf(testType);
    BenchCurrentTestType = code;
    BenchRunStatus = 0;
    return GuardExport([&] { return body(code); });
}

int32_t Control(int32_t testType, void (BenchSignalTestEngine::*action)()) {
    return GuardExport([&] {
        const int32_t code = CodeOf(testType);
        BenchCurrentTestType = code;
        if (!CallTest(code)) {
            return kBadTestType;
        }
        if (BenchSignalTestEngine* object = Objects()[static_cast<size_t>(code - 1)].get()) {
            (object->*action)();
        }
        return 0;
    });
}

// The virtual-connection test running, while its start runs.
BenchSignalTestEngine* g_vcTest = nullptr;
int32_t g_vcCode = 0;

int32_t ControlVc(int32_t testType, void (BenchSignalTestEngine::*action)()) {
    return GuardExport([&] {
        const int32_t code = CodeOf(testType);
        BenchCurrentTestType = code;
        if (code != SIG_PVC_LOAD && code != SIG_INCOMING_SVC) {
            return kBadTestType;
        }
        if (g_vcTest != nullptr && code == g_vcCode) {
            (g_vcTest->*action)();
        }
        return 0;
    });
}

std::unique_ptr<BenchSignalTestEngine> BuildVcTest(int32_t code, const SigCallbacks& callbacks,
                                                   SigTestConfig& config,
                                                   const VcTestParams& params) {
    g_vcCode = code;
    switch (code) {
    case SIG_PVC_LOAD:
        return std::make_unique<BenchPvcLoadTest>(callbacks, config, params);
    case SIG_INCOMING_SVC:
        return std::make_unique<BenchInSvcTest>(callbacks, config, params);
    default:
        return nullptr;
    }
}

int32_t Report(int32_t testType, char* buffer) {
    if (buffer == nullptr) {
        return kNullArgument;
    }
    BenchCurrentTestType = CodeOf(testType);
    return GuardExport([&] {
        BenchCopyReportText(buffer, BenchReportFileName());
        return 0;
    });
}

int32_t ReportBounded(int32_t testType, char* buffer, int32_t size) {
    if (buffer == nullptr) {
        return kNullArgument;
    }
    BenchCurrentTestType = CodeOf(testType);
    return GuardExport([&] {
        const std::string text = BenchReportText(BenchReportFileName());
        if (size <= 0) {
            return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
        }
        const size_t kept = std::min(text.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, text.data(), kept);
        buffer[kept] = '\0';
        return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    });
}

int32_t ReportFilename(char* buffer) {
    if (buffer == nullptr) {
        return kNullArgument;
    }
    const std::string& name = BenchReportFileName();
    const size_t kept = std::min(name.size(), kPathMax);
    std::memcpy(buffer, name.data(), kept);
    buffer[kept] = '\0';
    return 0;
}

} // namespace

void SigSetPendingResult(int32_t result) { g_pending = result; }

} // namespace benchlib

using namespace benchlib;

extern "C" int32_t BKATMTestStart(int32_t testType, SigCallbacks* callbacks, SigTestConfig* config,
                                  SigTestParams* params) {
    return Start(testType, [&](int32_t code) -> int32_t {
        if (code < kFirstCallTest || code > kLastStartCode) {
            return kBadTestType;
        }
        if (callbacks == nullptr || config == nullptr || params == nullptr) {
            return kNullArgument;
        }
        return RunCallTest(code, config->iResult, *callbacks, *params,
                           [&](int32_t c) -> std::unique_ptr<BenchSignalTestEngine> {
                               switch (c) {
                               case SIG_CALL_SETUP_CAPACITY:
                                   return std::make_unique<BenchCallSetupCapacityTest>(
                                       *callbacks, *config, *params);
                               case SIG_BACK_TO_BACK_CALL_SETUPS:
                                   return std::make_unique<BenchBackToBackCallSetupsTest>(
                                       *callbacks, *config, *params);
                               case SIG_PEAK_CALL_SETUP_RATE:
                                   return std::make_unique<BenchPeakCallSetupRateTest>(
                                       *callbacks, *config, *params);
                               default:
                                   return nullptr;
                               }
                           });
    });
}

extern "C" int32_t BKATMTestStartEx(int32_t testType, SigCallbacks* callbacks,
                                    SigTestConfigEx* config, SigPortEntry* portEntries,
                                    ATMCallSetupParamsEx* callParamsEx, SigTestParams* params) {
    return Start(testType, [&](int32_t code) -> int32_t {
        if (code < kFirstCallTest || code > kLastStartCode) {
            return kBadTestType;
        }
        if (callbacks == nullptr || config == nullptr || params == nullptr ||
            portEntries == nullptr || callParamsEx == nullptr) {
            return kNullArgument;
        }
        return RunCallTest(code, config->iResult, *callbacks, *params,
                           [&](int32_t c) -> std::unique_ptr<BenchSignalTestEngine> {
                               switch (c) {
                               case SIG_CALL_SETUP_CAPACITY:
                                   return std::make_unique<BenchCallSetupCapacityTest>(
                                       *callbacks, *config, portEntries, callParamsEx, *params);
                               case SIG_PEAK_CALL_SETUP_RATE:
                                   return std::make_unique<BenchPeakCallSetupRateTest>(
                                       *callbacks, *config, portEntries, callParamsEx, *params);
                               default:
                                   return nullptr;
                               }
                           });
    });
}

extern "C" int32_t BKATMTestStartVB(int32_t testType, SigCallbacks* callbacks,
                                    SigTestConfig* config, SigTestParams* params) {
    return BKATMTestStart(testType, callbacks, config, params);
}

extern "C" int32_t BKATMTestReset(int32_t testType) {
    return Control(testType, &BenchSignalTestEngine::Reset);
}

extern "C" int32_t BKATMTestStop(int32_t testType) {
    return Control(testType, &BenchSignalTestEngine::Stop);
}

extern "C" int32_t BKATMVCTestStart(int32_t testType, SigCallbacks* callbacks,
                                    SigTestConfig* config, VcTestParams* params) {
    return Start(testType, [&](int32_t code) -> int32_t {
        if (callbacks == nullptr || config == nullptr || params == nullptr) {
            return kNullArgument;
        }
        BenchSetErrorsSuppressed(false);
        BenchMessageCallback = callbacks->Message;
        BenchSetShowErrors(params->uiMessageBoxes != 0);
        RunningScope running;
        StartLink link(params->uiLinkIndex);
        if (!link.Up()) {
            return link.Value();
        }
        int32_t pending = link.Value();
        config->iResult = 0;
        std::unique_ptr<BenchSignalTestEngine> test =
            BuildVcTest(code, *callbacks, *config, *params);
        if (test == nullptr) {
            return kBadTestType;
        }
        g_vcTest = test.get();
        if (config->iResult < 0 || !test->Built()) {
            pending = config->iResult;
        } else {
            test->Run();
        }
        // The object is gone before the start returns; the run's outcome is the record's
        // result word.
        g_vcTest = nullptr;
        return pending;
    });
}

extern "C" int32_t BKATMVCTestStartVB(int32_t testType, SigCallbacks* callbacks,
                                      SigTestConfig* config, VcTestParams* params) {
    return BKATMVCTestStart(testType, callbacks, config, params);
}

extern "C" int32_t BKATMVCTestReset(int32_t testType) {
    return ControlVc(testType, &BenchSignalTestEngine::Reset);
}
extern "C" int32_t BKATMVCTestStop(int32_t testType) {
    return ControlVc(testType, &BenchSignalTestEngine::Stop);
}

extern "C" int32_t BKATMTestReport(int32_t testType, char* buffer) {
    return Report(testType, buffer);
}
extern "C" int32_t BKATMVCTestReport(int32_t testType, char* buffer) {
    return Report(testType, buffer);
}
extern "C" int32_t BKATMTestReportBounded(int32_t testType, char* buffer, int32_t size) {
    return ReportBounded(testType, buffer, size);
}
extern "C" int32_t BKATMVCTestReportBounded(int32_t testType, char* buffer, int32_t size) {
    return ReportBounded(testType, buffer, size);
}
extern "C" int32_t BKATMGetReportFilename(char* buffer) { return ReportFilename(buffer); }
extern "C" int32_t BKATMVCGetReportFilename(char* buffer) { return ReportFilename(buffer); }
