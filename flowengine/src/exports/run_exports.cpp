// The run exports, the result post of an iteration and the two stop requests.
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "model/flow_registry.h"
#include "model/learning_parameters.h"
#include "model/test_core.h"

#include <string>

using namespace RillwayApi;

namespace {

// A run phase whose code has not landed yet.
int32_t PhaseNotBuilt(const char* phase) {
    return GuardedExport(kExportFailed, [phase] {
        RaiseNotBuilt(phase);
        return kExportFailed;
    });
}

} // namespace

extern "C" int32_t FlowRunTest(void) {
    return GuardedExport(kExportFailed, [] {
        Session().dhcpOnly = false;
        ClearErrorCount();
        RaiseNotBuilt("run sequence");
        return kExportFailed;
    });
}

extern "C" int32_t FlowSetupPort(void) { return PhaseNotBuilt("port phase"); }

// The learning phase runs whatever the training method; a method of 1 refuses its result.
extern "C" int32_t FlowLearnTest(void) {
    return GuardedExport(kExportFailed, [] {
        RaiseNotBuilt("learning phase");
        constexpr int32_t kPhaseResult = kExportFailed; // until the learning phase is built
        return EngineLearningParameters().TrainingMethod == kRefusedTrainingMethod ? kExportFailed
                                                                                   : kPhaseResult;
    });
}

extern "C" int32_t FlowSetupFlow(void) { return PhaseNotBuilt("flow definition phase"); }

extern "C" int32_t FlowRerunTest(void) { return PhaseNotBuilt("test phase"); }

extern "C" int32_t FlowDhcpTest(void) {
    return GuardedExport(kExportFailed, [] {
        Session().dhcpOnly = true;
        RaiseNotBuilt("DHCP phase");
        return kExportFailed;
    });
}

extern "C" int32_t FlowDhcpRelease(void) { return PhaseNotBuilt("DHCP release phase"); }

extern "C" int32_t FlowCollectResult(void) {
    if (CurrentTest() == nullptr || ApiReadyFlag().load() == kApiBusy) {
        return kExportFailed;
    }
    return GuardedExport(kExportFailed, [] {
        CTestCore* test = CurrentTest();
        test->FormatReport();
        const uint32_t iteration = test->GetIteration() + 1;
        FlowStatusRecord& status = StatusRecord();
        status.number1 = static_cast<int32_t>(test->StepCount());
        status.number2 = static_cast<int32_t>(iteration);
        PostStatusMessage(kStatusIteration, "Iteration = " + std::to_string(iteration));
        return kExportSucceeded;
    });
}

extern "C" int32_t FlowSetupTest(void) { return kExportFailed; }

extern "C" int32_t FlowStopTest(void) {
    uint8_t busy = kApiBusy;
    if (!ApiReadyFlag().compare_exchange_strong(busy, kApiIdle)) {
        return kExportFailed;
    }
    ArpStopFlag().store(1);
    return kExportSucceeded;
}

extern "C" int32_t FlowStopArpTest(void) {
    return ArpStopFlag().exchange(1) == 0 ? kExportSucceeded : kExportFailed;
}
