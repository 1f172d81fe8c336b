#include "flow_editor/varying_bytes_panel.h"

#include "core/setup.h"
#include "core/string_table.h"
#include "sheet/page_host.h"
#include "test_setup/edit_helpers.h"

#include <cstdlib>

namespace wickmere {
namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kAtMost = 1;
constexpr int32_t kAtLeast = 0;

uint32_t ReadNumber(const tbxui::ControlSet& c, tbxui::ControlId id) {
    return uint32_t(std::strtoul(c.text(id).c_str(), nullptr, 10));
}

bool IsOffsetMode(int32_t mode) { return mode == kVaryOffset1 || mode == kVaryOffset2; }

} // namespace

CGrpMultiFlows::CGrpMultiFlows(PageContext context) : context_(context) { Declare(); }

void CGrpMultiFlows::Declare() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_VARY_FLOWS_LABEL, ControlKind::Static, "Number of flows :");
    c.add(IDC_VARY_FLOWS, ControlKind::Edit);
    c.add(IDC_VARY_CYCLIC, ControlKind::Check, "Cyclic");
    c.add(IDC_VARY_FIELD1, ControlKind::Check, "Variable field 1 ");
    c.add(IDC_VARY_FIELD2, ControlKind::Check, "Variable field 2 ");
    c.add(IDC_VARY_OFFSET_LABEL, ControlKind::Static, "Offset :");
    c.add(IDC_VARY_BYTES_LABEL, ControlKind::Static, "Number of bytes to vary :");
    c.add(IDC_VARY_COUNT_LABEL, ControlKind::Static, "Variable count :");
    c.add(IDC_VARY_STUTTER_LABEL, ControlKind::Static, "Stutter count :");
    c.add(IDC_VARY_STEP_LABEL, ControlKind::Static, "Variable step :");
    for (const VaryFieldEdits& e : {kVaryField1, kVaryField2}) {
        for (tbxui::ControlId id : {e.offset, e.bytes, e.count, e.stutter, e.step}) {
            c.add(id, ControlKind::Edit);
        }
    }
    for (tbxui::ControlId id : c.order()) {
        if (c.state(id).kind == ControlKind::Edit) {
            c.setKeyFilter(id, [](tbxui::ControlId, const tbxui::KeyPress& key) {
                return key.ch == 0 || (key.ch >= '0' && key.ch <= '9') || key.ch == '\b';
            });
        }
    }
    c.on(IDC_VARY_FLOWS, Notify::KillFocus, [this](const tbxui::ControlEvent&) {
        LimitEditValue(&controls(), IDC_VARY_FLOWS, 1, kAtLeast);
        cyclic = controls().check(IDC_VARY_CYCLIC) != 0 ? 1 : 0;
    });
    c.on(IDC_VARY_CYCLIC, Notify::Click, [this](const tbxui::ControlEvent&) { OnCyclic(); });
    c.on(IDC_VARY_FIELD1, Notify::Click, [this](const tbxui::ControlEvent&) { OnField(0); });
    c.on(IDC_VARY_FIELD2, Notify::Click, [this](const tbxui::ControlEvent&) { OnField(1); });
    Bind(kVaryField1, 0);
    Bind(kVaryField2, 1);

    using namespace tbxui;
    constexpr int32_t kLabels = 0;
    auto rowOf = [](int32_t r, ControlId label, ControlId first, ControlId second) {
        return std::vector<LayoutNode>{control(label).at(r, kLabels), control(first).at(r, 1),
                                       control(second).at(r, 2)};
    };
    std::vector<LayoutNode> cells{control(IDC_VARY_CYCLIC).at(0, kLabels),
                                  control(IDC_VARY_FIELD1).at(0, 1),
                                  control(IDC_VARY_FIELD2).at(0, 2)};
    const VaryFieldEdits& a = kVaryField1;
    const VaryFieldEdits& b = kVaryField2;
    for (auto&& row : {rowOf(1, IDC_VARY_OFFSET_LABEL, a.offset, b.offset),
                       rowOf(2, IDC_VARY_BYTES_LABEL, a.bytes, b.bytes),
                       rowOf(3, IDC_VARY_COUNT_LABEL, a.count, b.count),
                       rowOf(4, IDC_VARY_STUTTER_LABEL, a.stutter, b.stutter),
                       rowOf(5, IDC_VARY_STEP_LABEL, a.step, b.step)}) {
        cells.insert(cells.end(), row.begin(), row.end());
    }
    c.setLayout(WindowLayout{
        column({row({fieldOfStatic(IDC_VARY_FLOWS_LABEL, IDC_VARY_FLOWS), stretch()}),
                group("Variable field(s) within flow ", grid(std::move(cells))), stretch()}),
        kSize});
}

