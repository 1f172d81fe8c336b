// CDlgGotoPage: "Go To", the page number of the detail grid in an edit with spin arrows, taken
// only inside the range its owner sets.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>

namespace host {

enum GotoPageControl : tbxui::ControlId {
    IDC_GOTO_PAGE_LABEL = 1044,
    IDC_GOTO_PAGE_EDIT = 1045,
    IDC_GOTO_PAGE_SPIN = 1046,
};

class CDlgGotoPage final : public tbxui::Dialog {
public:
    CDlgGotoPage();
    // Stores the bounds; the edit then takes as many characters as the maximum has.
    void SetRange(uint32_t minimum, uint32_t maximum);
    uint32_t Minimum() const { return minimum_; }
    uint32_t Maximum() const { return maximum_; }
    uint32_t page = 1;

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    uint32_t minimum_ = 1;
    uint32_t maximum_ = 2147483648U;
};

} // namespace host
