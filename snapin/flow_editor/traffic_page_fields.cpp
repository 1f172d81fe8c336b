// The Traffic page's protocol, frame-size, VLAN tag and variable-field controls, their checks and
// their handlers.
#include "core/snapin_views.h"
#include "flow_editor/cyclic_rules.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/flow_type_change.h"
#include "flow_editor/frame_size_area.h"
#include "flow_editor/ip_page.h"
#include "flow_editor/traffic_page.h"

#include "core/card_models.h"
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/edit_helpers.h"
#include "test_setup/loads_dialog.h"
#include "test_setup/table_grid.h"

#include "ui/core/dialog.h"
#include "ui/core/ui_types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::Notify;

constexpr int32_t kNoNextHeader = 59;
constexpr int32_t kDefaultTableSize = 10;
constexpr int32_t kUncheckedRtpLength = 128;
constexpr std::array<int32_t, 14> kVariablePortTypes = {
    kFlowUdp,  kFlowTcp,    kFlowVlanUdp, kFlowVlanTcp,    kFlowRtp,     kFlowVlanRtp, kFlowMplsUdp,
    kFlowIPv6, kFlowPosUdp, kFlowPosTcp,  kFlowPosMplsUdp, kFlowPosIPv6, kFlowAtmUdp,  kFlowAtmTcp};
// The record's step words of the four VLAN tag boxes.
constexpr std::array<VariableBox, 4> kTagBoxes = {VariableBox::Tag1Id, VariableBox::Tag1Priority,
                                                  VariableBox::Tag2Id, VariableBox::Tag2Priority};

bool IsIPv6Protocol(int32_t protocol) {
    return protocol == 0 || protocol == kProtocolTcp || protocol == kProtocolUdp;
}

std::string Formatted(const char* format, int32_t a, int32_t b) {
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), format, a, b);
    return text.data();
}

} // namespace

void CTraffic::AddListHandlers() {
    tbxui::ControlSet& c = controls();
    c.on(IDC_TR_IP_PROTOCOLS, Notify::SelEndOk, [this](const ControlEvent&) {
        OnIpProtocolList();
        MarkModified();
    });
    c.on(IDC_TR_MPLS_PROTOCOLS, Notify::SelEndOk,
         [this](const ControlEvent&) { OnMplsProtocolList(); });
    c.on(IDC_TR_PROTOCOL, Notify::Change, [this](const ControlEvent&) { OnProtocolTyped(); });
    c.on(IDC_TR_PROTOCOL, Notify::KillFocus, [this](const ControlEvent&) { OnProtocolLeft(); });
    c.on(IDC_TR_RTP_VOICE, Notify::Click, [this](const ControlEvent&) { OnRtpVoice(); });
    c.on(IDC_TR_IMIX_FLOW, Notify::Click, [this](const ControlEvent&) { OnImixFlow(); });
    c.on(IDC_TR_IMIX, Notify::SelChange, [this](const ControlEvent&) { OnImixList(); });
    c.on(IDC_TR_IMIX_FRAME, Notify::SelChange, [this](const ControlEvent&) { OnImixFrame(); });
    c.on(IDC_TR_EDIT_TABLE, Notify::Click, [this](const ControlEvent&) { OnEditTable(); });
    c.on(IDC_TR_TAG1_LIST, Notify::SelChange, [this](const ControlEvent&) { OnTagList(1); });
    c.on(IDC_TR_TAG2_LIST, Notify::SelChange, [this](const ControlEvent&) { OnTagList(2); });
    c.on(IDC_TR_CYCLIC, Notify::Click, [this](const ControlEvent&) { OnCyclic(); });
    c.on(IDC_TR_MPLS, Notify::Click, [this](const ControlEvent&) { OnMplsBox(); });
    c.on(IDC_TR_IPV6, Notify::Click, [this](const ControlEvent&) { OnIPv6Box(); });
    c.on(IDC_TR_SIGNATURE, Notify::Click, [this](const ControlEvent&) { MarkModified(); });
    c.on(IDC_TR_CELL_LOSS, Notify::Click, [this](const ControlEvent&) { MarkModified(); });
    c.on(IDC_TR_SKIP_SUBNET, Notify::Click, [this](const ControlEvent&) { MarkModified(); });
}

void CTraffic::AddBoxHandlers() {
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        controls().on(kBoxIds.at(box), Notify::Click,
                      [this, box](const ControlEvent&) { OnVariableFieldBox(VariableBox(box)); });
    }
}

// Protocols.

void CTraffic::FillProtocolLists() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TR_IP_PROTOCOLS);
    for (const ProtocolName& p : ProtocolNameTable) {
        c.addItem(IDC_TR_IP_PROTOCOLS, p.keyword, uint32_t(p.number));
    }
    c.clearItems(IDC_TR_MPLS_PROTOCOLS);
    for (const ProtocolName& p : MplsProtocolTable) {
        c.addItem(IDC_TR_MPLS_PROTOCOLS, p.keyword, uint32_t(p.number));
    }
}