void CGrpMultiFlows::Bind(const VaryFieldEdits& e, size_t field) {
    tbxui::ControlSet& c = controls();
    const auto atMost = [this](tbxui::ControlId id, auto bound) {
        controls().on(id, Notify::Change, [this, id, bound](const tbxui::ControlEvent&) {
            LimitEditValue(&controls(), id, uint32_t(bound()), kAtMost);
        });
    };
    atMost(e.offset, [this] { return FrameLength() - 1; });
    atMost(e.bytes, [] { return kMaxBytesToVary; });
    atMost(e.count, [] { return kMaxVariableCount; });
    atMost(e.stutter, [] { return kMaxStutterCount; });
    atMost(e.step, [] { return kMaxVariableStep; });
    c.on(e.offset, Notify::KillFocus,
         [this, field](const tbxui::ControlEvent&) { OnLeaveBoundEdit(field, true); });
    c.on(e.bytes, Notify::KillFocus, [this, field, id = e.bytes](const tbxui::ControlEvent&) {
        LimitEditValue(&controls(), id, 1, kAtLeast);
        OnLeaveBoundEdit(field, false);
    });
    c.on(e.count, Notify::KillFocus, [this, id = e.count](const tbxui::ControlEvent&) {
        LimitEditValue(&controls(), id, kLeastVariableCount, kAtLeast);
    });
    c.on(e.stutter, Notify::KillFocus, [this, id = e.stutter](const tbxui::ControlEvent&) {
        LimitEditValue(&controls(), id, 1, kAtLeast);
    });
}

uint32_t CGrpMultiFlows::FrameLength() const {
    const auto& frames = context_.setup.Tables().customFrames;
    if (customFrame_ < 0 || size_t(customFrame_) >= frames.size() || !frames[customFrame_]) {
        return kDefaultFrameLength;
    }
    return frames[size_t(customFrame_)]->length;
}

bool CGrpMultiFlows::ReadValues() {
    const tbxui::ControlSet& c = controls();
    numberOfFlows = ReadNumber(c, IDC_VARY_FLOWS);
    cyclic = c.check(IDC_VARY_CYCLIC) != 0 ? 1 : 0;
    const std::array<tbxui::ControlId, 2> boxes{IDC_VARY_FIELD1, IDC_VARY_FIELD2};
    const std::array<VaryFieldEdits, 2> edits{kVaryField1, kVaryField2};
    for (size_t k = 0; k < fields.size(); ++k) {
        VaryField& f = fields[k];
        f.on = c.check(boxes[k]) != 0 ? 1 : 0;
        f.offset = ReadNumber(c, edits[k].offset);
        f.bytesToVary = ReadNumber(c, edits[k].bytes);
        f.variableCount = ReadNumber(c, edits[k].count);
        f.stutterCount = ReadNumber(c, edits[k].stutter);
        f.variableStep = ReadNumber(c, edits[k].step);
    }
    return true;
}

