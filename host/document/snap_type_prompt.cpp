/*
 * Shows the edition names in a one-column list and keeps the text of the one confirmed. The
 * constructor builds the controls, onInit fills the list, and onOK copies the selected row's text
 * for Selection to return.
 */
#include "host/document/snap_type_prompt.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {
constexpr int32_t kEditionColumnWidth = 160;
} // namespace

CSnapTypePrompt::CSnapTypePrompt(std::vector<std::string> editions)
    : editions_(std::move(editions)) {
    setTitle("Please select snap-in type");
    tbxui::ControlSet& c = controls();
    c.add(IDC_SNAP_TYPE_OK, tbxui::ControlKind::Button, "OK");
    c.add(IDC_SNAP_TYPE_CANCEL, tbxui::ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_SNAP_TYPE_OK);
    c.setCancelButton(IDC_SNAP_TYPE_CANCEL);
    setButtons({IDC_SNAP_TYPE_OK, IDC_SNAP_TYPE_CANCEL});
    // A plain list box: one column without a heading.
    list_.addColumn("", kEditionColumnWidth);
    list_.options().noHeader = true;
    // A double click takes the same way out as the OK button.
    list_.onDoubleClick = [this](int32_t) { pressOk(); };
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({slot(IDC_SNAP_TYPE_LIST).stretched(1),
             column({control(IDC_SNAP_TYPE_OK), control(IDC_SNAP_TYPE_CANCEL), stretch()})}),
        std::nullopt});
}

void CSnapTypePrompt::onInit() {
    // Sorting a copy leaves editions_ in the caller's order.
    std::vector<std::string> sorted = editions_;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& edition : sorted) {
        list_.insertItem(edition);
    }
    // The first row is preselected, so OK works at once unless there are no editions.
    if (!sorted.empty()) {
        list_.setSelected(0, true);
    }
}

bool CSnapTypePrompt::onOK() {
    const std::vector<int32_t> chosen = list_.selectedItems();
    if (chosen.empty()) {
        return false;
    }
    // The text is stored, not the row number, since sorted rows need not match positions in
    // editions_.
    selection_ = list_.text(chosen.front(), 0);
    return true;
}

} // namespace host