int32_t CTraffic::GetFlowIpProtocol(const CFlowData& flow) const {
    if (flow.IsCustomFrame()) {
        return 0;
    }
    if (!flow.IsIPv6()) {
        return flow.GetIpProtocol();
    }
    const std::vector<uint8_t> codes = flow.ChainCodes();
    int32_t protocol = 0;
    if (codes.empty()) {
        const IPv6ShortHead* head = flow.IPv6ShortHeadRecord();
        protocol = head != nullptr ? head->protocol : 0;
    } else {
        const auto end = std::find(codes.begin(), codes.end(), uint8_t(kNoNextHeader));
        protocol = end == codes.begin() ? kNoNextHeader : *(end - 1);
    }
    return IsIPv6Protocol(protocol) ? protocol : 0;
}

bool CTraffic::MplsListShown() const {
    return const_cast<CTraffic*>(this)->controls().isVisible(IDC_TR_MPLS_PROTOCOLS);
}

void CTraffic::ShowMplsList(bool mpls) {
    controls().setVisible(IDC_TR_MPLS_PROTOCOLS, mpls);
    controls().setVisible(IDC_TR_IP_PROTOCOLS, !mpls);
}

void CTraffic::ShowProtocol(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const int32_t protocol = GetFlowIpProtocol(flow);
    const bool wasLoading = m_loading;
    m_loading = true;
    c.setText(IDC_TR_PROTOCOL, std::to_string(protocol));
    const bool mpls = flow.IsMplsFlow();
    const ControlId list = mpls ? IDC_TR_MPLS_PROTOCOLS : IDC_TR_IP_PROTOCOLS;
    const std::optional<size_t> found = mpls ? FindProtocol(MplsProtocolTable, protocol)
                                             : FindProtocol(ProtocolNameTable, protocol);
    c.setSelection(list, found ? int32_t(*found) : 0);
    if (context_.host.VoiceEdition()) {
        c.setCheck(IDC_TR_RTP_VOICE, flow.IsRtpFlow() ? 1 : 0);
        if (flow.IsRtpFlow()) {
            m_frameLength = flow.GetFlowRecord()->frameLength + kEthernetCrcSize;
        }
    }
    m_loading = wasLoading;
}

void CTraffic::SelectNextProtocol(CFlowData& flow, bool mplsList) {
    if (!flow.GetIPv4Header()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const int32_t protocol = flow.GetIpProtocol();
    const std::optional<size_t> found = mplsList ? FindProtocol(MplsProtocolTable, protocol)
                                                 : FindProtocol(ProtocolNameTable, protocol);
    c.setSelection(mplsList ? IDC_TR_MPLS_PROTOCOLS : IDC_TR_IP_PROTOCOLS,
                   found ? int32_t(*found) : 0);
    if (!found) {
        flow.SetIpProtocol(0);
        if (mplsList) {
            const bool wasLoading = m_loading;
            m_loading = true;
            c.setText(IDC_TR_PROTOCOL, "0");
            m_loading = wasLoading;
        }
    }
}

void CTraffic::SelectProtocolInList(int32_t protocol) {
    const bool mpls = MplsListShown();
    const std::optional<size_t> found = mpls ? FindProtocol(MplsProtocolTable, protocol)
                                             : FindProtocol(ProtocolNameTable, protocol);
    if (found) {
        controls().setSelection(mpls ? IDC_TR_MPLS_PROTOCOLS : IDC_TR_IP_PROTOCOLS,
                                int32_t(*found));
    }
    UpdateControls();
}

int32_t CTraffic::CheckIcmpSupport() {
    if (GetEditedFlow() == nullptr) {
        return 0;
    }
    if (TxPort() == nullptr) {
        return 1;
    }
    tbxui::ControlSet& c = controls();
    const ControlId list = MplsListShown() ? IDC_TR_MPLS_PROTOCOLS : IDC_TR_IP_PROTOCOLS;
    const int32_t selection = c.selection(list);
    const int32_t listed = selection >= 0 ? int32_t(c.itemData(list, selection)) : 0;
    const bool icmp = listed == kProtocolIcmp || c.text(IDC_TR_PROTOCOL) == "1";
    if (!cards::IsIcmpAsIpCard(TxModel()) || !icmp) {
        return 1;
    }
    ShowMessage(kNoIcmp);
    const bool wasLoading = m_loading;
    m_loading = true;
    c.setText(IDC_TR_PROTOCOL, "0");
    m_loading = wasLoading;
    c.setSelection(list, 0);
    return 0;
}

int32_t CTraffic::SyncNextProtocol(bool message) {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || !flow->IsIPv6()) {
        return 1;
    }
    const int32_t typed = std::atoi(controls().text(IDC_TR_PROTOCOL).c_str());
    if (IsIPv6Protocol(typed)) {
        return 1;
    }
    if (message) {
        ShowMessage(kIPv6Protocol);
    }
    const std::vector<uint8_t> codes = flow->ChainCodes();
    int32_t protocol = 0;
    if (codes.empty()) {
        const IPv6ShortHead* head = flow->IPv6ShortHeadRecord();
        protocol = head != nullptr ? head->protocol : 0;
    } else {
        protocol = codes.front() == kNoNextHeader ? 0 : codes.front();
    }
    flow->SetIpProtocol(protocol);
    const bool wasLoading = m_loading;
    m_loading = true;
    controls().setText(IDC_TR_PROTOCOL, std::to_string(protocol));
    m_loading = wasLoading;
    const std::optional<size_t> found = FindProtocol(ProtocolNameTable, protocol);
    controls().setSelection(IDC_TR_IP_PROTOCOLS, found ? int32_t(*found) : 0);
    return 0;
}

