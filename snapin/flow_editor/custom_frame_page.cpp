#include "flow_editor/custom_frame_page.h"

#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/atm_circuit_lists.h"
#include "flow_editor/custom_frame_flow.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/frame_size_area.h"
#include "flow_editor/traffic_rules.h"
#include "flow_editor/varying_bytes_panel.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/edit_helpers.h"
#include "test_setup/parameters_page.h"
#include "test_setup/test_iterations_page.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kNoticeBoxType = 48;
using tbxui::kWhite; // the port pictures' mask colour
// The sides of a flow's ATM circuit (CFlowData::SetAtmVc).
constexpr int32_t kTransmitSide = 1, kReceiveSide = 0;
constexpr uint32_t kMaxBytesToVary = 6;
constexpr uint32_t kMaxVariableCount = 65535;
constexpr uint32_t kMinVariableCount = 2;
constexpr uint32_t kMaxStutterCount = 4095;
constexpr uint32_t kMaxVariableStep = 65535;

struct FieldEdits {
    ControlId offset, bytes, count, stutter, step;
};
constexpr std::array<FieldEdits, 2> kFieldEdits = {{
    {IDC_CFP_OFFSET1, IDC_CFP_BYTES1, IDC_CFP_COUNT1, IDC_CFP_STUTTER1, IDC_CFP_STEP1},
    {IDC_CFP_OFFSET2, IDC_CFP_BYTES2, IDC_CFP_COUNT2, IDC_CFP_STUTTER2, IDC_CFP_STEP2},
}};
constexpr std::array<ControlId, 2> kFieldBoxes = {IDC_CFP_FIELD1, IDC_CFP_FIELD2};

} // namespace

CustomFrmPage::CustomFrmPage(PageContext context)
    : FlowPage(kCaption), context_(context), setup_(context.setup) {
    AddControls();
    AddHandlers();
    Layout();
}

void CustomFrmPage::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_CFP_USE, ControlKind::Check, "Use custom frames");
    c.add(IDC_CFP_PORT_HEAD, ControlKind::Static, "Port");
    c.add(IDC_CFP_VPI_HEAD, ControlKind::Static, "VPI ");
    c.add(IDC_CFP_VCI_HEAD, ControlKind::Static, "VCI ");
    c.add(IDC_CFP_SRC_LABEL, ControlKind::Static, "SRC :");
    c.add(IDC_CFP_SRC, ControlKind::ComboList);
    c.add(IDC_CFP_SRC_VPI, ControlKind::ComboList);
    c.add(IDC_CFP_SRC_VCI, ControlKind::ComboList);
    c.add(IDC_CFP_DST_LABEL, ControlKind::Static, "DST :");
    c.add(IDC_CFP_DST, ControlKind::ComboList);
    c.add(IDC_CFP_DST_VPI, ControlKind::ComboList);
    c.add(IDC_CFP_DST_VCI, ControlKind::ComboList);
    c.add(IDC_CFP_CELL_LOSS, ControlKind::Check, "ATM flow cell loss priority");
    c.add(IDC_CFP_FRAME, ControlKind::ComboList);
    c.add(IDC_CFP_LENGTH, ControlKind::Edit);
    c.add(IDC_CFP_SEQ_LABEL, ControlKind::Static, "Seq. :").visible = false;
    c.add(IDC_CFP_SEQUENCE, ControlKind::ComboList).visible = false;
    c.add(IDC_CFP_EDIT_TABLE, ControlKind::Button, "Edit &Table").visible = false;
    c.add(IDC_CFP_AUTOMATION, ControlKind::Static).visible = false;
    c.add(IDC_CFP_CYCLIC, ControlKind::Check, "Cyclic");
    c.add(IDC_CFP_FIELD1, ControlKind::Check, "Variable field 1");
    c.add(IDC_CFP_FIELD2, ControlKind::Check, "Variable field 2");
    auto digits =
        std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kDecimalDigits});
    c.setEditFilter(IDC_CFP_LENGTH, digits);
    for (const FieldEdits& f : kFieldEdits) {
        for (ControlId id : {f.offset, f.bytes, f.count, f.stutter, f.step}) {
            c.add(id, ControlKind::Edit);
            c.setEditFilter(id, digits);
        }
    }
}

