#include "flow_editor/ethernet_page.h"

#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

constexpr size_t kMacBytes = 6;
constexpr size_t kMacDigits = 12;
constexpr int kHexBase = 16;
constexpr int32_t kOffsets = 4;

struct TypeRange {
    int32_t first;
    int32_t last;
};
// The types whose MAC header the page edits, steps and all.
constexpr std::array<TypeRange, 3> kMacTypes = {{{1002, 1010}, {1012, 1012}, {1014, 1015}}};
constexpr TypeRange kAtmTypes{4001, 4004};
constexpr TypeRange kPosTypes{2002, 2008};
constexpr TypeRange kWanTypes{3001, 3002};

bool In(const TypeRange& range, int32_t type) { return type >= range.first && type <= range.last; }

bool HasMacSteps(int32_t type) {
    return std::ranges::any_of(kMacTypes, [type](const TypeRange& r) { return In(r, type); });
}

bool HasMacHeader(int32_t type) { return HasMacSteps(type) || In(kAtmTypes, type); }

std::string MacText(const uint8_t* bytes) {
    std::string text;
    for (size_t k = 0; k < kMacBytes; ++k) {
        text += FormatText("%02lX", int64_t{bytes[k]});
    }
    return text;
}

// Two-digit groups at positions 0, 2, ... 10; a group past the text gives 0.
void ParseMac(const std::string& text, uint8_t* bytes) {
    for (size_t k = 0; k < kMacBytes; ++k) {
        const size_t at = 2 * k;
        bytes[k] = at < text.size()
                       ? uint8_t(std::strtoul(text.substr(at, 2).c_str(), nullptr, kHexBase))
                       : 0;
    }
}

} // namespace

namespace {
constexpr CEthernet::Side kSource{
    "Source address",         IDC_ETH_SRC_MAC,    IDC_ETH_SRC_STEP_LABEL, IDC_ETH_SRC_STEP,
    IDC_ETH_SRC_OFFSET_LABEL, IDC_ETH_SRC_OFFSET, IDC_ETH_SRC_BYTES};
constexpr CEthernet::Side kDestination{
    "Destination address",    IDC_ETH_DST_MAC,    IDC_ETH_DST_STEP_LABEL, IDC_ETH_DST_STEP,
    IDC_ETH_DST_OFFSET_LABEL, IDC_ETH_DST_OFFSET, IDC_ETH_DST_BYTES};
} // namespace

CEthernet::CEthernet(PageContext context) : HeaderPage(kCaption, context) {
    AddSide(kSource);
    AddSide(kDestination);
    using namespace tbxui;
    auto sideLayout = [](const Side& s) {
        return group(
            s.title,
            grid({field("Start :", s.mac), fieldOfStatic(s.stepLabel, s.step),
                  row({control(s.offsetLabel), control(s.offset), control(s.bytes), stretch()})
                      .at(2, 0, 1, 2)}));
    };
    controls().setLayout(WindowLayout{
        column({sideLayout(kSource), sideLayout(kDestination), stretch()}), kPageSize});
}

void CEthernet::AddSide(const Side& s) {
    tbxui::ControlSet& c = controls();
    tbxui::ControlState& mac = c.add(s.mac, ControlKind::Edit);
    mac.mask = kMacMask;
    c.add(s.stepLabel, ControlKind::Static, "Variable step :");
    c.add(s.step, ControlKind::Edit, "1");
    c.add(s.offsetLabel, ControlKind::Static, "Variable offset :");
    c.add(s.offset, ControlKind::ComboList);
    for (int32_t k = 0; k < kOffsets; ++k) {
        c.addItem(s.offset, std::to_string(k));
    }
    c.setSelection(s.offset, 0);
    c.add(s.bytes, ControlKind::Static, "Bytes");
    c.on(s.mac, tbxui::Notify::Change, [this, id = s.mac](const auto&) { OnMacChange(id); });
    c.on(s.step, tbxui::Notify::Change, [this](const auto&) { MarkModified(); });
    c.on(s.offset, tbxui::Notify::SelChange, [this](const auto&) { MarkModified(); });
}

void CEthernet::onCreate() {
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

void CEthernet::onSetActive() {
    CFlowData* flow = GetEditedFlow();
    if (flow != nullptr && flow->IsMulticast()) {
        LoadFromFlow(*flow);
    }
}

void CEthernet::DoDataExchange(tbxui::DataExchange& dx) {
    dx.masked(IDC_ETH_SRC_MAC, m_srcMac);
    dx.uint32(IDC_ETH_SRC_STEP, m_srcStep, 0, kMaxStep);
    dx.comboIndex(IDC_ETH_SRC_OFFSET, m_srcOffset);
    dx.masked(IDC_ETH_DST_MAC, m_dstMac);
    dx.uint32(IDC_ETH_DST_STEP, m_dstStep, 0, kMaxStep);
    dx.comboIndex(IDC_ETH_DST_OFFSET, m_dstOffset);
}

void CEthernet::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    const auto dst =
        uint32_t(r.variableSteps[kVariableModeWord[size_t(VariableBox::DestinationMac)]]);
    const auto src = uint32_t(r.variableSteps[kVariableModeWord[size_t(VariableBox::SourceMac)]]);
    m_dstStep = dst & kStepMask;
    m_dstOffset = int32_t(dst >> kOffsetShift);
    m_srcStep = src & kStepMask;
    m_srcOffset = int32_t(src >> kOffsetShift);
    const MacView mac = flow.GetMacHeader();
    if (HasMacHeader(flow.GetFlowType()) && mac) {
        m_dstMac = MacText(mac.destination);
        m_srcMac = MacText(mac.source);
    } else {
        m_dstMac = m_srcMac = kZeroMac;
    }
    // Filling the controls from the flow is no change of the set-up.
    const bool was = loading_;
    loading_ = true;
    UpdateData(false);
    EnableControls();
    loading_ = was;
}