void CTraffic::OnIpProtocolList() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    const int32_t selection = c.selection(IDC_TR_IP_PROTOCOLS);
    if (flow == nullptr || selection < 0) {
        return;
    }
    const auto protocol = int32_t(c.itemData(IDC_TR_IP_PROTOCOLS, selection));
    const bool wasLoading = m_loading;
    m_loading = true;
    c.setText(IDC_TR_PROTOCOL, std::to_string(protocol));
    m_loading = wasLoading;
    if (SyncNextProtocol(true) != 0) {
        flow->SetIpProtocol(protocol);
    }
    UpdateControls();
    CheckIcmpSupport();
}

void CTraffic::OnMplsProtocolList() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    const int32_t selection = c.selection(IDC_TR_MPLS_PROTOCOLS);
    if (flow == nullptr || selection < 0) {
        return;
    }
    const auto protocol = int32_t(c.itemData(IDC_TR_MPLS_PROTOCOLS, selection));
    const bool wasLoading = m_loading;
    m_loading = true;
    c.setText(IDC_TR_PROTOCOL, std::to_string(protocol));
    m_loading = wasLoading;
    if (m_mpls != 0) {
        ChooseMplsNextProtocol(*flow, protocol, TxModel(), ContextFor(*flow));
    }
    UpdateControls();
    MarkModified();
}

void CTraffic::OnProtocolTyped() {
    if (m_loading) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const std::optional<TypedProtocol> typed = FollowTypedProtocol(c.text(IDC_TR_PROTOCOL));
    if (!typed) {
        return;
    }
    if (typed->text != c.text(IDC_TR_PROTOCOL)) {
        m_loading = true;
        c.setText(IDC_TR_PROTOCOL, typed->text);
        m_loading = false;
    }
    c.setSelection(IDC_TR_IP_PROTOCOLS, int32_t(typed->selection));
    MarkModified();
}

void CTraffic::OnProtocolLeft() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    const int32_t selection = c.selection(IDC_TR_IP_PROTOCOLS);
    if (flow == nullptr || selection < 0 ||
        int32_t(c.itemData(IDC_TR_IP_PROTOCOLS, selection)) != kProtocolIcmp || flow->IsIPv6() ||
        !flow->UsesVlan()) {
        return;
    }
    ShowMessage(kNoVlanIcmp);
    c.setText(IDC_TR_PROTOCOL, std::to_string(flow->GetIpProtocol()));
}

void CTraffic::OnRtpVoice() {
    tbxui::ControlSet& c = controls();
    c.setText(IDC_TR_PROTOCOL, std::to_string(kProtocolUdp));
    CFlowSheet* sheet = GetSheet();
    if (sheet != nullptr) {
        sheet->Host().SaveSelectedFlow();
    }
    CFlowData* flow = GetEditedFlow();
    const CPortData* tx = TxPort();
    if (flow != nullptr && tx != nullptr) {
        const bool checked = c.check(IDC_TR_RTP_VOICE) != 0;
        const int32_t length =
            checked ? RtpVoiceFrameLength(flow->GetFlowType(), tx->engine.medium.ethernet.codecType)
                    : kUncheckedRtpLength;
        if (length > 0) {
            m_frameLength = length;
            const bool wasLoading = m_loading;
            m_loading = true;
            c.setText(IDC_TR_FRAME_LENGTH, std::to_string(length));
            m_loading = wasLoading;
        }
        c.setEnabled(IDC_TR_FRAME_LENGTH, !checked);
    }
    OnVariableFieldBox(std::nullopt);
}

// Frame sizes.

FrameSizeSettings CTraffic::CurrentFrameSizeSettings() const {
    const TestParameters& p = setup_.Parameters().test;
    return FrameSizeSettings{p.frameLenTabeling == 1, p.frameSizeAutomation != 0,
                             p.steppedFrameSizes == 1};
}

void CTraffic::FollowFrameSizeSettings() {
    CFlowData* flow = GetEditedFlow();
    // An IMIX flow's area does not depend on the settings.
    if (flow != nullptr && flow->imixFlag == 0 && CurrentFrameSizeSettings() != arrangedSizes_) {
        ArrangeFrameSizeArea(*flow);
    }
}

