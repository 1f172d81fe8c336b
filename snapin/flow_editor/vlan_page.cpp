#include "flow_editor/vlan_page.h"

#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kIcmpProtocol = 1;
constexpr std::array<int32_t, 2> kUntaggableIcmpKinds = {40, 68};
// IPv4 types and their tagged twins.
constexpr std::array<std::pair<int32_t, int32_t>, 4> kTaggedTypes = {
    {{1002, 1005}, {1003, 1006}, {1004, 1007}, {1008, 1009}}};

constexpr std::array<int32_t, 4> kVlanTypes = {1005, 1006, 1007, 1009};

// Whether the flow's VLAN part carries the transmit tag's priority.
bool HasPriorityField(const CFlowData& flow) {
    const int32_t type = flow.GetFlowType();
    if (std::ranges::find(kVlanTypes, type) != kVlanTypes.end()) {
        return true;
    }
    return (type == kFlowIcmp || type == kFlowIPv6) && flow.txVlanId != CVlan::kUntaggedId;
}

// The transmit tag's priority as the flow's record holds it: in its VLAN part, or for an IPv6
// flow in the IPv6 part's tag byte; none for a flow without one.
std::optional<uint16_t> StoredPriority(CFlowData& flow) {
    if (flow.GetFlowType() == kFlowIPv6) {
        return flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority;
    }
    if (const VlanView vlan = flow.GetVlanRecord()) {
        return *vlan.priority;
    }
    return std::nullopt;
}

void StorePriority(CFlowData& flow, int32_t priority) {
    if (flow.GetFlowType() == kFlowIPv6) {
        flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority = uint8_t(priority);
    } else if (const VlanView vlan = flow.GetVlanRecord()) {
        *vlan.priority = uint16_t(priority);
    }
}

int32_t TypeForTag(int32_t type, bool tagged) {
    for (const auto& [plain, vlan] : kTaggedTypes) {
        if (tagged && type == plain) {
            return vlan;
        }
        if (!tagged && type == vlan) {
            return plain;
        }
    }
    return type;
}

bool IsEthernetPort(const CPortData* port) {
    return port != nullptr && port->GetPortClass() == kFlowPortEthernet;
}

} // namespace

CVlan::CVlan(PageContext context) : HeaderPage(kCaption, context) {
    loading_ = true; // until the dialog has started
    tbxui::ControlSet& c = controls();
    c.add(IDC_VLAN_TX_LABEL, ControlKind::Static, "ID :");
    c.add(IDC_VLAN_TX, ControlKind::ComboList);
    c.add(IDC_VLAN_RX_LABEL, ControlKind::Static, "ID :");
    c.add(IDC_VLAN_RX, ControlKind::ComboList);
    c.add(IDC_VLAN_PRIORITY, ControlKind::ComboList);
    for (int32_t p = 0; p < kPriorities; ++p) {
        c.addItem(IDC_VLAN_PRIORITY, std::to_string(p));
    }
    c.add(IDC_VLAN_CFI, ControlKind::ComboList);
    c.addItem(IDC_VLAN_CFI, "RIF Absent");
    c.addItem(IDC_VLAN_CFI, "RIF Present");
    c.setVisible(IDC_VLAN_CFI, false);
    c.add(IDC_VLAN_STACKED, ControlKind::Edit).readOnly = true;
    c.add(IDC_VLAN_STACKING, ControlKind::Check, "VLAN stacking");
    c.add(IDC_VLAN_EDITOR, ControlKind::Button, "Editor");
    c.add(IDC_VLAN_NOTE, ControlKind::Static,
          "Note: Select Tx VLAN ID to be 4096 for untagged flow.");
    c.on(IDC_VLAN_TX, Notify::SelChange, [this](const auto&) { OnTxId(); });
    c.on(IDC_VLAN_RX, Notify::SelChange, [this](const auto&) { OnRxId(); });
    c.on(IDC_VLAN_PRIORITY, Notify::SelChange, [this](const auto&) {
        MarkModified();
        context_.changes.flowRatesStale = 1;
    });
    c.on(IDC_VLAN_CFI, Notify::SelChange, [this](const auto&) { MarkModified(); });
    c.on(IDC_VLAN_STACKING, Notify::Click, [this](const auto&) { OnStacking(); });
    c.on(IDC_VLAN_EDITOR, Notify::Click, [this](const auto&) { OnEditor(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({group("Tx", grid({fieldOfStatic(IDC_VLAN_TX_LABEL, IDC_VLAN_TX),
                                       field("Priority :", IDC_VLAN_PRIORITY),
                                       field("CFI : ", IDC_VLAN_CFI)})),
                     group("Rx", grid({fieldOfStatic(IDC_VLAN_RX_LABEL, IDC_VLAN_RX)}))}),
                grid({field("Stacked VLAN ID(s) :", IDC_VLAN_STACKED)}),
                row({control(IDC_VLAN_STACKING), control(IDC_VLAN_EDITOR), stretch()}),
                control(IDC_VLAN_NOTE), stretch()}),
        kPageSize});
}

