// The BGP exports: route advertisement through the route proxy and the session registry's
// entries, which bind nothing.
#include "bgp/bgp_proxy.h"
#include "exports/engine_session.h"
#include "exports/run_phases.h"
#include "flowengine/flow_exports.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

using namespace RillwayApi;

namespace {

// Guard, then the session registry's entry binding.
int32_t SessionRegistryEntry() {
    return GuardedExport(kExportFailed, [] {
        CBgpManager::BindEntries();
        return kExportSucceeded;
    });
}

int32_t AdvertiseRoute() {
    if (!Session().setupAdded) {
        return kExportFailed;
    }
    if (!Session().validated) {
        ValidateIfNeeded();
        SetPortsToDefaultAndLayer3Mode();
    }
    CTestCore* test = CurrentTest();
    CBgpProxy* proxy = test != nullptr ? test->BgpController() : nullptr;
    if (proxy == nullptr) {
        return kExportFailed;
    }
    // Started here, not by a run: FlowClear leaves it running.
    test->SetBgpStarted(false);
    proxy->Start();
    return kExportSucceeded;
}

} // namespace

extern "C" int32_t FlowAdvertiseRoute(void) { return GuardedExport(kExportFailed, AdvertiseRoute); }

extern "C" int32_t FlowRemoveRoute(void) {
    return GuardedExport(kExportFailed, [] {
        if (CBgpProxy* proxy = Session().bgpProxy) {
            proxy->Stop();
        }
        return kExportSucceeded;
    });
}

extern "C" int32_t FlowAdvertiseAllRoute(void) { return SessionRegistryEntry(); }
extern "C" int32_t FlowRemoveAllRoute(void) { return SessionRegistryEntry(); }
extern "C" int32_t FlowOpenAllBgpSession(void) { return SessionRegistryEntry(); }
extern "C" int32_t FlowCloseAllBgpSession(void) { return SessionRegistryEntry(); }
extern "C" int32_t FlowAdvertiseSessionRoute(const char*) { return SessionRegistryEntry(); }
extern "C" int32_t FlowRemoveSessionRoute(const char*) { return SessionRegistryEntry(); }
extern "C" int32_t FlowOpenBgpSession(const char*) { return SessionRegistryEntry(); }
extern "C" int32_t FlowCloseBgpSession(const char*) { return SessionRegistryEntry(); }
extern "C" int32_t FlowGetBgpSessionStats(const char*, void*) { return SessionRegistryEntry(); }
