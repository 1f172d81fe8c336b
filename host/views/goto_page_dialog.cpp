/*
 * Asks for a page number in a digits-only edit with spin arrows beside it. SetRange keeps the
 * bounds in the members and passes them to the controls, onInit applies them again, and doExchange
 * holds page to the same bounds.
 */
#include "host/views/goto_page_dialog.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/window_layout.h"

#include <cstdio>
#include <memory>

namespace host {

namespace {

using namespace tbxui;

constexpr DialogUnits kGotoPageSize{164, 78};
// The spin arrows hold 16-bit bounds.
constexpr uint32_t kSpinBoundMask = 0xFFFF;
constexpr CharacterRule kPageDigits{kDecimalDigits};

} // namespace

CDlgGotoPage::CDlgGotoPage() {
    setTitle("Go To");
    ControlSet& c = controls();
    c.add(IDC_GOTO_PAGE_LABEL, ControlKind::Static, "Enter page number :");
    c.add(IDC_GOTO_PAGE_EDIT, ControlKind::Edit);
    c.setAlignment(IDC_GOTO_PAGE_EDIT, TextAlign::Right);
    c.setEditFilter(IDC_GOTO_PAGE_EDIT, std::make_shared<CharacterFilter>(kPageDigits));
    c.add(IDC_GOTO_PAGE_SPIN, ControlKind::Spin, "Spin1").buddy = IDC_GOTO_PAGE_EDIT;
    c.setLayout(WindowLayout{
        column({fieldOfStatic(IDC_GOTO_PAGE_LABEL, IDC_GOTO_PAGE_EDIT, IDC_GOTO_PAGE_SPIN),
                stretch()}),
        kGotoPageSize});
}

void CDlgGotoPage::SetRange(uint32_t minimum, uint32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    ControlSet& c = controls();
    // The spin gets only the low 16 bits of each bound; the members keep the full values for
    // doExchange.
    c.setRange(IDC_GOTO_PAGE_SPIN, static_cast<int16_t>(minimum & kSpinBoundMask),
               static_cast<int16_t>(maximum & kSpinBoundMask));
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(maximum));
    // The length is that of the maximum in decimal: 250 gives three characters.
    c.setMaxLength(IDC_GOTO_PAGE_EDIT, std::string_view(text).size());
}

void CDlgGotoPage::onInit() {
    Dialog::onInit();
    // Puts the stored bounds into the controls even when the owner never called SetRange.
    SetRange(minimum_, maximum_);
}

void CDlgGotoPage::doExchange(DataExchange& dx) {
    dx.uint32(IDC_GOTO_PAGE_EDIT, page, minimum_, maximum_);
}

} // namespace host
