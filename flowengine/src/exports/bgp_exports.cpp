// The BGP exports: route advertisement through the route proxy and the session registry's
// entries, which bind nothing.
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"

using namespace RillwayApi;

namespace {

// Guard, then the session registry's entry binding, which has no effect.
int32_t SessionRegistryEntry() {
    return GuardedExport(kExportFailed, [] { return kExportSucceeded; });
}

} // namespace

extern "C" int32_t FlowAdvertiseRoute(void) {
    return GuardedExport(kExportFailed, [] {
        if (!Session().setupAdded) {
            return kExportFailed;
        }
        RaiseNotBuilt("BGP proxy");
        return kExportFailed;
    });
}

// No BGP proxy object exists until the proxy lands: nothing to stop.
extern "C" int32_t FlowRemoveRoute(void) {
    return GuardedExport(kExportFailed, [] { return kExportSucceeded; });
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