void CustomFrmPage::AddHandlers() {
    tbxui::ControlSet& c = controls();
    using E = tbxui::ControlEvent;
    c.on(IDC_CFP_USE, Notify::Click, [this](const E&) { ConvertFlowType(); });
    c.on(IDC_CFP_FRAME, Notify::SelEndOk, [this](const E&) { OnFrameChosen(); });
    c.on(IDC_CFP_LENGTH, Notify::Change, [this](const E&) { OnFrameLengthTyped(); });
    c.on(IDC_CFP_LENGTH, Notify::KillFocus, [this](const E&) { CheckFrameLength(); });
    c.on(IDC_CFP_CYCLIC, Notify::Click, [this](const E&) { OnCyclic(); });
    c.on(IDC_CFP_CELL_LOSS, Notify::Click, [this](const E&) { MarkModified(); });
    c.on(IDC_CFP_SRC, Notify::SelEndOk, [this](const E&) { OnPortChosen(true); });
    c.on(IDC_CFP_DST, Notify::SelEndOk, [this](const E&) { OnPortChosen(false); });
    struct CircuitList {
        ControlId id;
        bool transmit;
        bool vpiList;
    };
    static constexpr std::array<CircuitList, 4> kCircuitLists{{{IDC_CFP_SRC_VPI, true, true},
                                                               {IDC_CFP_SRC_VCI, true, false},
                                                               {IDC_CFP_DST_VPI, false, true},
                                                               {IDC_CFP_DST_VCI, false, false}}};
    for (const CircuitList& list : kCircuitLists) {
        c.on(list.id, Notify::SelEndOk,
             [this, list](const E&) { OnCircuitChosen(list.transmit, list.vpiList); });
    }
    c.on(IDC_CFP_EDIT_TABLE, Notify::Click, [this](const E&) { OnEditTable(); });
    for (int32_t field = 0; field < 2; ++field) {
        const FieldEdits& f = kFieldEdits.at(size_t(field));
        c.on(kFieldBoxes.at(size_t(field)), Notify::Click,
             [this, field](const E&) { OnField(field); });
        c.on(f.offset, Notify::KillFocus, [this, field](const E&) { OnVaryLeft(field, false); });
        c.on(f.bytes, Notify::KillFocus, [this, field](const E&) { OnVaryLeft(field, true); });
        c.on(f.count, Notify::KillFocus, [this, id = f.count](const E&) {
            LimitEditValue(&controls(), id, kMinVariableCount, 0);
            MarkModified();
        });
        c.on(f.stutter, Notify::KillFocus, [this, id = f.stutter](const E&) {
            LimitEditValue(&controls(), id, 1, 0);
            MarkModified();
        });
        c.on(f.step, Notify::KillFocus, [this](const E&) { MarkModified(); });
        c.on(f.offset, Notify::Change, [this, id = f.offset](const E&) {
            const uint32_t header = ChosenHeaderLength();
            LimitEditValue(&controls(), id, header > 0 ? header - 1 : 0, 1);
        });
        c.on(f.bytes, Notify::Change, [this, id = f.bytes](const E&) {
            LimitEditValue(&controls(), id, kMaxBytesToVary, 1);
        });
        c.on(f.count, Notify::Change, [this, id = f.count](const E&) {
            LimitEditValue(&controls(), id, kMaxVariableCount, 1);
        });
        c.on(f.stutter, Notify::Change, [this, id = f.stutter](const E&) {
            LimitEditValue(&controls(), id, kMaxStutterCount, 1);
        });
        c.on(f.step, Notify::Change, [this, id = f.step](const E&) {
            LimitEditValue(&controls(), id, kMaxVariableStep, 1);
        });
    }
}