void CTraffic::ArrangeFrameSizeArea(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const TestParameters& p = setup_.Parameters().test;
    arrangedSizes_ = CurrentFrameSizeSettings();
    const FrameSizeArea area =
        flow_editor::ArrangeFrameSizeArea(flow.imixFlag != 0, arrangedSizes_);
    const auto show = [&c](std::initializer_list<ControlId> ids, bool visible) {
        for (const ControlId id : ids) {
            c.setVisible(id, visible);
        }
    };
    show({IDC_TR_IMIX_LABEL, IDC_TR_IMIX, IDC_TR_FRAME_LABEL, IDC_TR_IMIX_FRAME},
         area == FrameSizeArea::Imix);
    show({IDC_TR_SEQ_LABEL, IDC_TR_SEQUENCE, IDC_TR_EDIT_TABLE}, area == FrameSizeArea::Sequence);
    show({IDC_TR_AUTOMATION_LABEL, IDC_TR_AUTOMATION_NOTE}, area == FrameSizeArea::Automation);
    show({IDC_TR_FRAME_LENGTH}, area == FrameSizeArea::Length);
    if (area == FrameSizeArea::Imix) {
        LoadImixList(flow);
    } else if (area == FrameSizeArea::Sequence) {
        FillSequenceList(flow);
    } else if (area == FrameSizeArea::Automation) {
        c.setText(IDC_TR_AUTOMATION_NOTE, AutomationNote(p.steppedFrameSizes == 1));
    }
}

void CTraffic::LoadImixList(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TR_IMIX);
    for (const auto& table : setup_.Tables().imix) {
        c.addItem(IDC_TR_IMIX, table->name);
    }
    const ImixTable* owner = flow.imixStep != nullptr ? flow.imixStep->owner : nullptr;
    const auto tables = setup_.Tables().imix.begin();
    const auto found =
        std::find_if(tables, setup_.Tables().imix.end(),
                     [owner](const std::unique_ptr<ImixTable>& t) { return t.get() == owner; });
    if (owner != nullptr && found != setup_.Tables().imix.end()) {
        c.setSelection(IDC_TR_IMIX, int32_t(found - tables));
        FillImixFrameList(flow);
        for (size_t i = 0; i < owner->steps.size(); ++i) {
            if (owner->steps[i].get() == flow.imixStep) {
                c.setSelection(IDC_TR_IMIX_FRAME, int32_t(i));
            }
        }
        return;
    }
    c.setSelection(IDC_TR_IMIX, 0);
    FillImixFrameList(flow);
    c.setSelection(IDC_TR_IMIX_FRAME, 0);
    if (!setup_.Tables().imix.empty() && !setup_.Tables().imix.front()->steps.empty()) {
        UseImixFrame(flow, setup_.Tables().imix.front()->steps.front().get());
    }
}

void CTraffic::FillImixFrameList(CFlowData& /*flow*/) {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TR_IMIX_FRAME);
    const int32_t table = c.selection(IDC_TR_IMIX);
    if (table < 0 || size_t(table) >= setup_.Tables().imix.size()) {
        return;
    }
    const auto& steps = setup_.Tables().imix[size_t(table)]->steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        c.addItem(IDC_TR_IMIX_FRAME, ImixFrameText(i + 1, steps[i]->frameSize));
    }
}

void CTraffic::UseImixFrame(CFlowData& flow, ImixStep* step) {
    if (flow.imixStep != nullptr) {
        auto& counts = flow.imixStep->useCounts;
        const auto entry = counts.find(flow.txPort);
        if (entry != counts.end() && --entry->second <= 0) {
            counts.erase(entry);
        }
    }
    flow.imixStep = step;
    if (step != nullptr) {
        ++step->useCounts[flow.txPort];
    }
}

void CTraffic::EndImixUse(CFlowData& flow) {
    flow.imixFlag = 0;
    UseImixFrame(flow, nullptr);
}

void CTraffic::OnImixFlow() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    if (controls().check(IDC_TR_IMIX_FLOW) != 0) {
        flow->imixFlag = 1;
    } else {
        EndImixUse(*flow);
    }
    ArrangeFrameSizeArea(*flow);
    context_.changes.imixChanged = 1;
    MarkModified();
}

void CTraffic::OnImixList() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    FillImixFrameList(*flow);
    controls().setSelection(IDC_TR_IMIX_FRAME, 0);
    OnImixFrame();
}

void CTraffic::OnImixFrame() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    const int32_t table = c.selection(IDC_TR_IMIX);
    const int32_t frame = c.selection(IDC_TR_IMIX_FRAME);
    if (flow == nullptr || table < 0 || size_t(table) >= setup_.Tables().imix.size() || frame < 0) {
        return;
    }
    const auto& steps = setup_.Tables().imix[size_t(table)]->steps;
    if (size_t(frame) < steps.size()) {
        UseImixFrame(*flow, steps[size_t(frame)].get());
    }
    MarkModified();
}