int32_t CEthernet::SaveToFlow(CFlowData& flow) {
    if (!realised() || flow.IsCustomFrame()) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    const int32_t type = flow.GetFlowType();
    FlowFlowRecord& r = *flow.GetFlowRecord();
    if (HasMacSteps(type)) {
        // As the IP steps: stored only for an address that varies, the word being its mode too.
        const auto stepOf = [this](VariableBox box, uint32_t step, int32_t offset) {
            return TrafficBox(box) ? int32_t(step | (uint32_t(offset) << kOffsetShift)) : 0;
        };
        r.variableSteps[kVariableModeWord[size_t(VariableBox::DestinationMac)]] =
            stepOf(VariableBox::DestinationMac, m_dstStep, m_dstOffset);
        r.variableSteps[kVariableModeWord[size_t(VariableBox::SourceMac)]] =
            stepOf(VariableBox::SourceMac, m_srcStep, m_srcOffset);
    }
    const MacView mac = flow.GetMacHeader();
    if (HasMacHeader(type) && mac) {
        ParseMac(m_dstMac, mac.destination);
        ParseMac(m_srcMac, mac.source);
    }
    return 1;
}

bool CEthernet::IsUsable(const CFlowData& flow, int32_t type) const {
    if (!In(kPosTypes, type) && !In(kWanTypes, type) && !In(kAtmTypes, type)) {
        return true;
    }
    const ITrafficView* traffic = Traffic();
    const CPortData* tx = flow.GetTxPortData();
    return traffic != nullptr && tx != nullptr && tx->GetPortClass() == kFlowPortAtm &&
           traffic->TxCircuitBridged(&flow);
}

void CEthernet::EnableSide(const Side& s, bool enabled) {
    tbxui::ControlSet& c = controls();
    for (const tbxui::ControlId id : {s.stepLabel, s.step, s.offsetLabel, s.offset, s.bytes}) {
        c.setEnabled(id, enabled);
    }
    if (enabled && std::atol(c.text(s.step).c_str()) == 0) {
        c.setText(s.step, "1");
    }
}

void CEthernet::EnableControls() {
    CFlowData* flow = GetEditedFlow();
    if (!realised() || flow == nullptr) {
        return;
    }
    const bool usable = IsUsable(*flow, SelectedType(*flow));
    EnablePageControls(*this, usable);
    if (!usable) {
        return;
    }
    EnableSide(kSource, false);
    EnableSide(kDestination, false);
    const ITrafficView* traffic = Traffic();
    const CPortData* tx = flow->GetTxPortData();
    if (traffic != nullptr && traffic->IsMplsChecked() &&
        !(tx != nullptr && IsStackingCardKind(tx->CardModel()))) {
        return;
    }
    const bool cyclic = CyclicChecked();
    auto bothStepsOne = [this] {
        controls().setText(IDC_ETH_SRC_STEP, "1");
        controls().setText(IDC_ETH_DST_STEP, "1");
    };
    if (TrafficBox(VariableBox::DestinationMac) && !cyclic) {
        EnableSide(kDestination, true);
    }
    if (TrafficBox(VariableBox::SourceMac)) {
        if (cyclic) {
            bothStepsOne();
            return;
        }
        EnableSide(kSource, true);
    }
    if (cyclic) {
        bothStepsOne();
    }
}

void CEthernet::OnMacChange(tbxui::ControlId id) {
    const std::string& text = controls().text(id);
    std::string fixed = text;
    for (char& ch : fixed) {
        if ((ch < '0' || ch > 'F') && ch != '-') {
            ch = '0';
        }
    }
    if (fixed != text) {
        controls().setText(id, fixed);
        return; // the change that writes it back marks the document
    }
    MarkModified();
}

std::string CEthernet::PortMacText(const CPortData* port, int32_t index) const {
    if (port == nullptr) {
        return kZeroMac;
    }
    return port->GetPortClass() == kFlowPortAtm ? MakeMacText(index + 1)
                                                : context_.host.FormatPortMac(*port, index, false);
}

void CEthernet::FollowPortMac(int32_t side, const CPortData* oldPort, int32_t oldIndex,
                              const CPortData* newPort, int32_t newIndex) {
    if (!realised()) {
        return;
    }
    const std::string oldText = PortMacText(oldPort, oldIndex);
    UpdateData(true);
    std::string& mac = side == kSourceSide ? m_srcMac : m_dstMac;
    const bool oldIsEthernetOrAtm =
        oldPort != nullptr &&
        (oldPort->GetPortClass() == kFlowPortEthernet || oldPort->GetPortClass() == kFlowPortAtm);
    if (oldIndex == newIndex || !oldIsEthernetOrAtm || mac == oldText) {
        mac = PortMacText(newPort, newIndex);
        UpdateData(false);
    }
}

} // namespace wickmere::flow_editor
