// The configuration exports: clearing, adding flows, ports, groups, multicast receivers and
// paths, and the two callbacks.
#include "core/text_log.h"
#include "exports/engine_session.h"
#include "exports/test_binding.h"
#include "flowengine/flow_exports.h"

namespace RillwayApi {
namespace {

void ClearConfiguration() {
    ResetAndForgetCurrentTest();
    CloseEngineLogs();
}

} // namespace
} // namespace RillwayApi

using namespace RillwayApi;

extern "C" int32_t FlowClear(void) {
    if (ApiReadyFlag().load() == kApiBusy) {
        return kExportSucceeded;
    }
    try {
        ClearConfiguration();
    } catch (const CStop& stop) {
        stop.Report();
    } catch (...) {
        try {
            RaiseFlowError("Unknown exception", kSeverityError, kErrorInternal, true);
        } catch (...) {
        }
    }
    EngineSession& session = Session();
    session.nextFlowId = 0;
    session.nextPortId = 0;
    session.nextGroupId = 0;
    session.arpStop.store(0);
    session.flowsDefined = false;
    session.setupAdded = false;
    ApiReadyFlag().store(kApiIdle);
    return kExportSucceeded;
}

extern "C" int32_t FlowAddFlow(FlowFlowRecord* record) {
    SwitchToNonBlockingIfPending();
    return GuardedExport(kExportFailed, [record] {
        Session().validated = false;
        (void)record;
        RaiseNotBuilt("flow factory");
        return kExportFailed;
    });
}

extern "C" int32_t FlowAddPort(FlowPortRecord* record) {
    SwitchToNonBlockingIfPending();
    return GuardedExport(kExportFailed, [record] {
        Session().validated = false;
        (void)record;
        RaiseNotBuilt("port set");
        return kExportFailed;
    });
}

extern "C" int32_t FlowAddGroup(FlowGroupRecord* record) {
    return GuardedExport(kExportFailed, [record] {
        Session().validated = false;
        (void)record;
        RaiseNotBuilt("group list");
        return kExportFailed;
    });
}

extern "C" int32_t FlowAddMulticastRxInfo(tagMulticastRxInfo* entries, uint32_t count) {
    return GuardedExport(kExportFailed, [entries, count] {
        Session().validated = false;
        if (count == 0) {
            return kExportSucceeded;
        }
        if (entries == nullptr) {
            return kExportFailed;
        }
        RaiseNotBuilt("multicast receiver table");
        return kExportFailed;
    });
}

extern "C" int32_t FlowAddMplsLsp(FlowLspRecord* record) {
    constexpr int32_t kPathNotAdded = 0;
    return GuardedExport(kPathNotAdded, [record] {
        (void)record;
        RaiseNotBuilt("MPLS path registry");
        return kPathNotAdded;
    });
}

extern "C" int32_t FlowSetStatusCallBack(FlowStatusCallback callback) {
    if (ApiReadyFlag().load() == kApiBusy) {
        return kExportFailed;
    }
    if (callback != nullptr) {
        SetStatusCallback(callback);
    }
    return kExportSucceeded;
}

extern "C" int32_t FlowSetErrorCallBack(FlowErrorCallback callback) {
    if (ApiReadyFlag().load() == kApiBusy) {
        return kExportFailed;
    }
    if (callback != nullptr) {
        SetErrorCallback(callback);
    }
    return kExportSucceeded;
}

extern "C" int32_t FlowClearMpls(void) { return kExportSucceeded; }