int32_t CTraffic::CheckImixFrameSizes(int32_t smallest, int32_t largest) {
    tbxui::ControlSet& c = controls();
    const int32_t selection = c.selection(IDC_TR_IMIX_FRAME);
    const std::string text = selection >= 0 ? c.itemText(IDC_TR_IMIX_FRAME, selection) : "";
    const size_t open = text.find('(');
    const int32_t size = open == std::string::npos ? 0 : std::atoi(text.c_str() + open + 1);
    if (size == kRandomFrameSize || FrameLengthPasses(size, smallest, largest)) {
        return 1;
    }
    PlatformBox(size < smallest ? Formatted(kImixBelow, size, smallest)
                                : Formatted(kImixAbove, size, largest),
                tbxui::MB_OK);
    return 0;
}

void CTraffic::FillSequenceList(const CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    FillSequenceCombo(setup_, &controls(), IDC_TR_SEQUENCE, &flow,
                      tx != nullptr && tx->AllowsCyclic() ? 1 : 0);
}

void CTraffic::OnEditTable() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    SaveToFlow(*flow, -1);
    tbxui::IDialogRunner* runner =
        dialogs_ != nullptr ? dialogs_ : context_.host.Sheet().DialogRunner();
    if (runner == nullptr) {
        return;
    }
    const FrameLenTable& table = setup_.Tables().frameLengths;
    TableServices services{context_.host.Loomhall(), runner, viewPopupMenus(), viewClipboard()};
    LoadsDlg dialog(LoadsDlg::kFrameSizeMode, context_, services,
                    table.iterations > 0 ? table.iterations : kDefaultTableSize,
                    table.SequenceCount() > 0 ? table.SequenceCount() : kDefaultTableSize);
    dialog.frameFillStep = table.fillStep;
    if (runner->runModal(dialog) == tbxui::IDOK) {
        setup_.Tables().frameLengths.fillStep = dialog.frameFillStep;
        FillSequenceList(*flow);
    }
    MarkModified();
}

// VLAN tag fields.

void CTraffic::LoadVlanTagFields(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    FlowFlowRecord& r = *flow.GetFlowRecord();
    for (const ControlId id : {IDC_TR_TAG1_LIST, IDC_TR_TAG2_LIST}) {
        c.clearItems(id);
    }
    for (const VariableBox box : kTagBoxes) {
        SetBox(box, false);
    }
    const CPortData* tx = TxPort();
    const bool varies = tx != nullptr && tx->AllowsCyclic();
    uint32_t stack = 0;
    flow.GetVlanStack(&stack);
    const std::vector<std::string> entries =
        VlanTagEntries(varies, flow.txVlanId != kUntagged, stack);
    for (const std::string& entry : entries) {
        c.addItem(IDC_TR_TAG1_LIST, entry);
        c.addItem(IDC_TR_TAG2_LIST, entry);
    }
    const bool tagged = varies && flow.txVlanId != kUntagged;
    for (const ControlId id : {IDC_TR_TAG1_LIST, IDC_TR_TAG2_LIST, IDC_TR_TAG1_ID,
                               IDC_TR_TAG1_PRIORITY, IDC_TR_TAG2_ID, IDC_TR_TAG2_PRIORITY}) {
        c.setEnabled(id, tagged);
    }
    if (!tagged) {
        c.setSelection(IDC_TR_TAG1_LIST, 0);
        c.setSelection(IDC_TR_TAG2_LIST, 0);
    } else {
        for (const VariableBox box : kTagBoxes) {
            SetBox(box, r.variableSteps[kVariableModeWord.at(size_t(box))] != 0);
        }
        if (r.highDensity != 0) {
            SetBox(VariableBox::Tag1Priority,
                   BoxOn(VariableBox::Tag1Priority) && !BoxOn(VariableBox::Tag1Id));
            SetBox(VariableBox::Tag2Priority,
                   BoxOn(VariableBox::Tag2Priority) && !BoxOn(VariableBox::Tag2Id));
        }
        struct Group {
            uint8_t& selection;
            VariableBox id, priority;
        };
        for (const Group& g :
             {Group{r.keptValue3, VariableBox::Tag1Id, VariableBox::Tag1Priority},
              Group{r.keptValue4, VariableBox::Tag2Id, VariableBox::Tag2Priority}}) {
            if (g.selection >= entries.size() || (!BoxOn(g.id) && !BoxOn(g.priority))) {
                g.selection = 0;
                SetBox(g.id, false);
                SetBox(g.priority, false);
                r.variableSteps[kVariableModeWord.at(size_t(g.id))] = 0;
                r.variableSteps[kVariableModeWord.at(size_t(g.priority))] = 0;
            }
        }
        if (r.keptValue3 == r.keptValue4) {
            SetBox(VariableBox::Tag2Id, BoxOn(VariableBox::Tag2Id) && !BoxOn(VariableBox::Tag1Id));
            SetBox(VariableBox::Tag2Priority,
                   BoxOn(VariableBox::Tag2Priority) && !BoxOn(VariableBox::Tag1Priority));
        }
        c.setSelection(IDC_TR_TAG1_LIST, r.keptValue3);
        c.setSelection(IDC_TR_TAG2_LIST, r.keptValue4);
    }
    for (const VariableBox box : kTagBoxes) {
        c.setCheck(kBoxIds.at(size_t(box)), BoxOn(box) ? 1 : 0);
    }
}

