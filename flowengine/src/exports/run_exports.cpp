// The run exports, the result post of an iteration and the two stop requests.
#include "exports/engine_session.h"
#include "exports/run_phases.h"
#include "flowengine/flow_exports.h"
#include "model/learning_parameters.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <string>

using namespace RillwayApi;

namespace {

// A stepped export: link preparation and one phase in the same handler.
template <typename Phase> int32_t RunSteppedPhase(Phase&& phase) {
    return GuardedExport(kExportFailed, [&phase] {
        PrepareChassisLinks();
        return phase();
    });
}

// The whole run; each phase that fails ends it with -1.
int32_t RunWholeTest() {
    ClearErrorCount();
    PrepareChassisLinks();
    if (RunPortPhase() == kExportFailed) {
        return kExportFailed;
    }
    PostStatusMessage(kStatusRunStart, "");
    EngineSession& session = Session();
    if (session.dhcpPhase) {
        session.dhcpOnly = false;
        if (RunDhcpPhase() == kExportFailed) {
            return kExportFailed;
        }
    }
    if (RunLearningPhase() == kExportFailed || RunFlowDefinitionPhase() == kExportFailed) {
        return kExportFailed;
    }
    PostStatusMessage(kStatusSetupDone, "");
    if (RunTestPhase() == kExportFailed) {
        return kExportFailed;
    }
    if (ErrorCount() != 0) {
        PostStatusMessage(kStatusCompleteWithErrors, "");
    }
    if (session.dhcpPhase && RunDhcpReleasePhase() == kExportFailed) {
        return kExportFailed;
    }
    return kExportSucceeded;
}

// The rerun's preparation: validation, the ports re-arm their streams, the test's re-run mark.
void PrepareRerun() {
    ValidateIfNeeded();
    PortSet::Instance().RefreshFlows();
    if (CTestCore* test = CurrentTest()) {
        test->SetStepwise(true);
    }
}

} // namespace

extern "C" int32_t FlowRunTest(void) { return GuardedExport(kExportFailed, RunWholeTest); }

extern "C" int32_t FlowSetupPort(void) { return RunSteppedPhase(RunPortPhase); }

// The learning phase runs whatever the training method; a method of 1 refuses its result.
extern "C" int32_t FlowLearnTest(void) {
    return RunSteppedPhase([] {
        const int32_t result = RunLearningPhase();
        return EngineLearningParameters().TrainingMethod == kRefusedTrainingMethod ? kExportFailed
                                                                                   : result;
    });
}

extern "C" int32_t FlowSetupFlow(void) { return RunSteppedPhase(RunFlowDefinitionPhase); }

extern "C" int32_t FlowRerunTest(void) {
    return GuardedExport(kExportFailed, [] {
        PrepareRerun();
        PrepareChassisLinks();
        return RunTestPhase();
    });
}

extern "C" int32_t FlowDhcpTest(void) {
    Session().dhcpOnly = true;
    return RunSteppedPhase(RunDhcpPhase);
}

extern "C" int32_t FlowDhcpRelease(void) { return RunSteppedPhase(RunDhcpReleasePhase); }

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
