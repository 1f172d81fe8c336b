// DHCP for the flows' addresses: the runner that asks the engine for the leases, the host's DHCP
// actions, the results the host hands back, the lease expiry on the DHCP page, and whether any
// flow takes part.
#include "runners/dhcp_runner.h"

#include "core/group_data.h"
#include "core/message_box.h"
#include "core/sounds.h"
#include "object/wickmere_in.h"
#include "runners/run_load.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/dhcp_page.h"
#include "test_setup/parameters_page.h"

#include "flowengine/dhcp_result_records.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"
#include "ui/core/window_messages.h"

#include <cstring>
#include <vector>

namespace wickmere {

using tbx::com::S_FALSE;
using tbx::com::S_OK;

namespace {

constexpr int32_t kFrameLossCode = 3; // the engine's frame loss test carries the exchange
constexpr int32_t kDhcpRequest = 9;
constexpr int32_t kDhcpRelease = 10;
constexpr int32_t kDhcpHostState = 11;
constexpr int32_t kStatusErrorsCode = 5;
constexpr int32_t kStatusStartSoundCode = 9;
constexpr int32_t kStatusDhcpCode = 16;
constexpr uint32_t kNoLease = 0xFFFFFFFFu;
constexpr int32_t kNoLeaseSeconds = RillwayApi::kDhcpNoLease;
constexpr int32_t kPlaceholderCardModel = -1;
constexpr const char* kNoConnection = "No connection detected";

CTestSetupDHCP* DhcpPage(CWickmereIn& object) {
    auto* parameters = dynamic_cast<CParameters*>(object.Sheet().GetPage(kTestSetupPage));
    return parameters != nullptr ? parameters->NestedSheet().Dhcp() : nullptr;
}

} // namespace

int32_t CDHCP::StatusThunk(FlowStatusRecord* status, void* data) {
    if (status == nullptr) {
        return 1;
    }
    CWickmereIn* object = CWickmereIn::FromContext(status->callerContext);
    return object != nullptr ? object->DhcpRunner().OnStatus(status, data) : 1;
}

int32_t CDHCP::Run() {
    std::vector<uint8_t> storage(sizeof(FlowLatencySetupRecord), 0);
    auto& record = *reinterpret_cast<FlowSetupRecord*>(storage.data());
    RunLoad load(object_.GetSetup(), object_, object_.m_currentTest);
    const auto freeSetup = [&] {
        load.FreeGroups();
        for (auto& group : object_.GetSetup().Groups()) {
            group->FreeFlowIndexArray();
        }
        load.FreeRateLists(record.stepTables);
        object_.FreeFrameLenTable(record.stepTables);
        object_.FreeCustomLoadTable(record.stepTables);
        object_.FreeCustomFrameTable(record.customFrames);
    };
    if (!object_.BuildEngineSetup(record, load, true)) {
        freeSetup();
        return 0;
    }
    record.TestType = kFrameLossCode;
    record.dhcpEnabled = 1;
    record.dhcp.value1 = 0;
    record.dhcp.value2 = uint8_t(object_.GetSetup().Parameters().dhcpRetries);
    record.dhcp.value3 = int16_t(object_.GetSetup().Parameters().dhcpRequestRate);
    record.dhcp.value4 = object_.GetSetup().Parameters().dhcpTimeout;
    record.dhcp.acquireFirst = 0;
    // The results name the flows by their engine records.
    object_.GetSetup().Flows().RebuildIndexMap();
    object_.GetSetup().Flows().RebuildRecordMap();
    if (FlowAddSetup(&record) == -1) {
        object_.m_runError = 1;
        freeSetup();
        return 0;
    }
    FlowSetStatusCallBack(StatusThunk);
    if (FlowSetupPort() > 0) {
        FlowDhcpTest();
    }
    if (ibenchkit::ILoomhall* host = object_.Loomhall(); host != nullptr) {
        host->SetRunState(0);
        host->SetStatusText(lastStatus_.c_str());
    }
    freeSetup();
    return 1;
}

int32_t CDHCP::OnStatus(FlowStatusRecord* status, void* data) {
    status->text[sizeof status->text - 1] = '\0';
    if (status->text[0] != '\0') {
        object_.SetStatus(status->text);
        lastStatus_ = status->text;
    }
    switch (status->code) {
    case kStatusErrorsCode:
        object_.m_runWarning = 1;
        break;
    case kStatusStartSoundCode:
        CSounds().Play(CSounds::TestStarted);
        break;
    case kStatusDhcpCode:
        if (data != nullptr && object_.m_runError == 0 && object_.m_userStop == 0) {
            tbxui::sendWindowMessage(tbxui::WindowHandle(object_.MainWindow()), kDhcpResultsMessage,
                                     data, status);
        }
        break;
    default:
        break;
    }
    return 1;
}

CDHCP& CWickmereIn::DhcpRunner() {
    if (!m_dhcpRunner) {
        m_dhcpRunner = std::make_shared<CDHCP>(*this);
    }
    return *m_dhcpRunner;
}

void CWickmereIn::UpdateDhcpInUse() {
    m_dhcpInUse = 0;
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        const CFlowData& flow = *setup_.Flows().at(f);
        const FlowFlowRecord* record = flow.GetFlowRecord();
        if (flow.active != 0 && record != nullptr &&
            (record->sourceByDhcp != 0 || record->destinationByDhcp != 0) &&
            setup_.IsFlowInActiveGroup(int32_t(f))) {
            m_dhcpInUse = 1;
            return;
        }
    }
}