void CustomFrmPage::Layout() {
    using namespace tbxui;
    LayoutNode ports = grid({
        control(IDC_CFP_PORT_HEAD).at(0, 1),
        control(IDC_CFP_VPI_HEAD).at(0, 2),
        control(IDC_CFP_VCI_HEAD).at(0, 3),
        control(IDC_CFP_SRC_LABEL).at(1, 0),
        control(IDC_CFP_SRC).at(1, 1),
        control(IDC_CFP_SRC_VPI).at(1, 2),
        control(IDC_CFP_SRC_VCI).at(1, 3),
        control(IDC_CFP_DST_LABEL).at(2, 0),
        control(IDC_CFP_DST).at(2, 1),
        control(IDC_CFP_DST_VPI).at(2, 2),
        control(IDC_CFP_DST_VCI).at(2, 3),
    });
    LayoutNode length = group(
        "Frame length (with CRC) ",
        column({control(IDC_CFP_LENGTH), grid({fieldOfStatic(IDC_CFP_SEQ_LABEL, IDC_CFP_SEQUENCE)}),
                control(IDC_CFP_EDIT_TABLE), std::move(control(IDC_CFP_AUTOMATION)).wrapped()}));
    std::vector<LayoutNode> rows;
    const std::array<const char*, 5> labels = {
        "Offset :", "Number of bytes to vary :", "Variable count :", "Stutter count :",
        "Variable step :"};
    rows.push_back(control(IDC_CFP_FIELD1).at(0, 1));
    rows.push_back(control(IDC_CFP_FIELD2).at(0, 2));
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto r = int32_t(i) + 1;
        const FieldEdits& a = kFieldEdits[0];
        const FieldEdits& b = kFieldEdits[1];
        const std::array<ControlId, 5> first = {a.offset, a.bytes, a.count, a.stutter, a.step};
        const std::array<ControlId, 5> second = {b.offset, b.bytes, b.count, b.stutter, b.step};
        rows.push_back(field(labels[i], first[i]).at(r, 0));
        rows.push_back(control(second[i]).at(r, 2));
    }
    LayoutNode variable = group("Variable field(s) within flow ",
                                column({control(IDC_CFP_CYCLIC), grid(std::move(rows))}));
    controls().setLayout(WindowLayout{
        column({control(IDC_CFP_USE), row({std::move(ports).stretched(1), stretch()}),
                control(IDC_CFP_CELL_LOSS), group("Custom frame ", control(IDC_CFP_FRAME)),
                row({std::move(length), std::move(variable).stretched(1)}), stretch()}),
        kPageSize});
}

void CustomFrmPage::onCreate() {
    created_ = true;
    portImages_ = std::make_unique<tbxui::ImageList>(kPortImageSize, kWhite);
    portImages_->addResource(kPortBitmap);
    controls().setImages(IDC_CFP_SRC, portImages_.get());
    controls().setImages(IDC_CFP_DST, portImages_.get());
    FillPortCombos();
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

void CustomFrmPage::onSetActive() {
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

bool CustomFrmPage::onKillActive() {
    if (CFlowData* flow = GetEditedFlow()) {
        SaveToFlow(*flow);
    }
    return true;
}

void CustomFrmPage::FillPortCombos() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_CFP_SRC);
    c.clearItems(IDC_CFP_DST);
    for (size_t i = 0; i < setup_.Ports().entries.size(); ++i) {
        const bool active = i < setup_.Ports().state.size() && setup_.Ports().state[i] == 1;
        if (!active || setup_.Ports().entries[i]->GetPortClass() == kFlowPortWan) {
            continue;
        }
        std::string name = setup_.GetPortDisplayName(i);
        setup_.ApplyPortAlias(name);
        for (ControlId id : {IDC_CFP_SRC, IDC_CFP_DST}) {
            c.setItemImage(id, c.addItem(id, name, uint32_t(i)), 0);
        }
    }
}

void CustomFrmPage::FillFrameCombo() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_CFP_FRAME);
    for (const auto& frame : setup_.Tables().customFrames) {
        c.addItem(IDC_CFP_FRAME, frame->name);
    }
    c.setSelection(IDC_CFP_FRAME, 0);
}

void CustomFrmPage::SelectPorts(const CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const int32_t ports = c.itemCount(IDC_CFP_SRC);
    auto find = [&c](ControlId id, int32_t port) {
        for (int32_t i = 0; i < c.itemCount(id); ++i) {
            if (int32_t(c.itemData(id, i)) == port) {
                return i;
            }
        }
        return -1;
    };
    int32_t src = find(IDC_CFP_SRC, flow.txPort);
    int32_t dst = find(IDC_CFP_DST, flow.rxPort);
    if (src < 0 && ports > 0) {
        src = 0;
    }
    if (dst < 0 && ports > 0) {
        dst = ports > 1 ? 1 : 0;
    }
    c.setSelection(IDC_CFP_SRC, src);
    c.setSelection(IDC_CFP_DST, dst);
    const CPortData* tx = flow.GetTxPortData();
    cyclicUnavailable_ = tx != nullptr && !tx->AllowsCyclic();
}