void CTraffic::StoreVlanTagFields(CFlowData& flow) {
    FlowFlowRecord& r = *flow.GetFlowRecord();
    for (const VariableBox box : kTagBoxes) {
        int32_t& mode = r.variableSteps[kVariableModeWord.at(size_t(box))];
        mode = BoxOn(box) ? std::max(mode, 1) : 0;
    }
    r.keptValue3 = uint8_t(std::max(controls().selection(IDC_TR_TAG1_LIST), 0));
    r.keptValue4 = uint8_t(std::max(controls().selection(IDC_TR_TAG2_LIST), 0));
}

void CTraffic::OnTagList(int32_t group) {
    tbxui::ControlSet& c = controls();
    if (c.selection(IDC_TR_TAG1_LIST) == c.selection(IDC_TR_TAG2_LIST)) {
        const bool first = group == 1;
        const VariableBox otherId = first ? VariableBox::Tag2Id : VariableBox::Tag1Id;
        const VariableBox otherPriority =
            first ? VariableBox::Tag2Priority : VariableBox::Tag1Priority;
        const VariableBox ownId = first ? VariableBox::Tag1Id : VariableBox::Tag2Id;
        const VariableBox ownPriority =
            first ? VariableBox::Tag1Priority : VariableBox::Tag2Priority;
        if (BoxOn(otherId) && BoxOn(ownId)) {
            SetBox(otherId, false);
            c.setCheck(kBoxIds.at(size_t(otherId)), 0);
        }
        if (BoxOn(otherPriority) && BoxOn(ownPriority)) {
            SetBox(otherPriority, false);
            c.setCheck(kBoxIds.at(size_t(otherPriority)), 0);
        }
    }
    EnableCountEdits(true);
    MarkModified();
}

// Frame length and counts.

void CTraffic::OnFrameLengthTyped() {
    if (m_loading) {
        return;
    }
    ApplyLengthTypingRule();
}

void CTraffic::OnFrameLengthLeft() {
    tbxui::ControlSet& c = controls();
    const int32_t length = std::atoi(c.text(IDC_TR_FRAME_LENGTH).c_str());
    const int32_t smallest = GetMinFrameLength();
    const int32_t largest = GetMaxFrameLength();
    if (TxClass() == kFlowPortWan) {
        const std::optional<LengthReset> proposal =
            WanFrameLength(length, GetLineCrcSize(), smallest, largest);
        if (proposal && PlatformBox(proposal->message, tbxui::MB_OKCANCEL) == tbxui::IDOK) {
            m_frameLength = proposal->length;
            c.setText(IDC_TR_FRAME_LENGTH, std::to_string(m_frameLength));
        }
        return;
    }
    if (const std::optional<LengthReset> reset = CheckFrameLength(length, smallest, largest)) {
        PlatformBox(reset->message, tbxui::MB_OK);
        m_frameLength = reset->length;
        c.setText(IDC_TR_FRAME_LENGTH, std::to_string(m_frameLength));
    }
}

void CTraffic::OnCountTyped(ControlId id, CountEdit edit) {
    const CPortData* side = edit == CountEdit::DestinationStutter ? RxPort() : TxPort();
    const bool cyclic = side != nullptr && side->AllowsCyclic();
    tbxui::ControlSet& c = controls();
    if (const std::optional<CountLimit> limit =
            LimitCountText(c.text(id), CountTypingMaximum(edit, cyclic), true, nullptr)) {
        c.setText(id, limit->text);
        c.setTextSelection(id, int32_t(limit->text.size()), 0);
    }
    MarkModified();
}

void CTraffic::OnCountLeft(ControlId id, CountEdit edit) {
    tbxui::ControlSet& c = controls();
    if (const std::optional<CountLimit> limit =
            LimitCountText(c.text(id), CountMinimum(edit), false, CountName(edit))) {
        ShowMessage(limit->message);
        c.setText(id, limit->text);
        c.setTextSelection(id, int32_t(limit->text.size()), 0);
    }
    MarkModified();
}

// Variable fields.

