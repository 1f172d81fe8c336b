// Chassis connection events: the port list re-read from the host's port records, each port's
// set-up kept across connection changes, and new ports given default settings.
#include "cards/card_page.h"
#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/wan_port.h"
#include "flows/flows_page.h"
#include "flows/groups_page.h"
#include "networks/ipv6_setup_page.h"
#include "networks/mpls_setup_page.h"
#include "networks/multicast_setup_page.h"
#include "networks/network_setup_page.h"
#include "object/wickmere_in.h"
#include "ports/atm_setup_page.h"
#include "ports/port_list_tables.h"
#include "ports/wan_setup_page.h"
#include "ui/core/desktop.h"
#include "ui/core/owner_windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace wickmere {

using tbx::com::S_OK;

namespace {

constexpr int32_t kPlaceholderModel = -1;
constexpr int32_t kPortsRefreshCode = 20004;
constexpr int32_t kOkCancelExclamation = 49;
constexpr int32_t kExclamation = 48;
constexpr int32_t kAnswerOk = 1;
constexpr int32_t kResolutionLayer3 = 3;
constexpr const char* kDefaultPattern = "0000";
constexpr size_t kNoticeNames = 25;
constexpr const char* kUntitledTitles[] = {"Untitled - Rillway", "Untitled - Parlance"};
constexpr size_t kIpv4CompatibleAt = 12;

constexpr const char* kMismatchQuestion =
    "The current configuration does not match the port list. Flows may be updated if you "
    "continue which can take a long time to complete.\nPlease click ok to continue or cancel to "
    "delete all flows.";
constexpr const char* kDefaultsWarningHead =
    "Warning: There are one or more chassis that do not match your configuration.\nDefault "
    "addresses were assigned to:\n";
constexpr const char* kDefaultsWarningTail = "Please verify these values.";
// A chassis whose cards are none that flow tests use: the models found, each once.
constexpr const char* kNoUsableCardsHead =
    "The connected chassis holds no card that flow tests can use, so no port is listed.\nCards "
    "found: ";

void WriteName(FlowPortRecord& record, const std::string& name) {
    // Cut to the field: the last byte stays the terminator.
    std::memset(record.portName, 0, sizeof record.portName);
    std::strncpy(record.portName, name.c_str(), sizeof record.portName - 1);
}

IPv6Bytes Ipv4Compatible(const Ipv4Bytes& v4) {
    IPv6Bytes v6{};
    std::copy(v4.begin(), v4.end(), v6.begin() + kIpv4CompatibleAt);
    return v6;
}

// The address one past `address` within a prefix of `prefixLength` bits.
IPv6Bytes AdvanceInPrefix(IPv6Bytes address, uint16_t prefixLength) {
    constexpr int32_t kBits = 8;
    for (size_t k = address.size(); k-- > 0 && int32_t(k) * kBits >= prefixLength;) {
        if (++address[k] != 0) {
            break;
        }
    }
    return address;
}

} // namespace

HRESULT CWickmereIn::OnBeforeConnect() {
    // What the user edited on the cards, IPv4 networks and multicast pages reaches the set-up
    // before the port list changes: the pages load anew after the connect. Without the
    // sheet's window the pages hold nothing of their own.
    if (!m_pSheet->HasWindow()) {
        return S_OK;
    }
    for (const int32_t number : {kCardsPage, kIpv4Page, kMulticastPage}) {
        SetupPage* page = m_pSheet->GetPage(number);
        if (page != nullptr && page->realised()) {
            page->SaveSettings();
        }
    }
    return S_OK;
}

HRESULT CWickmereIn::SyncPortData() {
    SyncPorts();
    return S_OK;
}

int32_t CWickmereIn::SyncPorts() {
    int32_t same = 0;
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->CompareSetupPath(&same);
    }
    setup_.Ports().records.clear();
    setup_.Ports().loadsPrepared = 0;
    const bool rebuildState = same != 0 || setup_.Ports().state.empty();
    if (rebuildState) {
        setup_.Ports().state.clear();
    }
    int32_t sequence = 0;
    for (VANTAPORT* port : m_pHostPorts != nullptr ? *m_pHostPorts : ibenchkit::VantaPortArray{}) {
        if (port->nCardModel != kPlaceholderModel) {
            const auto row = cards::PortListModel(port->nCardModel);
            if (!row) {
                continue;
            }
            port->ReqFirmware.nMajor = row->major;
            port->ReqFirmware.nMinor = row->minor;
            port->ReqFirmware.nPreRelease = 0;
            port->ReqFirmware.nBuild = 0;
            port->ReqFirmware.nExtra = 0;
            port->nPortIndex = sequence++;
        }
        setup_.Ports().records.push_back(port);
        if (rebuildState) {
            setup_.Ports().state.push_back(1);
        }
    }
    setup_.Ports().state.resize(setup_.Ports().records.size(), 0);
    // Every port of the list takes part in the set-up; the pages list the ports in use.
    setup_.Ports().active.assign(setup_.Ports().records.size(), 1);
    return int32_t(setup_.Ports().records.size());
}

