#include "networks/bgp_session_worker.h"

#include "core/engine_tables.h"
#include "core/message_box.h"
#include "core/string_table.h"
#include "core/wickmere_in.h"
#include "networks/bgp_page.h"
#include "networks/network_messages.h"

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

bool HasChassisLink(const CWickmereIn& snapIn) {
    return snapIn.GetSetup().Ports().records.empty() ||
           (snapIn.GetSetup().Ports().records.front()->nLinkIndex >= 0 &&
            snapIn.GetSetup().Ports().records.front()->nCardModel >= 0);
}

void SetStatus(const CWickmereIn& snapIn, const char* text) {
    if (snapIn.Loomhall() != nullptr) {
        snapIn.Loomhall()->SetStatusText(text);
    }
}

// Both workers after their engine call: the status, the page's end, the slots released.
void EndWorker(CBGP& page, int32_t result, const char* done, const char* failed,
               tbxui::ControlId button, const TakenSlots& taken) {
    CWickmereIn& snapIn = page.SnapIn();
    snapIn.m_runError = result < 0 ? 1 : 0;
    SetStatus(snapIn, result < 0 ? failed : done);
    page.WorkerEnded(button);
    ReleaseTakenSlots(taken);
}

} // namespace

FlowSetupRecord& FillBgpSetupRecord(const CWickmereIn& snapIn, std::vector<uint8_t>& storage) {
    storage.assign(sizeof(FlowJumboSetupRecord), 0);
    auto& jumbo = *reinterpret_cast<FlowJumboSetupRecord*>(storage.data());
    FlowSetupRecord& record = jumbo.common;
    snapIn.FillCommonSetup(record);
    record.TestType = kFlowTestJumbo;
    std::snprintf(record.TestName, sizeof record.TestName, "%s", kTestName);
    record.callerContext = reinterpret_cast<uintptr_t>(&snapIn);
    const auto buckets = JitterTail(snapIn.GetSetup().Tables().latencyBuckets);
    std::copy(buckets.begin(), buckets.end(), jumbo.jumbo.buckets);
    BgpSetupRecord& bgp = record.bgp;
    snapIn.FillBgpBlock(bgp);
    bgp.enabled = 1;
    bgp.routeFlapMode = kNoFlapping;
    bgp.additionalFlapMode = kNoFlapping;
    bgp.routeFlapDelay = 0;
    bgp.routeUnflapDelay = 0;
    bgp.additionalFlapDelay = 0;
    bgp.additionalUnflapDelay = 0;
    return record;
}

void BuildBgpEngineSetup(CWickmereIn& snapIn, std::vector<uint8_t>& storage, TakenSlots& taken) {
    snapIn.Sheet().EnableSetup(0);
    FlowSetErrorCallBack(OnBgpEngineError);
    FlowSetStatusCallBack(OnBgpEngineStatus);
    FlowClear();
    FlowSetupRecord& record = FillBgpSetupRecord(snapIn, storage);
    for (auto& port : snapIn.GetSetup().Ports().entries) {
        port->engine.startLoad = snapIn.GetSetup().Parameters().test.startLoad;
        port->engine.loadStep = snapIn.GetSetup().Parameters().test.stepLoad;
        port->engine.burstSize = snapIn.GetSetup().Parameters().test.burst;
    }
    for (size_t i = 0; i < snapIn.GetSetup().Ports().entries.size() &&
                       i < snapIn.GetSetup().Ports().records.size();
         ++i) {
        FlowPortRecord& engine = snapIn.GetSetup().Ports().entries[i]->engine;
        if (engine.recordFlag == 0) {
            continue;
        }
        const VANTAPORT& place = *snapIn.GetSetup().Ports().records[i];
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
    CWickmereIn& snapIn = page.SnapIn();
    if (!HasChassisLink(snapIn)) {
        ShowNetworkMessage(LoadString(kStringNoConnections));
        page.WorkerEnded(CBGP::IDC_ADVERTISE);
        return;
    }
    std::vector<uint8_t> storage;
    TakenSlots taken;
    BuildBgpEngineSetup(snapIn, storage, taken);
    const int32_t result = FlowAdvertiseRoute();
    EndWorker(page, result, kAdvertiseDone, kAdvertiseFailed, CBGP::IDC_ADVERTISE, taken);
}

void RemoveWorker(CBGP& page) {
    std::vector<uint8_t> storage;
    TakenSlots taken;
    BuildBgpEngineSetup(page.SnapIn(), storage, taken);
    const int32_t result = FlowRemoveRoute();
    EndWorker(page, result, kCloseDone, kCloseFailed, CBGP::IDC_REMOVE, taken);
}

int32_t OnBgpEngineError(FlowErrorRecord* error) {
    if (error == nullptr) {
        return 1;
    }
    CWickmereIn* snapIn = CWickmereIn::FromContext(error->callerContext);
    if (snapIn == nullptr) {
        return 1;
    }
    int32_t type = kBoxOk;
    if (error->severity >= 1 && error->severity <= 3) {
        type = kBoxError;
    } else if (error->severity == 4 || error->severity == 5) {
        type = kBoxAbortRetryIgnore;
    }
    error->text[sizeof error->text - 1] = '\0';
    const int32_t answer = snapIn->Ask(error->text, type);
    if (answer == kAnswerAbort || answer == kAnswerOk) {
        snapIn->m_runError = 1;
        return -2;
    }
    return answer == kAnswerRetry ? -1 : 1;
}

int32_t OnBgpEngineStatus(FlowStatusRecord* status, void*) {
    if (status == nullptr) {
        return 1;
    }
    CWickmereIn* snapIn = CWickmereIn::FromContext(status->callerContext);
    if (snapIn == nullptr) {
        return 1;
    }
    status->text[sizeof status->text - 1] = '\0';
    if (status->text[0] != '\0') {
        snapIn->SetStatus(status->text);
    }
    if (status->code == kStatusRunEndedWithErrors) {
        snapIn->m_runWarning = 1;
    }
    return 1;
}

} // namespace wickmere
