#include "flow_editor/icmp_page.h"

#include "core/flow_data.h"
#include "flow_editor/icmp_tables.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <string>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

// The loading flag over one programmatic refresh.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~LoadingScope() { flag_ = was_; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

CICMP::CICMP(PageContext context) : ProtocolPage(kCaption, context) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_ICMP_TYPE_LIST, ControlKind::ComboList);
    c.add(IDC_ICMP_TYPE_EQUALS, ControlKind::Static, "=");
    c.add(IDC_ICMP_TYPE, ControlKind::Edit, "0");
    c.add(IDC_ICMP_CODE_LIST, ControlKind::ComboList);
    c.add(IDC_ICMP_CODE_EQUALS, ControlKind::Static, "=");
    c.add(IDC_ICMP_CODE, ControlKind::Edit, "0");
    const auto digits =
        std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kDecimalDigits});
    c.setEditFilter(IDC_ICMP_TYPE, digits);
    c.setEditFilter(IDC_ICMP_CODE, digits);
    c.on(IDC_ICMP_TYPE, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnTypeEdit(); });
    c.on(IDC_ICMP_CODE, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnCodeEdit(); });
    c.on(IDC_ICMP_TYPE_LIST, tbxui::Notify::SelChange,
         [this](const tbxui::ControlEvent&) { OnTypePick(); });
    c.on(IDC_ICMP_CODE_LIST, tbxui::Notify::SelChange,
         [this](const tbxui::ControlEvent&) { OnCodePick(); });
    Layout();
}

void CICMP::Layout() {
    using namespace tbxui;
    auto line = [](const char* label, ControlId list, ControlId equals, ControlId edit) {
        return row({field(label, list).stretched(1), control(equals), control(edit)});
    };
    controls().setLayout(WindowLayout{
        column({line("Type :", IDC_ICMP_TYPE_LIST, IDC_ICMP_TYPE_EQUALS, IDC_ICMP_TYPE),
                line("Code :", IDC_ICMP_CODE_LIST, IDC_ICMP_CODE_EQUALS, IDC_ICMP_CODE),
                stretch()}),
        kPageSize});
}

bool CICMP::EditsType(int32_t type) {
    return type == kFlowIcmp || type == kFlowPosIcmp || type == kFlowAtmIcmp;
}

void CICMP::onCreate() {
    tbxui::ControlSet& c = controls();
    for (const IcmpName& row : IcmpMessageTable) {
        c.addItem(IDC_ICMP_TYPE_LIST, row.name, row.value);
    }
    OnTypeEdit();
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
    loading_ = false;
}

bool CICMP::UpdateData(bool toData) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    dx.uint32(IDC_ICMP_TYPE, m_type, 0, kMaxValue);
    dx.uint32(IDC_ICMP_CODE, m_code, 0, kMaxValue);
    return dx.ok();
}

void CICMP::EnableControls() {
    const bool usable = EditsType(SelectedFlowType());
    EnablePageControls(*this, usable);
    if (!usable) {
        return;
    }
    tbxui::ControlSet& c = controls();
    c.setEnabled(IDC_ICMP_TYPE_LIST, false);
    c.setEnabled(IDC_ICMP_CODE_LIST, false);
    if (MplsChecked()) {
        return;
    }
    c.setEnabled(IDC_ICMP_TYPE_LIST, true);
    c.setEnabled(IDC_ICMP_CODE_LIST, true);
    const LoadingScope scope(loading_);
    OnTypeEdit();
    OnCodeEdit();
}

void CICMP::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    EnableControls();
    const IcmpView icmp = flow.GetIcmpHeader();
    if (!EditsType(flow.GetFlowType()) || !icmp) {
        return;
    }
    const LoadingScope scope(loading_);
    m_type = *icmp.type;
    m_code = *icmp.code;
    UpdateData(false);
    OnTypeEdit();
    OnCodeEdit();
}

int32_t CICMP::SaveToFlow(CFlowData& flow) {
    const IcmpView icmp = flow.GetIcmpHeader();
    if (!realised() || flow.IsCustomFrame() || !EditsType(flow.GetFlowType()) || !icmp) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    *icmp.type = uint8_t(m_type);
    *icmp.code = uint8_t(m_code);
    return 1;
}

uint32_t CICMP::ClampedEdit(tbxui::ControlId id) {
    tbxui::ControlSet& c = controls();
    const uint32_t value = ReadUnsigned(c.text(id));
    if (value <= kMaxValue) {
        return value;
    }
    c.setText(id, std::to_string(kMaxValue));
    return kMaxValue;
}

void CICMP::FillCodeList(uint32_t type) {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_ICMP_CODE_LIST);
    for (const std::string_view name : IcmpCodesOf(type)) {
        c.addItem(IDC_ICMP_CODE_LIST, name);
    }
    c.setSelection(IDC_ICMP_CODE_LIST, IcmpCodeRow(type, ReadUnsigned(c.text(IDC_ICMP_CODE))));
}

void CICMP::OnTypeEdit() {
    tbxui::ControlSet& c = controls();
    const uint32_t type = ClampedEdit(IDC_ICMP_TYPE);
    const int32_t row = IcmpTypeRow(type);
    c.setSelection(IDC_ICMP_TYPE_LIST, row);
    FillCodeList(IcmpMessageTable.at(size_t(row)).value);
    MarkModified(loading_);
}

void CICMP::OnCodeEdit() {
    tbxui::ControlSet& c = controls();
    const uint32_t code = ClampedEdit(IDC_ICMP_CODE);
    c.setSelection(IDC_ICMP_CODE_LIST, IcmpCodeRow(ReadUnsigned(c.text(IDC_ICMP_TYPE)), code));
    MarkModified(loading_);
}

void CICMP::OnTypePick() {
    tbxui::ControlSet& c = controls();
    const int32_t row = std::max(c.selection(IDC_ICMP_TYPE_LIST), 0);
    const uint8_t type = IcmpMessageTable.at(size_t(row)).value;
    {
        const LoadingScope scope(loading_);
        c.setText(IDC_ICMP_TYPE, std::to_string(type));
    }
    FillCodeList(type);
    MarkModified(loading_);
}

void CICMP::OnCodePick() {
    tbxui::ControlSet& c = controls();
    const int32_t row = std::max(c.selection(IDC_ICMP_CODE_LIST), 0);
    {
        const LoadingScope scope(loading_);
        c.setText(IDC_ICMP_CODE, std::to_string(row));
    }
    MarkModified(loading_);
}

} // namespace wickmere::flow_editor