void CVlan::DoDataExchange(tbxui::DataExchange& dx) {
    dx.comboIndex(IDC_VLAN_PRIORITY, m_priority);
    dx.comboIndex(IDC_VLAN_CFI, m_cfi);
    dx.text(IDC_VLAN_STACKED, m_stackedIds, kStackedTextLimit);
    dx.check(IDC_VLAN_STACKING, m_stacking);
}

void CVlan::onCreate() {
    if (CFlowData* flow = GetEditedFlow()) {
        FillVlanLists(*flow);
        LoadFromFlow(*flow);
    }
    loading_ = false;
}

void CVlan::onSetActive() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || flow->IsCustomFrame()) {
        return;
    }
    if (UntaggableIcmp(*flow)) {
        ApplyUntaggableIcmp(*flow);
    } else if (GetSheet() != nullptr && GetSheet()->Host().IsVlanRefreshPending()) {
        FillVlanLists(*flow);
        controls().setEnabled(IDC_VLAN_TX, IsEthernetPort(flow->GetTxPortData()));
        controls().setEnabled(IDC_VLAN_RX, IsEthernetPort(flow->GetRxPortData()));
    }
}

// ---- Lists ----

void CVlan::FillSide(CFlowData& flow, bool transmit) {
    const CPortData* port = transmit ? flow.GetTxPortData() : flow.GetRxPortData();
    const tbxui::ControlId list = transmit ? IDC_VLAN_TX : IDC_VLAN_RX;
    if (port == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    c.clearItems(list);
    const auto index = size_t(transmit ? flow.txAddressIndex : flow.rxAddressIndex);
    const bool ipv6 = flow.GetFlowType() == kFlowIPv6;
    const size_t count = ipv6 ? port->ipv6Networks.size() : port->ipv4Networks.size();
    if (index >= count) {
        return;
    }
    const bool listed = ipv6 ? port->ipv6Networks[index].vlanListPresent != 0
                             : port->ipv4Networks[index].vlanListPresent != 0;
    if (listed) {
        for (const uint16_t id :
             ipv6 ? port->ipv6Networks.VlanIds(index) : port->ipv4Networks.VlanIds(index)) {
            c.addItem(list, std::to_string(id));
        }
    }
    c.addItem(list, std::to_string(kUntaggedId));
}

void CVlan::FillVlanLists(CFlowData& flow) {
    FillSide(flow, true);
    FillSide(flow, false);
    SelectIds(flow);
}

void CVlan::SelectIds(const CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const int32_t tx = c.findExact(IDC_VLAN_TX, std::to_string(flow.txVlanId));
    if (tx >= 0) {
        c.setSelection(IDC_VLAN_TX, tx);
    }
    c.setEnabled(IDC_VLAN_PRIORITY, flow.txVlanId != kUntaggedId);
    const int32_t rx = c.findExact(IDC_VLAN_RX, std::to_string(flow.rxVlanId));
    if (rx >= 0) {
        c.setSelection(IDC_VLAN_RX, rx);
    }
}

// ---- Stacking ----

std::string CVlan::StackedIdsText(const CFlowData& flow) {
    uint32_t count = 0;
    const VlanTag* tags = flow.GetVlanStack(&count);
    std::string text;
    for (uint32_t k = 0; tags != nullptr && k < count; ++k) {
        text += std::to_string(tags[k].id) + "; ";
    }
    if (!text.empty() || flow.txVlanId != kUntaggedId) {
        text += std::to_string(flow.txVlanId) + "(Base)";
    }
    return text;
}

void CVlan::UpdateStacking(CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    const bool available = flow.UsesVlan() && !flow.IsMulticast() && tx != nullptr &&
                           IsStackingCardKind(tx->CardModel());
    tbxui::ControlSet& c = controls();
    if (!available) {
        m_stacking = 0;
        c.setCheck(IDC_VLAN_STACKING, 0);
        c.setEnabled(IDC_VLAN_STACKING, false);
        c.setEnabled(IDC_VLAN_EDITOR, false);
        flow.ClearVlanStack();
    } else {
        uint32_t count = 0;
        flow.GetVlanStack(&count);
        m_stacking = count > 0 ? 1 : 0;
        c.setEnabled(IDC_VLAN_STACKING, true);
        c.setCheck(IDC_VLAN_STACKING, m_stacking);
        c.setEnabled(IDC_VLAN_EDITOR, count > 0);
    }
    std::string text = StackedIdsText(flow);
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                   : text.find_first_not_of(' '));
    m_stackedIds = text;
    c.setText(IDC_VLAN_STACKED, text);
}