void CWickmereIn::NamePort(size_t index) {
    CPortData& entry = *setup_.Ports().entries[index];
    const std::string display = setup_.GetPortDisplayName(index);
    WriteName(entry.engine, display);
    std::string alias;
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->GetSetupString(kPortAliasSection, display.c_str(), "", &alias);
        // A profile of an older version keeps the alias under the port's former name; the map
        // holds it under the display name, so the next save stores it there.
        if (const std::string legacy = setup_.LegacyPortName(index);
            alias.empty() && !legacy.empty()) {
            m_pLoomhall->GetSetupString(kPortAliasSection, legacy.c_str(), "", &alias);
        }
    }
    if (!alias.empty()) {
        WriteName(entry.engine, alias);
        setup_.Ports().aliases[display] = alias;
    }
}

bool CWickmereIn::SamePortList(size_t before) const {
    if (before != setup_.Ports().records.size() || before == 0 ||
        setup_.Ports().entries.size() != before) {
        return false;
    }
    for (size_t i = 0; i < before; ++i) {
        const CPortData& entry = *setup_.Ports().entries[i];
        const VANTAPORT& host = *setup_.Ports().records[i];
        if (entry.CardModel() != host.nCardModel || int32_t(entry.engine.hub) != host.nHub ||
            int32_t(entry.engine.slot) != host.nSlot || int32_t(entry.engine.port) != host.nPort) {
            return false;
        }
    }
    return true;
}

HRESULT CWickmereIn::OnConnect() {
    const size_t before = setup_.Ports().entries.size();
    const size_t count = size_t(SyncPorts());
    m_pSheet->EnableSetup(count > 0 ? 1 : 0);
    // Ports at the same places with the same cards keep their entries (a profile opened
    // without a chassis holds its stored cards on its placeholder ports).
    const bool unchanged = SamePortList(before);
    if (!unchanged && !setup_.Flows().flows.empty()) {
        setup_.Ports().mismatch = 1;
    }
    for (const auto& entry : setup_.Ports().entries) {
        // A placeholder that got defaults holds nothing a chassis port takes back.
        if (entry->CardModel() == kPlaceholderModel) {
            continue;
        }
        const FlowPortRecord& r = entry->engine;
        auto& saved =
            setup_.Ports().saved[Setup::PortKey(int32_t(r.hub), int32_t(r.slot), int32_t(r.port))];
        if (!saved) {
            saved = std::make_unique<CPortData>();
        }
        saved->CopySetupFrom(*entry);
        cards::NormaliseLineModes(saved->CardModel(), saved->engine);
    }
    if (unchanged) {
        for (size_t i = 0; i < count; ++i) {
            const auto& fw = setup_.Ports().records[i]->CurFirmware;
            setup_.Ports().entries[i]->SetFirmwareVersion(
                {fw.nPreRelease, fw.nMajor, fw.nMinor, fw.nBuild, fw.nExtra});
            NamePort(i);
        }
    } else {
        RebuildPortEntries();
    }
    setup_.RenameLegacyLspPorts();
    if (setup_.Ports().mismatch != 0) {
        int32_t answer = kAnswerOk;
        if (m_pLoomhall != nullptr) {
            m_pLoomhall->ShowMessageBox(kMismatchQuestion, &answer, kOkCancelExclamation);
        }
        if (answer == kAnswerOk) {
            setup_.ClampFlowPorts();
        } else {
            tbxui::WaitCursor wait;
            auto* flowsPage = dynamic_cast<CFlow*>(m_pSheet->GetPage(kFlowsPage));
            if (flowsPage != nullptr && flowsPage->realised()) {
                flowsPage->ClearAll();
            } else {
                setup_.DeleteAllFlows();
            }
            for (const auto& group : setup_.Groups()) {
                group->ClearFlows();
            }
            if (auto* groups = dynamic_cast<CGroup*>(m_pSheet->GetPage(kGroupsPage));
                groups != nullptr && groups->WindowExists()) {
                groups->RefreshLists();
            }
            setup_.ClearImixUsage();
        }
        setup_.Ports().mismatch = 0;
    }
    ReloadPortPages();
    if (count == 0) {
        TellNoUsableCards();
    }
    return S_OK;
}