void CGrpMultiFlows::ShowMembers() {
    tbxui::ControlSet& c = controls();
    c.setText(IDC_VARY_FLOWS, std::to_string(numberOfFlows));
    c.setCheck(IDC_VARY_CYCLIC, int32_t(cyclic));
    const std::array<tbxui::ControlId, 2> boxes{IDC_VARY_FIELD1, IDC_VARY_FIELD2};
    const std::array<VaryFieldEdits, 2> edits{kVaryField1, kVaryField2};
    for (size_t k = 0; k < fields.size(); ++k) {
        const VaryField& f = fields[k];
        c.setCheck(boxes[k], int32_t(f.on));
        c.setText(edits[k].offset, std::to_string(f.offset));
        c.setText(edits[k].bytes, std::to_string(f.bytesToVary));
        c.setText(edits[k].count, std::to_string(f.variableCount));
        c.setText(edits[k].stutter, std::to_string(f.stutterCount));
        c.setText(edits[k].step, std::to_string(f.variableStep));
    }
}

void CGrpMultiFlows::ApplyEnableRules() {
    tbxui::ControlSet& c = controls();
    const bool isCyclic = c.check(IDC_VARY_CYCLIC) != 0;
    c.setEnabled(IDC_VARY_FLOWS, !isCyclic);
    const std::array<tbxui::ControlId, 2> boxes{IDC_VARY_FIELD1, IDC_VARY_FIELD2};
    const std::array<VaryFieldEdits, 2> edits{kVaryField1, kVaryField2};
    for (size_t k = 0; k < edits.size(); ++k) {
        const bool on = c.check(boxes[k]) != 0;
        c.setEnabled(edits[k].offset, on);
        c.setEnabled(edits[k].bytes, on);
        c.setEnabled(edits[k].step, on && !isCyclic);
        c.setEnabled(edits[k].count, on && isCyclic);
        c.setEnabled(edits[k].stutter, on && isCyclic);
    }
}

void CGrpMultiFlows::onInit() {
    ShowMembers();
    OnCyclic();
}

void CGrpMultiFlows::OnCyclic() {
    ReadValues();
    if (cyclic != 0 && fields[0].on == 0 && fields[1].on == 0) {
        numberOfFlows = 1;
        fields[0].on = 1;
    }
    ShowMembers();
    ApplyEnableRules();
    OnField(0);
    OnField(1);
}

void CGrpMultiFlows::OnField(size_t /*field*/) {
    ReadValues();
    tbxui::ControlSet& c = controls();
    if (cyclic != 0 && fields[0].on == 0 && fields[1].on == 0) {
        cyclic = 0;
        c.setCheck(IDC_VARY_CYCLIC, 0);
    }
    ApplyEnableRules();
}

void CGrpMultiFlows::OnLeaveBoundEdit(size_t field, bool offsetEdit) {
    ReadValues();
    const VaryFieldEdits& e = field == 0 ? kVaryField1 : kVaryField2;
    const int32_t mode = int32_t(field) * 2 + (offsetEdit ? 1 : 0);
    VaryField& f = fields[field];
    CheckVaryBounds(controls(), offsetEdit ? e.offset : e.bytes, mode, f.bytesToVary, f.offset,
                    FrameLength(), context_.host.Loomhall());
}

bool CGrpMultiFlows::CheckVaryBounds(tbxui::ControlSet& controls, tbxui::ControlId edit,
                                     int32_t mode, uint32_t& bytesToVary, uint32_t& offset,
                                     uint32_t length, ibenchkit::ILoomhall* host) {
    if (uint64_t(offset) + bytesToVary <= length) {
        return false;
    }
    std::string message;
    uint32_t shown = 0;
    if (IsOffsetMode(mode)) {
        offset = bytesToVary <= length ? length - bytesToVary : 0;
        shown = offset;
        message = detail::formatText(kOffsetBeyond, int(bytesToVary), int(offset));
    } else {
        bytesToVary = offset <= length ? length - offset : 0;
        shown = bytesToVary;
        message = detail::formatText(kBytesBeyond, int(offset), int(bytesToVary));
    }
    const std::string text = std::to_string(shown);
    controls.setText(edit, text);
    if (host != nullptr) {
        int32_t answer = 0;
        host->ShowMessageBox(message.c_str(), &answer, int32_t(tbxui::MB_ICONEXCLAMATION));
    }
    controls.setTextSelection(edit, int32_t(text.size()), 0);
    controls.setFocus(edit);
    return true;
}

} // namespace wickmere