void CTraffic::OnVariableFieldBox(std::optional<VariableBox> clicked) {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    if (clicked) {
        const bool on = c.check(kBoxIds.at(size_t(*clicked))) != 0;
        SetBox(*clicked, on);
        const bool multicast = flow != nullptr && flow->IsMulticast();
        if (multicast &&
            (*clicked == VariableBox::DestinationIp || *clicked == VariableBox::DestinationMac)) {
            const VariableBox other = *clicked == VariableBox::DestinationIp
                                          ? VariableBox::DestinationMac
                                          : VariableBox::DestinationIp;
            c.setCheck(kBoxIds.at(size_t(other)), on ? 1 : 0);
        }
        const auto tag = std::find(kTagBoxes.begin(), kTagBoxes.end(), *clicked);
        if (on && tag != kTagBoxes.end()) {
            const auto position = size_t(tag - kTagBoxes.begin());
            if (c.check(IDC_TR_CYCLIC) != 0) {
                c.setCheck(kBoxIds.at(size_t(kTagBoxes.at(position ^ 1U))), 0);
            }
            if (c.selection(IDC_TR_TAG1_LIST) == c.selection(IDC_TR_TAG2_LIST)) {
                c.setCheck(kBoxIds.at(size_t(kTagBoxes.at(position ^ 2U))), 0);
            }
        }
    }
    const VariableBoxes before = GetVariableBoxes();
    UpdateData(true);
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        m_boxes.at(box) = c.check(kBoxIds.at(box));
    }
    const int32_t type = FlowTypeFromControls();
    if ((BoxOn(VariableBox::SourcePort) || BoxOn(VariableBox::DestinationPort)) &&
        std::find(kVariablePortTypes.begin(), kVariablePortTypes.end(), type) ==
            kVariablePortTypes.end() &&
        type != kFlowPosIPv6) {
        ShowMessage(kInvalidVariable);
        SetBox(VariableBox::SourcePort, false);
        SetBox(VariableBox::DestinationPort, false);
        UpdateData(false);
        c.setCheck(IDC_TR_SRC_TCP_UDP, 0);
        c.setCheck(IDC_TR_DST_TCP_UDP, 0);
        return;
    }
    UpdateControls();
    if (clicked) {
        CheckCyclicSelection(*clicked, BoxOn(*clicked) && !before.at(size_t(*clicked)));
    }
    MarkModified();
    UpdateData(false);
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        c.setCheck(kBoxIds.at(box), m_boxes.at(box));
    }
    if (flow != nullptr && clicked &&
        (*clicked == VariableBox::SourceIp || *clicked == VariableBox::DestinationIp)) {
        uint8_t& dhcp = *clicked == VariableBox::SourceIp
                            ? flow->GetFlowRecord()->sourceByDhcp
                            : flow->GetFlowRecord()->destinationByDhcp;
        if (BoxOn(*clicked) && dhcp == 1) {
            ShowMessage(kDhcpCycled);
            dhcp = 0;
            ClearIpPageDhcp(*clicked);
        }
        RecountDhcpFlows();
    }
    EnableCountEdits(true);
}

// The IP page keeps its own DHCP values and would store them back.
void CTraffic::ClearIpPageDhcp(VariableBox box) {
    CFlowSheet* sheet = GetSheet();
    auto* ip = sheet != nullptr ? dynamic_cast<CIp*>(sheet->GetPage(PageKind::Ip)) : nullptr;
    if (ip != nullptr) {
        ip->SetDhcpCheck(box == VariableBox::SourceIp ? CIp::kSourceSide : CIp::kDestinationSide,
                         0);
    }
}

void CTraffic::RecountDhcpFlows() {
    const auto& flows = setup_.Flows().flows;
    flowEdits_.SetDhcpInUse(std::any_of(flows.begin(), flows.end(), [](const auto& f) {
        const FlowFlowRecord* r = f->GetFlowRecord();
        return f->active != 0 && r != nullptr &&
               (r->sourceByDhcp == 1 || r->destinationByDhcp == 1);
    }));
}

void CTraffic::CheckCyclicSelection(VariableBox box, bool turnedOn) {
    tbxui::ControlSet& c = controls();
    if (!c.isEnabled(IDC_TR_CYCLIC) || c.check(IDC_TR_CYCLIC) == 0) {
        return;
    }
    VariableBoxes boxes = GetVariableBoxes();
    if (!BoxOn(box)) {
        if (BoxesOn() == 1 && !CyclicRemainderAllowed(TxModel(), boxes)) {
            ShowMessage(kCyclicUnselected);
            SetBox(box, true);
        }
        return;
    }
    if (!turnedOn) {
        return;
    }
    const CyclicVerdict verdict = flow_editor::CheckCyclicSelection(TxModel(), boxes);
    if (verdict == CyclicVerdict::NotSupported) {
        ShowMessage(kCyclicNotSupported);
        SetBox(box, false);
    } else if (verdict == CyclicVerdict::TooMany) {
        ShowMessage(kCyclicTooMany);
        const CFlowData* flow = GetEditedFlow();
        if (flow != nullptr && flow->IsMulticast() && KeepMulticastDestination(boxes)) {
            for (size_t b = 0; b < kVariableBoxes; ++b) {
                m_boxes.at(b) = boxes.at(b) ? 1 : 0;
            }
        } else {
            SetBox(box, false);
        }
    }
}

void CTraffic::CheckCyclicOnEnable() {
    tbxui::ControlSet& c = controls();
    if (!c.isEnabled(IDC_TR_CYCLIC) || c.check(IDC_TR_CYCLIC) == 0 || BoxesOn() == 0) {
        return;
    }
    const CyclicVerdict verdict = flow_editor::CheckCyclicOnEnable(TxModel(), GetVariableBoxes());
    if (verdict == CyclicVerdict::Allowed) {
        return;
    }
    ShowMessage(verdict == CyclicVerdict::NotSupported ? kCyclicNotSupported : kCyclicTooMany);
    m_cyclic = 0;
    c.setCheck(IDC_TR_CYCLIC, 0);
}

