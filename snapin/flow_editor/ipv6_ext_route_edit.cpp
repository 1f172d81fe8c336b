#include "flow_editor/ipv6_ext_route_edit.h"

#include "core/wickmere_in.h"

#include "ui/core/window_layout.h"

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

constexpr int32_t kNoticeBoxType = 48;
constexpr tbxui::DialogUnits kEditorSize{220, 200};

} // namespace

IPv6ExtRouteEdit::IPv6ExtRouteEdit(CWickmereIn& snapIn, uint8_t* record, int32_t addressCount)
    : snapIn_(snapIn), grid_(snapIn.Context(), record, addressCount) {
    setTitle(kTitle);
    setButtons({IDC_RE_OK, IDC_RE_CANCEL});
    tbxui::ControlSet& c = controls();
    c.add(IDC_RE_ROW_LABEL, ControlKind::Static, "Row count :");
    c.add(IDC_RE_ROWS, ControlKind::Edit, "20").enabled = false;
    c.add(IDC_RE_RESIZE, ControlKind::Button, "&Resize");
    c.add(IDC_RE_OK, ControlKind::Button, "OK");
    c.add(IDC_RE_CANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(IDC_RE_OK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({fieldOfStatic(IDC_RE_ROW_LABEL, IDC_RE_ROWS), control(IDC_RE_RESIZE)}),
                slot(IDC_RE_GRID).stretched(1), buttonRow({IDC_RE_OK, IDC_RE_CANCEL})}),
        kEditorSize});
}

void IPv6ExtRouteEdit::onInit() {
    grid_.OnGridInitialUpdate();
    setTitle(kTitle);
    for (tbxui::ControlId id : {IDC_RE_ROWS, IDC_RE_ROW_LABEL, IDC_RE_RESIZE}) {
        controls().setVisible(id, false);
    }
    exchange(false);
}

bool IPv6ExtRouteEdit::onOK() {
    if (grid_.InvalidCell()) {
        grid_.FocusInvalidCell();
        return false;
    }
    const int32_t count = grid_.CountAddresses();
    if (count > kMaxAddresses) {
        ShowMessage("Maximum number of addresses is 4.");
        return false;
    }
    if (count == 0) {
        ShowMessage("At least one address is required for routing header.");
        return false;
    }
    if (!grid_.CheckAddresses()) {
        ShowMessage("Multicast address is not allowed for routing header.");
        return false;
    }
    stored_ = grid_.StoreAddresses();
    return true;
}

void IPv6ExtRouteEdit::ShowMessage(const char* text) {
    int32_t answer = 0;
    if (snapIn_.Loomhall() != nullptr) {
        snapIn_.Loomhall()->ShowMessageBox(text, &answer, kNoticeBoxType);
    }
}

} // namespace wickmere::flow_editor