void CWickmereIn::TellNoUsableCards() {
    if (m_pHostPorts == nullptr || m_pHostPorts->empty() || m_pLoomhall == nullptr) {
        return;
    }
    std::vector<std::string> models;
    for (const VANTAPORT* port : *m_pHostPorts) {
        std::string model(port->szModelName, strnlen(port->szModelName, sizeof port->szModelName));
        if (std::find(models.begin(), models.end(), model) == models.end()) {
            models.push_back(std::move(model));
        }
    }
    std::string text = kNoUsableCardsHead;
    for (size_t i = 0; i < models.size(); ++i) {
        text += (i == 0 ? "" : ", ") + models[i];
    }
    text += ".";
    int32_t answer = 0;
    m_pLoomhall->ShowMessageBox(text.c_str(), &answer, kExclamation);
}

void CWickmereIn::ReloadPortPages() {
    // Every path's ingress port from the new port list, and the WAN and ATM grids (each does
    // nothing before its window is made).
    if (auto* mpls = dynamic_cast<CMPLSSetup*>(m_pSheet->GetPage(kMplsPage))) {
        mpls->Grid().UpdatePortNames(true);
    }
    if (auto* wan = dynamic_cast<CWAN_Setup*>(m_pSheet->GetPage(kWanPage))) {
        wan->Grid().LoadPortInfo();
    }
    if (auto* atm = dynamic_cast<ATMSetup*>(m_pSheet->GetPage(kAtmPage))) {
        atm->Grid().LoadAtmPorts();
    }
    // The other pages are made with the sheet, before its window: without the window they
    // show nothing, and they load when it is made.
    if (!m_pSheet->HasWindow()) {
        return;
    }
    const auto shown = [this](PageNumber number) -> SetupPage* {
        SetupPage* page = m_pSheet->GetPage(number);
        return page != nullptr && page->realised() ? page : nullptr;
    };
    // The cards grid first: its load makes the IGMP port list the multicast page shows.
    if (auto* cards = dynamic_cast<CCard*>(shown(kCardsPage))) {
        cards->Grid().LoadPortInfo();
    }
    if (auto* ipv4 = dynamic_cast<CNetworkSetup*>(shown(kIpv4Page))) {
        ipv4->Grid().LoadPortInfo();
    }
    if (auto* ipv6 = dynamic_cast<Ipv6Setup*>(shown(kIpv6Page))) {
        ipv6->Grid().LoadPortInfo();
    }
    m_changes.igmpPortListRebuilt = 1;
    if (auto* multicast = dynamic_cast<CTabSetupMultiCast*>(shown(kMulticastPage))) {
        multicast->LoadPortInfo();
    }
    if (auto* flows = dynamic_cast<CFlow*>(shown(kFlowsPage))) {
        flows->ReloadPortLists();
    }
}

void CWickmereIn::GiveDefaults(CPortData& entry, int32_t n) {
    FlowPortRecord& r = entry.engine;
    cards::NormaliseLineModes(entry.CardModel(), r);
    r.loadMode = 0;
    r.recordFlag = 0; // BGP off
    r.usbMode = 0;
    r.recordWord2 = int16_t(n); // the AS number
    entry.SetBackgroundPattern(kDefaultPattern);
    r.dutType = kResolutionLayer3;

    const PortAddresses a = DefaultPortAddress(n);
    const Ipv4Bytes address = ipv4FromDigits(a.address);
    const Ipv4Bytes gateway = ipv4FromDigits(a.gateway);
    const Ipv4Bytes network = ipv4FromDigits(a.network);
    const Ipv4Bytes mask = ipv4FromDigits(a.mask);
    std::copy(address.begin(), address.end(), r.ipAddress);
    std::copy(gateway.begin(), gateway.end(), r.mplsPeerAddress);
    if (entry.ipv4Networks.empty()) {
        entry.ipv4Networks.Append(FlowIPv4NetworkEntry{});
    }
    FlowIPv4NetworkEntry& subnet = entry.ipv4Networks[0];
    std::copy(gateway.begin(), gateway.end(), subnet.gateway);
    std::copy(mask.begin(), mask.end(), subnet.mask);
    std::copy(network.begin(), network.end(), subnet.network);
    const Ipv4Bytes wizard = NextHostAddress(address, gateway, mask);
    std::copy(wizard.begin(), wizard.end(), subnet.address);
    subnet.vlanListPresent = 0;
    entry.networkFlags.resize(std::max<size_t>(entry.networkFlags.size(), 1));
    entry.networkFlags[0] = 0;

    const IPv6Bytes address6 = Ipv4Compatible(address);
    const IPv6Bytes gateway6 = Ipv4Compatible(gateway);
    std::copy(address6.begin(), address6.end(), r.ipv6Address);
    std::copy(gateway6.begin(), gateway6.end(), r.ipv6RouterAddress);
    if (entry.ipv6Networks.empty()) {
        entry.ipv6Networks.Append(kDefaultIPv6Prefix, {});
    }
    auto& v6 = entry.ipv6Networks.AddressesOf(0);
    v6.routerAddress = gateway6;
    v6.interfaceAddress = address6;
    v6.wizardAddress = AdvanceInPrefix(address6, entry.ipv6Networks[0].prefixLength);

    switch (entry.GetPortClass()) {
    case kFlowPortPos:
        Setup::InitPosEngineTail(r);
        break;
    case kFlowPortWan:
        Setup::ClearWanEngineTail(r);
        break;
    case kFlowPortAtm:
        Setup::ClearAtmEngineTail(r);
        break;
    default:
        setup_.InitEthernetEngineTail(r, n);
        break;
    }
}

