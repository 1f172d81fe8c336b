// The configuration exports: clearing, adding flows, ports, groups, multicast receivers and
// paths, and the two callbacks.
#include "bgp/bgp_proxy.h"
#include "core/text_log.h"
#include "exports/engine_session.h"
#include "exports/prerun_validation.h"
#include "flowengine/flow_exports.h"
#include "flows/flow.h"
#include "flows/model_loading.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "pretest/mpls_path.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace RillwayApi {
namespace {

// Empties the configuration; the current test stays until the caller forgets it.
void ClearConfiguration() {
    GroupList::Instance().Clear();
    MulticastGroupRegistry::Instance().Clear();
    PortSet::Instance().DeleteAll();
    FlowList::Instance().Clear();
    CMplsLSPRegistry::Instance().Clear();
    FlowRegistry::Instance().Clear();
    ForgetTrackingSystem();
    CTestCore* test = CurrentTest();
    CBgpProxy* proxy = Session().bgpProxy;
    if (proxy != nullptr && test != nullptr && test->BgpController() == proxy &&
        test->BgpStarted()) {
        proxy->Stop();
    }
    if (test != nullptr) {
        test->Reset();
    }
    ArpLog::Instance().Close(ArpFailureLog());
    CloseEngineLogs();
}

int32_t AddFlow(FlowFlowRecord* record) {
    EngineSession& session = Session();
    session.validated = false;
    CFlow* flow = AddFlowFromRecord(record, static_cast<uint32_t>(session.nextFlowId));
    if (flow == nullptr) {
        return kExportFailed;
    }
    ++session.nextFlowId;
    // The paths handed over before the flow are the ones its dynamic labels name.
    std::vector<int32_t> labels;
    labels.reserve(static_cast<size_t>(std::max(flow->MplsLabelCount(), 0)));
    for (int32_t i = 0; i < flow->MplsLabelCount(); ++i) {
        labels.push_back(flow->MplsLabel(i));
    }
    CMplsLSPRegistry::Instance().BindIds(labels);
    return kExportSucceeded;
}

// The port set creates the port for the record's type; the port takes the record, gets the next
// port id, joins the set and enters the port name table.
int32_t AddPort(FlowPortRecord* record) {
    PortSet& ports = PortSet::Instance();
    std::unique_ptr<RW_CPort> port(ports.CreatePort(record->portType, 1));
    if (port == nullptr) {
        return kExportFailed;
    }
    port->Configure(record);
    EngineSession& session = Session();
    port->SetPortId(session.nextPortId++);
    RW_CPort* added = port.release();
    ports.Add(added);
    FlowRegistry::Instance().AddPort(added->Name(), added);
    return kExportSucceeded;
}

int32_t AddGroup(const FlowGroupRecord* record) {
    EngineSession& session = Session();
    session.validated = false;
    if (AddGroupFromRecord(record, session.nextGroupId) == nullptr) {
        return kExportFailed;
    }
    ++session.nextGroupId;
    return kExportSucceeded;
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
        ReportCaughtStop(stop);
    } catch (...) {
        try {
            RaiseFlowError("Unknown exception", kSeverityError, kErrorInternal, true);
        } catch (...) {
        }
    }
    SetCurrentTest(nullptr);
    EngineSession& session = Session();
    session.nextFlowId = 0;
    session.nextPortId = 0;
    session.nextGroupId = 0;
    ArpStopFlag().store(0);
    session.flowsDefined = false;
    session.setupAdded = false;
    ApiReadyFlag().store(kApiIdle);
    return kExportSucceeded;
}

extern "C" int32_t FlowAddFlow(FlowFlowRecord* record) {
    SwitchToNonBlockingIfPending();
    return GuardedExport(kExportFailed,
                         [record] { return record != nullptr ? AddFlow(record) : kExportFailed; });
}

// Ports are created and owned by the port set.
extern "C" int32_t FlowAddPort(FlowPortRecord* record) {
    SwitchToNonBlockingIfPending();
    return GuardedExport(kExportFailed, [record] {
        Session().validated = false;
        return record != nullptr ? AddPort(record) : kExportFailed;
    });
}

extern "C" int32_t FlowAddGroup(FlowGroupRecord* record) {
    return GuardedExport(kExportFailed,
                         [record] { return record != nullptr ? AddGroup(record) : kExportFailed; });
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
        FlowRegistry::Instance().AddMulticastRxInfo(entries, count);
        return kExportSucceeded;
    });
}

extern "C" int32_t FlowAddMplsLsp(FlowLspRecord* record) {
    constexpr int32_t kPathNotAdded = 0;
    return GuardedExport(kPathNotAdded, [record] { return AddMplsLsp(record); });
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
