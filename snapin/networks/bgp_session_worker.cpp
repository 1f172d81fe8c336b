#include "networks/bgp_session_worker.h"

#include "core/engine_tables.h"
#include "core/message_box.h"
#include "core/setup.h"
#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/bgp_page.h"
#include "networks/network_messages.h"
#include "sheet/bgp_session_host.h"
#include "sheet/page_host.h"

#include "api/structure_exports.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kSlotFree = 2;
constexpr int32_t kSlotUnavailable = -17;
constexpr const char* kTestName = "TestName";
constexpr int32_t kNoFlapping = 1;
constexpr int32_t kStatusRunEndedWithErrors = 5;

bool HasChassisLink(const Setup& setup) {
    return setup.Ports().records.empty() || (setup.Ports().records.front()->nLinkIndex >= 0 &&
                                             setup.Ports().records.front()->nCardModel >= 0);
}

void SetStatus(const PageHost& host, const char* text) {
    if (host.Loomhall() != nullptr) {
        host.Loomhall()->SetStatusText(text);
    }
}

// Both workers after their engine call: the status, the page's end, the slots released.
void EndWorker(CBGP& page, int32_t result, const char* done, const char* failed,
               tbxui::ControlId button, const TakenSlots& taken) {
    page.Session().MarkRunError(result < 0);
    SetStatus(page.Context().host, result < 0 ? failed : done);
    page.WorkerEnded(button);
    ReleaseTakenSlots(taken);
}

} // namespace

FlowSetupRecord& FillBgpSetupRecord(const Setup& setup, const BgpSessionHost& session,
                                    std::vector<uint8_t>& storage) {
    storage.assign(sizeof(FlowJumboSetupRecord), 0);
    auto& jumbo = *reinterpret_cast<FlowJumboSetupRecord*>(storage.data());
    FlowSetupRecord& record = jumbo.common;
    session.FillSessionRecord(record);
    record.TestType = kFlowTestJumbo;
    std::snprintf(record.TestName, sizeof record.TestName, "%s", kTestName);
    record.callerContext = session.SessionContext();
    const auto buckets = JitterTail(setup.Tables().latencyBuckets);
    std::copy(buckets.begin(), buckets.end(), jumbo.jumbo.buckets);
    BgpSetupRecord& bgp = record.bgp;
    session.FillSessionBgpBlock(bgp);
    bgp.enabled = 1;
    bgp.routeFlapMode = kNoFlapping;
    bgp.additionalFlapMode = kNoFlapping;
    bgp.routeFlapDelay = 0;
    bgp.routeUnflapDelay = 0;
    bgp.additionalFlapDelay = 0;
    bgp.additionalUnflapDelay = 0;
    return record;
}

void BuildBgpEngineSetup(PageContext context, BgpSessionHost& session,
                         std::vector<uint8_t>& storage, TakenSlots& taken) {
    Setup& setup = context.setup;
    context.host.Sheet().EnableSetup(0);
    FlowSetErrorCallBack(OnBgpEngineError);
    FlowSetStatusCallBack(OnBgpEngineStatus);
    FlowClear();
    FlowSetupRecord& record = FillBgpSetupRecord(setup, session, storage);
    for (auto& port : setup.Ports().entries) {
        port->engine.startLoad = setup.Parameters().test.startLoad;
        port->engine.loadStep = setup.Parameters().test.stepLoad;
        port->engine.burstSize = setup.Parameters().test.burst;
    }
    for (size_t i = 0; i < setup.Ports().entries.size() && i < setup.Ports().records.size(); ++i) {
        FlowPortRecord& engine = setup.Ports().entries[i]->engine;
        if (engine.recordFlag == 0) {
            continue;
        }
        const VANTAPORT& place = *setup.Ports().records[i];
        // Only a slot that was free is the worker's own to release; the user's stay reserved.
        const int32_t owner = HTSlotOwnership(place.nHub, place.nSlot);
        const int32_t reserved = HTSlotReserve(place.nHub, place.nSlot);
        if (reserved == kSlotUnavailable) {
            continue;
        }
        if (owner == kSlotFree && reserved == 0) {
            taken.insert({place.nHub, place.nSlot});
        }
        FlowAddPort(&engine);
    }
    FlowAddSetup(&record);
}

void ReleaseTakenSlots(const TakenSlots& taken) {
    for (const auto& [hub, slot] : taken) {
        HTSlotRelease(hub, slot);
    }
}

void AdvertiseWorker(CBGP& page) {
    if (!HasChassisLink(page.Context().setup)) {
        ShowNetworkMessage(LoadString(kStringNoConnections));
        page.WorkerEnded(CBGP::IDC_ADVERTISE);
        return;
    }
    std::vector<uint8_t> storage;
    TakenSlots taken;
    BuildBgpEngineSetup(page.Context(), page.Session(), storage, taken);
    const int32_t result = FlowAdvertiseRoute();
    EndWorker(page, result, kAdvertiseDone, kAdvertiseFailed, CBGP::IDC_ADVERTISE, taken);
}

void RemoveWorker(CBGP& page) {
    std::vector<uint8_t> storage;
    TakenSlots taken;
    BuildBgpEngineSetup(page.Context(), page.Session(), storage, taken);
    const int32_t result = FlowRemoveRoute();
    EndWorker(page, result, kCloseDone, kCloseFailed, CBGP::IDC_REMOVE, taken);
}

int32_t OnBgpEngineError(FlowErrorRecord* error) {
    if (error == nullptr) {
        return 1;
    }
    BgpSessionHost* session = BgpSessionHostFromContext(error->callerContext);
    if (session == nullptr) {
        return 1;
    }
    int32_t type = kBoxOk;
    if (error->severity >= 1 && error->severity <= 3) {
        type = kBoxError;
    } else if (error->severity == 4 || error->severity == 5) {
        type = kBoxAbortRetryIgnore;
    }
    error->text[sizeof error->text - 1] = '\0';
    const int32_t answer = session->SessionPageHost().Ask(error->text, type);
    if (answer == kAnswerAbort || answer == kAnswerOk) {
        session->MarkRunError(true);
        return -2;
    }
    return answer == kAnswerRetry ? -1 : 1;
}

int32_t OnBgpEngineStatus(FlowStatusRecord* status, void*) {
    if (status == nullptr) {
        return 1;
    }
    BgpSessionHost* session = BgpSessionHostFromContext(status->callerContext);
    if (session == nullptr) {
        return 1;
    }
    status->text[sizeof status->text - 1] = '\0';
    if (status->text[0] != '\0') {
        session->SessionPageHost().SetStatus(status->text);
    }
    if (status->code == kStatusRunEndedWithErrors) {
        session->MarkRunWarning();
    }
    return 1;
}

} // namespace wickmere