const CPortData* CustomFrmPage::TxPort() const {
    const CFlowData* flow = GetEditedFlow();
    return flow != nullptr ? flow->GetTxPortData() : nullptr;
}

// The largest frame the Traffic page lets the transmit port send, untagged.
int32_t CustomFrmPage::LargestFrameLength() const {
    const CPortData* tx = TxPort();
    return tx == nullptr ? kNoPortMaxFrameLength
                         : MaxFrameLengthFor(tx->GetPortClass(), tx->CardModel(), false,
                                             setup_.Parameters().test.allowJumboFrame != 0);
}

uint32_t CustomFrmPage::ChosenHeaderLength() const {
    return frameIndex >= 0 && size_t(frameIndex) < setup_.Tables().customFrames.size()
               ? setup_.Tables().customFrames[size_t(frameIndex)]->length
               : 0;
}

void CustomFrmPage::Exchange(bool toData) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    dx.check(IDC_CFP_CELL_LOSS, cellLoss);
    dx.check(IDC_CFP_CYCLIC, cyclic);
    dx.check(IDC_CFP_USE, useCustomFrames);
    for (size_t f = 0; f < 2; ++f) {
        const FieldEdits& e = kFieldEdits.at(f);
        dx.check(kFieldBoxes.at(f), fieldOn[f]);
        dx.uint32(e.offset, offset[f]);
        dx.uint32(e.bytes, bytesToVary[f]);
        dx.uint32(e.count, count[f]);
        dx.uint32(e.stutter, stutter[f]);
        dx.uint32(e.step, step[f]);
    }
    dx.int32(IDC_CFP_LENGTH, frameLength);
    dx.comboIndex(IDC_CFP_FRAME, frameIndex);
}

void CustomFrmPage::LoadFromFlow(CFlowData& flow) {
    if (!created_ || !controls().windowEnabled()) {
        return;
    }
    loading_ = true;
    tbxui::ControlSet& c = controls();
    const bool available = CustomFramesAvailable(flow, setup_.Tables().customFrames);
    const bool active = available && flow.IsCustomFrame();
    EnablePageControls(*this, active);
    c.setEnabled(IDC_CFP_USE, available);
    if (!active) {
        c.setCheck(IDC_CFP_USE, 0);
        loading_ = false;
        return;
    }
    FillFrameCombo();
    SelectPorts(flow);
    const FlowFlowRecord& record = *flow.GetFlowRecord();
    const FlowCustomPart& block = *flow.GetCustomFrameRecord();
    cellLoss = flow.cellLossPriority > 0 ? 1 : 0;
    cyclic = cyclicUnavailable_ ? 0 : (record.highDensity != 0 ? 1 : 0);
    useCustomFrames = 1;
    fieldOn[0] = block.firstFieldOn;
    fieldOn[1] = block.secondFieldOn;
    offset[0] = block.firstFieldOffset;
    offset[1] = block.secondFieldOffset;
    bytesToVary[0] = block.firstFieldWidth;
    bytesToVary[1] = block.secondFieldWidth;
    step[0] = block.firstFieldStart;
    step[1] = block.secondFieldStart;
    count[0] = uint32_t(record.variableCount);
    count[1] = uint32_t(record.secondVariableCount);
    stutter[0] = record.stutterCount;
    stutter[1] = record.secondStutterCount;
    frameLength = record.frameLength + GetCrcOverhead(flow.GetTxPortData());
    frameIndex = block.headerIndex;
    Exchange(false);
    c.setEnabled(IDC_CFP_CYCLIC, !cyclicUnavailable_);
    const CPortData* tx = flow.GetTxPortData();
    const CPortData* rx = flow.GetRxPortData();
    const bool txAtm = tx != nullptr && tx->GetPortClass() == kFlowPortAtm;
    const bool rxAtm = rx != nullptr && rx->GetPortClass() == kFlowPortAtm;
    for (ControlId id : {IDC_CFP_CELL_LOSS, IDC_CFP_SRC_VPI, IDC_CFP_SRC_VCI}) {
        c.setEnabled(id, txAtm);
    }
    c.setEnabled(IDC_CFP_DST_VPI, rxAtm);
    c.setEnabled(IDC_CFP_DST_VCI, rxAtm);
    c.setEnabled(IDC_CFP_VPI_HEAD, txAtm || rxAtm);
    c.setEnabled(IDC_CFP_VCI_HEAD, txAtm || rxAtm);
    EnableVariableField(0);
    EnableVariableField(1);
    for (const auto& [port, side, vpiId, vciId] :
         {std::tuple{tx, kTransmitSide, IDC_CFP_SRC_VPI, IDC_CFP_SRC_VCI},
          std::tuple{rx, kReceiveSide, IDC_CFP_DST_VPI, IDC_CFP_DST_VCI}}) {
        c.clearItems(vpiId);
        c.clearItems(vciId);
        CATMPort* atm =
            port != nullptr && port->GetPortClass() == kFlowPortAtm ? FindAtmPort(*port) : nullptr;
        if (atm == nullptr) {
            continue;
        }
        int32_t vpi = kNoCircuitValue;
        int32_t vci = kNoCircuitValue;
        flow.GetAtmVc(&vpi, &vci, side);
        const AtmCircuitLists lists = ChooseAtmCircuit(*atm, vpi, vci);
        for (int32_t v : lists.vpis) {
            c.addItem(vpiId, std::to_string(v), uint32_t(v));
        }
        for (int32_t v : lists.vcis) {
            c.addItem(vciId, std::to_string(v), uint32_t(v));
        }
        c.setSelection(vpiId, c.findExact(vpiId, std::to_string(lists.vpi)));
        c.setSelection(vciId, c.findExact(vciId, std::to_string(lists.vci)));
        if (!lists.Empty()) {
            flow.SetAtmVc(lists.vpi, lists.vci, side);
        }
    }
    if (!txAtm) {
        cellLoss = 0;
    }
    ShowFrameLengthMode(flow);
    Exchange(false);
    loading_ = false;
}