// ---- Load and enable rules ----

bool CVlan::UntaggableIcmp(const CFlowData& flow) const {
    const CPortData* tx = flow.GetTxPortData();
    return flow.GetFlowType() == kFlowIcmp && tx != nullptr &&
           std::ranges::find(kUntaggableIcmpKinds, tx->CardModel()) != kUntaggableIcmpKinds.end();
}

void CVlan::ApplyUntaggableIcmp(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    flow.txVlanId = kUntaggedId;
    c.selectText(IDC_VLAN_TX, std::to_string(kUntaggedId));
    c.selectText(IDC_VLAN_RX, std::to_string(kUntaggedId));
    c.setEnabled(IDC_VLAN_PRIORITY, false);
    c.setEnabled(IDC_VLAN_TX, false);
    UpdateStacking(flow);
}

void CVlan::EnableControls() {
    CFlowData* flow = GetEditedFlow();
    if (!realised() || flow == nullptr) {
        return;
    }
    if (UntaggableIcmp(*flow)) {
        ApplyUntaggableIcmp(*flow);
        return;
    }
    tbxui::ControlSet& c = controls();
    c.setEnabled(IDC_VLAN_PRIORITY, flow->UsesVlan());
    UpdateStacking(*flow);
    const bool tx = IsEthernetPort(flow->GetTxPortData());
    const bool rx = IsEthernetPort(flow->GetRxPortData());
    c.setEnabled(IDC_VLAN_TX, tx);
    c.setEnabled(IDC_VLAN_RX, rx);
    if (tx || rx) {
        const bool priority = c.isEnabled(IDC_VLAN_PRIORITY);
        SelectIds(*flow);
        c.setEnabled(IDC_VLAN_PRIORITY, priority);
    }
}

void CVlan::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    const bool was = loading_;
    loading_ = true;
    if (flow.GetIpProtocol() == kIcmpProtocol || flow.IsCustomFrame()) {
        if (flow.GetIpProtocol() == kIcmpProtocol) {
            flow.txVlanId = kUntaggedId;
            SelectIds(flow);
        }
        EnablePageControls(*this, false);
        loading_ = was;
        return;
    }
    EnablePageControls(*this, true);
    EnableControls();
    m_stackedIds = StackedIdsText(flow);
    m_priority = 0;
    if (const std::optional<uint16_t> stored =
            HasPriorityField(flow) ? StoredPriority(flow) : std::nullopt) {
        m_priority = *stored < kPriorities ? *stored : controls().selection(IDC_VLAN_PRIORITY);
    }
    UpdateData(false);
    loading_ = was;
}