void CTraffic::OnCyclic() {
    tbxui::ControlSet& c = controls();
    UpdateData(true);
    m_cyclic = c.check(IDC_TR_CYCLIC);
    const int32_t protocol = std::atoi(c.text(IDC_TR_PROTOCOL).c_str());
    const bool tcpUdp = IsTcpUdpType(FlowTypeFromControls(), protocol);
    if (m_cyclic != 0) {
        if (!(tcpUdp && cards::IsCardInModelList(TxModel(), 0))) {
            for (const VariableBox box : {VariableBox::SourcePort, VariableBox::DestinationPort}) {
                SetBox(box, false);
                c.setCheck(kBoxIds.at(size_t(box)), 0);
                c.setEnabled(kBoxIds.at(size_t(box)), false);
            }
        }
        CheckCyclicOnEnable();
        setup_.Parameters().learning.useTxRxAddresses = 1;
        for (const auto& [id, priority] :
             {std::pair{VariableBox::Tag1Id, VariableBox::Tag1Priority},
              std::pair{VariableBox::Tag2Id, VariableBox::Tag2Priority}}) {
            if (BoxOn(id) && BoxOn(priority)) {
                SetBox(priority, false);
                c.setCheck(kBoxIds.at(size_t(priority)), 0);
            }
        }
    } else {
        for (const VariableBox box : {VariableBox::SourcePort, VariableBox::DestinationPort}) {
            c.setEnabled(kBoxIds.at(size_t(box)), tcpUdp);
        }
    }
    const CFlowData* flow = GetEditedFlow();
    const bool skip = c.check(IDC_TR_CYCLIC) != 0 && cards::IsCardInModelList(TxModel(), 0) &&
                      flow != nullptr && !flow->IsIPv6();
    c.setCheck(IDC_TR_SKIP_SUBNET, skip ? 1 : 0);
    c.setEnabled(IDC_TR_SKIP_SUBNET, skip);
    m_skipSubnet = skip ? 1 : 0;
    EnableSiblingPages();
    EnableCountEdits(true);
    if (c.isEnabled(IDC_TR_VARIABLE_COUNT)) {
        c.setText(IDC_TR_VARIABLE_COUNT, c.text(IDC_TR_SRC_VARIABLE));
    } else if (c.isEnabled(IDC_TR_SRC_VARIABLE)) {
        c.setText(IDC_TR_SRC_VARIABLE, c.text(IDC_TR_VARIABLE_COUNT));
    }
    MarkModified();
}

void CTraffic::OnMplsBox() {
    tbxui::ControlSet& c = controls();
    UpdateData(true);
    m_mpls = c.check(IDC_TR_MPLS);
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    SetFlowMpls(*flow, m_mpls != 0);
    ShowMplsList(m_mpls != 0);
    flow->SetIpProtocol(std::atoi(c.text(IDC_TR_PROTOCOL).c_str()));
    SelectNextProtocol(*flow, m_mpls != 0);
    EnableSiblingPages();
    const bool ipv6Allowed = TxIPv6On() && RxSupportsIPv6() && m_mpls == 0 && !flow->IsMulticast();
    c.setEnabled(IDC_TR_IPV6, ipv6Allowed);
    if (!ipv6Allowed) {
        c.setCheck(IDC_TR_IPV6, 0);
        m_ipv6 = 0;
    }
    MarkModified();
}

void CTraffic::OnIPv6Box() {
    tbxui::ControlSet& c = controls();
    SyncNextProtocol(false);
    MarkModified();
    UpdateData(true);
    m_ipv6 = c.check(IDC_TR_IPV6);
    CFlowData* flow = GetEditedFlow();
    if (flow != nullptr) {
        StoreVlanTagFields(*flow);
        SetFlowIPv6(*flow, m_ipv6 != 0, ContextFor(*flow));
        ReloadIpPage(*flow);
        RefreshCyclicUnavailable(*flow);
        if (!flow->IsMulticast()) {
            ShowProtocol(*flow);
            if (m_cyclic != 0 && m_cyclicUnavailable != 0) {
                m_cyclic = 0;
                flow->GetFlowRecord()->highDensity = 0;
                c.setCheck(IDC_TR_CYCLIC, 0);
                OnCyclic();
            }
        }
        LoadVlanTagFields(*flow);
        if (CFlowSheet* sheet = GetSheet()) {
            sheet->Host().UpdateFlowIcon(-1);
        }
        c.setEnabled(IDC_TR_MULTICAST, !setup_.MulticastGroups().empty() && !flow->IsIPv6());
        c.setEnabled(IDC_TR_MPLS, !flow->IsIPv6() && cards::IsMplsFlowCardModel(TxModel()));
    }
    UpdateControls();
}

} // namespace wickmere::flow_editor