void CustomFrmPage::ShowFrameLengthMode(const CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const TestParameters& p = setup_.Parameters().test;
    const bool sequences = p.frameLenTabeling == 1;
    const bool automation = !sequences && p.frameSizeAutomation != 0;
    c.setVisible(IDC_CFP_LENGTH, !sequences && !automation);
    c.setVisible(IDC_CFP_SEQ_LABEL, sequences);
    c.setVisible(IDC_CFP_SEQUENCE, sequences);
    c.setVisible(IDC_CFP_EDIT_TABLE, sequences);
    c.setVisible(IDC_CFP_AUTOMATION, automation);
    if (sequences) {
        FillSequenceList(flow);
    }
    if (automation) {
        c.setText(IDC_CFP_AUTOMATION,
                  p.steppedFrameSizes == 1
                      ? "Frame size automation: \"Step\". See Test Setup tab"
                      : "Frame size automation: \"Custom\". See Test Setup tab");
    }
}

void CustomFrmPage::EnableVariableField(int32_t field) {
    tbxui::ControlSet& c = controls();
    const auto f = size_t(field);
    const bool on = c.check(kFieldBoxes.at(f)) != 0;
    const bool isCyclic = c.check(IDC_CFP_CYCLIC) != 0;
    const FieldEdits& e = kFieldEdits.at(f);
    c.setEnabled(e.offset, on);
    c.setEnabled(e.bytes, on);
    c.setEnabled(e.count, on && isCyclic);
    c.setEnabled(e.stutter, on && isCyclic && !cyclicUnavailable_);
    c.setEnabled(e.step, on && !isCyclic);
}

int32_t CustomFrmPage::SaveToFlow(CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    if (!created_ || !flow.IsCustomFrame() || tx == nullptr || !tx->SupportsCustomFrames()) {
        return 1;
    }
    Exchange(true);
    FlowFlowRecord* record = flow.GetFlowRecord();
    FlowCustomPart* block = flow.GetCustomFrameRecord();
    if (record == nullptr || block == nullptr) {
        return 0;
    }
    flow.cellLossPriority = cellLoss != 0 ? 1 : 0;
    block->firstFieldOn = fieldOn[0] != 0 ? 1 : 0;
    block->secondFieldOn = fieldOn[1] != 0 ? 1 : 0;
    block->firstFieldWidth = uint16_t(bytesToVary[0]);
    block->secondFieldWidth = uint16_t(bytesToVary[1]);
    block->firstFieldOffset = uint16_t(offset[0]);
    block->secondFieldOffset = uint16_t(offset[1]);
    block->firstFieldStart = step[0];
    block->secondFieldStart = step[1];
    block->headerIndex = uint16_t(std::max(frameIndex, 0));
    block->headerLength = block->thirdFieldRange = uint16_t(ChosenHeaderLength());
    record->stutterCount = uint16_t(stutter[0]);
    record->secondStutterCount = uint16_t(stutter[1]);
    record->variableCount = int32_t(count[0]);
    record->secondVariableCount = int32_t(count[1]);
    record->highDensity = cyclic != 0 ? 1 : 0;
    const auto length = int16_t(frameLength - GetCrcOverhead(tx));
    if (length != record->frameLength) {
        context_.changes.flowRatesStale = 1;
    }
    record->frameLength = length;
    if (setup_.Parameters().test.frameLenTabeling == 1) {
        const int32_t selected = controls().selection(IDC_CFP_SEQUENCE);
        flow.frameTableRow = SequenceIndexOf(
            selected >= 0
                ? std::optional<std::string_view>(controls().itemText(IDC_CFP_SEQUENCE, selected))
                : std::nullopt);
        record->automationGroupIndex = flow.frameTableRow;
    }
    return 1;
}