int32_t CVlan::SaveToFlow(CFlowData& flow) {
    if (!realised() || flow.IsCustomFrame()) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    if (HasPriorityField(flow)) {
        StorePriority(flow, m_priority);
    }
    return 1;
}

// ---- User actions ----

void CVlan::RefreshTrafficTags() {
    if (ITrafficView* traffic = Traffic()) {
        traffic->RefreshVlanTagLists();
    }
}

void CVlan::OnTxId() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const int32_t chosen = std::atoi(c.itemText(IDC_VLAN_TX, c.selection(IDC_VLAN_TX)).c_str());
    c.setEnabled(IDC_VLAN_PRIORITY, chosen != kUntaggedId);
    if (flow->GetIpProtocol() == kIcmpProtocol) {
        context_.host.Ask(kNoIcmpVlan, kOkBox);
        flow->txVlanId = kUntaggedId;
        c.selectText(IDC_VLAN_TX, std::to_string(kUntaggedId));
    } else if (chosen != flow->txVlanId) {
        flow->txVlanId = chosen;
        const int32_t type = TypeForTag(flow->GetFlowType(), chosen != kUntaggedId);
        if (type != flow->GetFlowType() && Traffic() != nullptr) {
            Traffic()->ChangeFlowType(flow, type);
        }
        context_.changes.flowRatesStale = 1;
        UpdateStacking(*flow);
        MarkModified();
    }
    RefreshTrafficTags();
}

void CVlan::OnRxId() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const int32_t chosen = std::atoi(c.itemText(IDC_VLAN_RX, c.selection(IDC_VLAN_RX)).c_str());
    if (chosen != flow->rxVlanId) {
        flow->rxVlanId = chosen;
        MarkModified();
    }
}

void CVlan::OnStacking() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    RefreshTrafficTags();
    tbxui::ControlSet& c = controls();
    m_stacking = c.check(IDC_VLAN_STACKING);
    c.setEnabled(IDC_VLAN_EDITOR, m_stacking != 0);
    if (m_stacking != 0) {
        OnEditor();
    } else {
        flow->ClearVlanStack();
        UpdateStacking(*flow);
    }
    RefreshTrafficTags();
}

void CVlan::OnEditor() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    VlanStackDlg editor(0, [this](const std::string& text) { Notice(text); });
    editor.baseId = uint16_t(flow->txVlanId);
    editor.basePriority =
        uint8_t(std::atoi(c.itemText(IDC_VLAN_PRIORITY, c.selection(IDC_VLAN_PRIORITY)).c_str()));
    uint32_t stored = 0;
    const VlanTag* tags = flow->GetVlanStack(&stored);
    std::vector<VlanTag> copy(VlanStackDlg::kMaxTags);
    std::copy_n(tags, std::min<uint32_t>(stored, VlanStackDlg::kMaxTags), copy.begin());
    auto count = int32_t(std::min<uint32_t>(stored, VlanStackDlg::kMaxTags));
    editor.ExchangeTags(count, copy.data(), 1);
    tbxui::IDialogRunner* runner = Runner();
    if (runner != nullptr && runner->runModal(editor) == tbxui::IDOK) {
        editor.ExchangeTags(count, copy.data(), 0);
        flow->ClearVlanStack();
        flow->SetVlanStack(copy.data(), uint32_t(count), editor.basePriority, true);
        m_stackedIds = StackedIdsText(*flow);
        c.setText(IDC_VLAN_STACKED, m_stackedIds);
        MarkModified();
    }
    flow->GetVlanStack(&stored);
    if (stored == 0) {
        m_stacking = 0;
        c.setCheck(IDC_VLAN_STACKING, 0);
        c.setEnabled(IDC_VLAN_EDITOR, false);
    }
    RefreshTrafficTags();
}

} // namespace wickmere::flow_editor