HRESULT CWickmereIn::GetDHCPFlowState(int32_t* state) {
    UpdateDhcpInUse();
    *state = m_dhcpInUse;
    return S_OK;
}

void CWickmereIn::ShowLeaseExpiry(bool known) {
    if (CTestSetupDHCP* page = DhcpPage(*this); page != nullptr) {
        page->SetStatusText(known ? FormatLeaseExpiry(m_dhcpLeaseExpiry) : std::string());
    }
}

HRESULT CWickmereIn::DHCPAction(int32_t command, int32_t* state) {
    switch (command) {
    case kDhcpRequest:
        *state = DhcpRequest();
        break;
    case kDhcpRelease:
        *state = DhcpRelease();
        break;
    case kDhcpHostState:
        m_dhcpState = *state;
        break;
    default:
        break;
    }
    changeBus_.RedrawFlowList();
    return S_OK;
}

int32_t CWickmereIn::DhcpRequest() {
    m_pSheet->EnableSetup(0);
    m_userStop = 0;
    m_runError = 0;
    m_keepReservations = 0;
    DhcpRunner().Run();
    if (m_keepReservations != 0) {
        m_reservedSlots.clear();
    } else {
        ReleaseReservedSlots();
    }
    m_pSheet->EnableSetup(1);
    return 0;
}

int32_t CWickmereIn::DhcpRelease() {
    if (setup_.CountActiveFlows() > 0) {
        const bool connected =
            std::any_of(setup_.Ports().records.begin(), setup_.Ports().records.end(),
                        [](const VANTAPORT* port) {
                            return port != nullptr && port->nCardModel != kPlaceholderCardModel;
                        });
        if (!connected) {
            Ask(kNoConnection, kBoxExclamation);
            return 1;
        }
        FlowDhcpRelease();
        if (m_keepReservations != 0) {
            m_reservedSlots.clear();
        } else {
            ReleaseReservedSlots();
        }
    }
    for (const auto& flow : setup_.Flows().flows) {
        flow->sourceLearned = 0;
        flow->destinationLearned = 0;
    }
    m_dhcpLeaseExpiry = LocalEpoch();
    ShowLeaseExpiry(false);
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->SetRunState(0);
    }
    changeBus_.RedrawFlowList();
    return 0;
}

HRESULT CWickmereIn::ProcessDHCPFlows(void* results, void* status) {
    if (results == nullptr || status == nullptr) {
        return S_OK;
    }
    const auto& record = *static_cast<const FlowStatusRecord*>(status);
    bool taken = false;
    for (int32_t i = 0; i < record.number4; ++i) {
        RillwayApi::FlowDhcpResultEntry entry{};
        std::memcpy(&entry, static_cast<const uint8_t*>(results) + size_t(i) * sizeof entry,
                    sizeof entry);
        // The engine numbers the flows from 0: a number it did not give is skipped.
        if (CFlowData* flow = FlowOfEngineId(entry.flowNumber); flow != nullptr) {
            taken = flow->UpdateAddresses(entry) || taken;
        }
    }
    if (taken && m_pLoomhall != nullptr) {
        m_pLoomhall->SetDocumentModified(1);
    }
    changeBus_.RedrawFlowList();
    if (record.number5 != kNoLeaseSeconds) {
        m_dhcpLeaseExpiry = Clock().Now() + std::time_t(record.number5);
        ShowLeaseExpiry(true);
    } else {
        ShowLeaseExpiry(false);
    }
    return S_FALSE;
}

HRESULT CWickmereIn::DHCPLeaseExpireyTime(uint32_t seconds) {
    if (seconds != kNoLease) {
        m_dhcpLeaseExpiry = Clock().Now() + std::time_t(seconds);
        ShowLeaseExpiry(true);
    } else {
        ShowLeaseExpiry(false);
    }
    return S_FALSE;
}

} // namespace wickmere