void CustomFrmPage::ConvertFlowType() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr || loading_) {
        return;
    }
    const bool on = controls().check(IDC_CFP_USE) != 0;
    if (on == flow->IsCustomFrame()) {
        return;
    }
    if (auto refusal = flow_editor::ConvertFlowType(*flow, on, setup_.Tables().customFrames)) {
        ShowMessage(*refusal);
        controls().setCheck(IDC_CFP_USE, 0);
        return;
    }
    if (CFlowSheet* sheet = GetSheet()) {
        sheet->Host().UpdateFlowIcon(-1);
        sheet->Host().SetFlowsChangedPending();
        sheet->LoadFlow(*flow);
    }
    MarkModified();
}

void CustomFrmPage::OnPortChosen(bool transmit) {
    CFlowData* flow = GetEditedFlow();
    tbxui::ControlSet& c = controls();
    const int32_t src = c.selection(IDC_CFP_SRC);
    const int32_t dst = c.selection(IDC_CFP_DST);
    if (flow == nullptr || src < 0 || dst < 0) {
        return;
    }
    SaveToFlow(*flow);
    int32_t& port = transmit ? flow->txPort : flow->rxPort;
    const int32_t chosen =
        transmit ? int32_t(c.itemData(IDC_CFP_SRC, src)) : int32_t(c.itemData(IDC_CFP_DST, dst));
    CFlowSheet* sheet = GetSheet();
    if (sheet != nullptr && chosen != port) {
        sheet->Host().SetFlowsChangedPending();
    }
    port = chosen;
    LoadFromFlow(*flow);
    MarkModified();
}

void CustomFrmPage::FillSequenceList(const CFlowData& flow) {
    FillSequenceCombo(setup_, &controls(), IDC_CFP_SEQUENCE, &flow, 0);
}

void CustomFrmPage::OnCircuitChosen(bool transmit, bool vpiList) {
    CFlowData* flow = GetEditedFlow();
    const CPortData* port =
        flow != nullptr ? (transmit ? flow->GetTxPortData() : flow->GetRxPortData()) : nullptr;
    CATMPort* atm =
        port != nullptr && port->GetPortClass() == kFlowPortAtm ? FindAtmPort(*port) : nullptr;
    tbxui::ControlSet& c = controls();
    const ControlId vpiId = transmit ? IDC_CFP_SRC_VPI : IDC_CFP_DST_VPI;
    const ControlId vciId = transmit ? IDC_CFP_SRC_VCI : IDC_CFP_DST_VCI;
    const int32_t vpiItem = c.selection(vpiId);
    const int32_t vciItem = c.selection(vciId);
    if (atm == nullptr || vpiItem < 0) {
        return;
    }
    SaveToFlow(*flow);
    const auto vpi = int32_t(c.itemData(vpiId, vpiItem));
    const int32_t vci = vciItem >= 0 ? int32_t(c.itemData(vciId, vciItem)) : kNoCircuitValue;
    // A new VPI keeps the VCI where the VPI has it, else takes the VPI's first.
    const AtmCircuitLists lists = vpiList ? ChooseAtmCircuit(*atm, vpi, vci) : AtmCircuitLists{};
    const int32_t side = transmit ? kTransmitSide : kReceiveSide;
    flow->SetAtmVc(vpiList ? lists.vpi : vpi, vpiList ? lists.vci : vci, side);
    LoadFromFlow(*flow);
    MarkModified();
}