bool CWickmereIn::MainWindowUntitled() const {
    const auto title = tbxui::ownerWindows().windowTitle(tbxui::WindowHandle(m_hMainWnd));
    return title && std::ranges::find(kUntitledTitles, *title) != std::end(kUntitledTitles);
}

void CWickmereIn::RebuildPorts() {
    RebuildPortEntries();
    ReloadPortPages();
}

void CWickmereIn::RebuildPortEntries(bool warnOnDefaults) {
    int32_t same = 0;
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->CompareSetupPath(&same);
    }
    setup_.Ports().entries.clear();
    setup_.Ports().wan.clear();
    setup_.Ports().atm.clear();
    for (size_t i = 0; i < setup_.Ports().records.size(); ++i) {
        setup_.Ports().entries.push_back(std::make_unique<CPortData>());
    }
    setup_.ClearIdList();

    std::string notice;
    size_t defaulted = 0;
    bool realCards = false;
    for (size_t i = 0; i < setup_.Ports().records.size(); ++i) {
        const VANTAPORT& host = *setup_.Ports().records[i];
        CPortData& entry = *setup_.Ports().entries[i];
        const int32_t n = int32_t(i) + 1;
        entry.SetCardType(host.nCardModel);
        const auto& fw = host.CurFirmware;
        entry.SetFirmwareVersion({fw.nPreRelease, fw.nMajor, fw.nMinor, fw.nBuild, fw.nExtra});
        entry.engine.hub = uint32_t(host.nHub);
        entry.engine.slot = uint32_t(host.nSlot);
        entry.engine.port = uint32_t(host.nPort);
        NamePort(i);
        if (same == 0) {
            // A placeholder port (no chassis) takes its stored set-up with its stored card; a
            // chassis port only when its card is the stored one.
            const auto saved =
                setup_.Ports().saved.find(Setup::PortKey(host.nHub, host.nSlot, host.nPort));
            if (saved != setup_.Ports().saved.end() &&
                (host.nCardModel == kPlaceholderModel ||
                 saved->second->CardModel() == entry.CardModel())) {
                const std::string name = entry.engine.portName;
                entry.CopySetupFrom(*saved->second);
                entry.engine.hub = uint32_t(host.nHub);
                entry.engine.slot = uint32_t(host.nSlot);
                entry.engine.port = uint32_t(host.nPort);
                WriteName(entry.engine, name);
                continue;
            }
            realCards = realCards || host.nCardModel != kPlaceholderModel;
        }
        GiveDefaults(entry, n);
        if (defaulted < kNoticeNames) {
            notice += setup_.GetPortDisplayName(i) + "\n";
        } else if (defaulted == kNoticeNames) {
            notice += "...\n";
        }
        ++defaulted;
    }

    for (size_t i = 0; i < setup_.Ports().records.size(); ++i) {
        const CPortData& entry = *setup_.Ports().entries[i];
        if (i >= setup_.Ports().state.size() || setup_.Ports().state[i] == 0) {
            continue;
        }
        const VANTAPORT& host = *setup_.Ports().records[i];
        if (entry.GetPortClass() == kFlowPortWan) {
            setup_.Ports().wan.push_back(std::make_unique<CWANPort>(
                entry.engine.portName, host.nHub, host.nSlot, host.nPort, entry.CardModel()));
        } else if (entry.GetPortClass() == kFlowPortAtm) {
            setup_.Ports().atm.push_back(std::make_unique<CATMPort>(
                entry.engine.portName, host.nHub, host.nSlot, host.nPort, entry.CardModel()));
        }
    }
    // The multicast port list from the ports' own IGMP versions.
    for (size_t i = 0; i < setup_.Ports().entries.size(); ++i) {
        if (setup_.Ports().entries[i]->engine.igmpVersion != 0) {
            setup_.InsertId(int32_t(i));
        }
    }
    changeBus_.Publish(kPortsRefreshCode);

    if (warnOnDefaults && defaulted > 0 && realCards && !MainWindowUntitled() &&
        m_pLoomhall != nullptr) {
        const std::string text = kDefaultsWarningHead + notice + kDefaultsWarningTail;
        int32_t answer = 0;
        m_pLoomhall->ShowMessageBox(text.c_str(), &answer, kExclamation);
    }
}

} // namespace wickmere
