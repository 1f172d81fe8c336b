#include "exports/run_phases.h"

#include "api/legacy_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "exports/engine_session.h"
#include "exports/prerun_validation.h"
#include "ports/port_set.h"
#include "pretest/dhcp_manager.h"
#include "pretest/dut_training.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <stdexcept>

namespace RillwayApi {

namespace {

constexpr int32_t kDefaultChassisTimeout = 15000;
constexpr uint32_t kNoGpsDelay = 0xFFFFFFFFu;
// The flag of PortSet::SetDefaultMode that puts the special layer-3 cards into layer-3 mode.
constexpr int32_t kDefaultLayer3Variant = 1;

// A phase body in the phase handler.
template <typename Body> int32_t RunPhase(Body&& body) {
    return RunExportBody(kExportFailed, [&body] {
        body();
        return kExportSucceeded;
    });
}

// Without a set-up there is no test to run: the phase fails without a message.
CTestCore& RequireCurrentTest() {
    CTestCore* test = CurrentTest();
    if (test == nullptr) {
        throw std::logic_error("no current test");
    }
    return *test;
}

} // namespace

void PrepareChassisLinks() {
    const FlowCoreOptions& options = FlowOptions();
    const int32_t timeout = options.QvSetTimeout;
    const uint32_t delay = options.ExternalTimeReferenceDelay;
    uint16_t count = 0;
    if (!StopRequested()) {
        count = static_cast<uint16_t>(QVGetTotalLinks());
    }
    if (count == 0) {
        RaiseFlowError("No Tarnbox connection is found", kSeverityError, kErrorNoChassis, true);
    }
    for (uint16_t index = 0; index < count; ++index) {
        FLOW_CHASSIS_CALL(QVSetCurrentLinkByIndex(index));
        if (timeout != kDefaultChassisTimeout) {
            FLOW_CHASSIS_CALL(QVSetTimeout(timeout));
        }
        if (delay != kNoGpsDelay) {
            FLOW_CHASSIS_CALL(QVSetGPSDelay(static_cast<int32_t>(delay)));
        }
    }
}

void ValidateIfNeeded() {
    if (!Session().validated) {
        BuildTrackingSystem();
    }
}

void SetPortsToDefaultAndLayer3Mode() {
    PortSet& ports = PortSet::Instance();
    ports.SetDefaultMode(kDefaultLayer3Variant);
    ports.SetL3Mode();
}

int32_t RunPortPhase() {
    return RunPhase([] {
        ValidateIfNeeded();
        PortSet& ports = PortSet::Instance();
        PostStatusText("Setting ports to default");
        ports.SetDefaultMode(kDefaultLayer3Variant);
        ports.ClearPorts();
        PostStatusText("Setting ports to L3 mode");
        ports.SetL3Mode();
        ports.SetupPorts();
    });
}

int32_t RunDhcpPhase() {
    return RunPhase([] {
        PostStatusText("Setting up DHCP..");
        ValidateIfNeeded();
        if (CDhcpManager* manager = CDhcpManager::Current()) {
            manager->Run(Session().dhcpOnly);
        }
    });
}

int32_t RunLearningPhase() {
    return RunPhase([] {
        const uint32_t delay = FlowOptions().PreLearningPhaseDelay;
        if (delay != 0) {
            PostStatusText("Preparing to set up learning system");
            WaitWithProgress(delay);
        }
        PostStatusText("Setting up learning system");
        ValidateIfNeeded();
        RunDutTraining();
    });
}

int32_t RunFlowDefinitionPhase() {
    return RunPhase([] {
        ValidateIfNeeded();
        RequireCurrentTest().DefineFlows();
        Session().flowsDefined = true;
    });
}

int32_t RunTestPhase() {
    return RunPhase([] {
        ValidateIfNeeded();
        CTestCore& test = RequireCurrentTest();
        if (!Session().flowsDefined) {
            test.PrepareRun();
            Session().flowsDefined = true;
        }
        test.Run();
    });
}

int32_t RunDhcpReleasePhase() {
    return RunPhase([] {
        PostStatusText("Sending DHCP release message...");
        if (CDhcpManager* manager = CDhcpManager::Current()) {
            manager->Release();
        }
    });
}

} // namespace RillwayApi