void CustomFrmPage::OnEditTable() {
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    SaveToFlow(*flow);
    // Without the Test Iterations page's window the table shows nothing and counts as accepted.
    CTestSetupGeneral* general = nullptr;
    if (auto* parameters =
            dynamic_cast<CParameters*>(context_.host.Sheet().GetPage(kTestSetupPage))) {
        general = parameters->NestedSheet().TestIterations();
    }
    if (general == nullptr || !general->realised() || general->RunFrameSizeTable()) {
        FillSequenceList(*flow);
    }
}

void CustomFrmPage::OnFrameChosen() {
    CFlowData* flow = GetEditedFlow();
    frameIndex = controls().selection(IDC_CFP_FRAME);
    if (flow == nullptr || flow->GetCustomFrameRecord() == nullptr || frameIndex < 0) {
        return;
    }
    FlowCustomPart& block = *flow->GetCustomFrameRecord();
    block.headerIndex = uint16_t(frameIndex);
    block.headerLength = block.thirdFieldRange = uint16_t(ChosenHeaderLength());
    MarkModified();
}

void CustomFrmPage::OnFrameLengthTyped() {
    if (loading_ || !controls().isVisible(IDC_CFP_LENGTH)) {
        return;
    }
    LimitEditValue(&controls(), IDC_CFP_LENGTH, uint32_t(LargestFrameLength()), 1);
    MarkModified();
}

void CustomFrmPage::CheckFrameLength() {
    frameIndex = controls().selection(IDC_CFP_FRAME);
    OnFrameChosen();
    const int32_t typed = std::atoi(controls().text(IDC_CFP_LENGTH).c_str());
    const FrameLengthCheck check = flow_editor::CheckFrameLength(
        typed, TxPort(), setup_.Tables().customFrames, size_t(std::max(frameIndex, 0)));
    if (check.message) {
        ShowMessage(*check.message);
        frameLength = check.length;
        controls().setText(IDC_CFP_LENGTH, std::to_string(check.length));
        MarkModified();
    }
}

void CustomFrmPage::OnVaryLeft(int32_t field, bool bytesEdit) {
    const auto f = size_t(field);
    const FieldEdits& e = kFieldEdits.at(f);
    tbxui::ControlSet& c = controls();
    if (bytesEdit) {
        LimitEditValue(&c, e.bytes, 1, 0);
    }
    uint32_t bytes = uint32_t(std::strtoul(c.text(e.bytes).c_str(), nullptr, 10));
    uint32_t at = uint32_t(std::strtoul(c.text(e.offset).c_str(), nullptr, 10));
    const int32_t mode = field == 0 ? (bytesEdit ? kVaryBytes1 : kVaryOffset1)
                                    : (bytesEdit ? kVaryBytes2 : kVaryOffset2);
    CGrpMultiFlows::CheckVaryBounds(c, bytesEdit ? e.bytes : e.offset, mode, bytes, at,
                                    ChosenHeaderLength(), context_.host.Loomhall());
    bytesToVary[f] = bytes;
    offset[f] = at;
    MarkModified();
}

void CustomFrmPage::OnCyclic() {
    tbxui::ControlSet& c = controls();
    if (c.check(IDC_CFP_CYCLIC) != 0 && c.check(IDC_CFP_FIELD1) == 0 &&
        c.check(IDC_CFP_FIELD2) == 0) {
        c.setCheck(IDC_CFP_FIELD1, 1);
    }
    EnableVariableField(0);
    EnableVariableField(1);
    MarkModified();
}

void CustomFrmPage::OnField(int32_t field) {
    tbxui::ControlSet& c = controls();
    EnableVariableField(field);
    if (c.check(IDC_CFP_FIELD1) == 0 && c.check(IDC_CFP_FIELD2) == 0 &&
        c.check(IDC_CFP_CYCLIC) != 0) {
        c.setCheck(IDC_CFP_CYCLIC, 0);
        EnableVariableField(0);
        EnableVariableField(1);
    }
    MarkModified();
}

void CustomFrmPage::MarkModified() {
    if (!loading_ && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void CustomFrmPage::ShowMessage(const std::string& text) {
    context_.host.Ask(text, kNoticeBoxType);
}

} // namespace wickmere::flow_editor
