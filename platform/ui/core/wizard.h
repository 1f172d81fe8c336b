// Wizards: a sheet walked with Back, Next and Finish in tab order, run modally like a dialog.
// Each button asks the active page first; a page that refuses stays (it told the user why).
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/sheet.h"

namespace tbxui {

inline constexpr uint32_t kWizardBack = 1;
inline constexpr uint32_t kWizardNext = 2;
inline constexpr uint32_t kWizardFinish = 4;

// The title is the sheet's caption. A run answers ID_WIZFINISH after Finish, IDCANCEL after
// Cancel, Escape or the close box.
class Wizard : public Sheet, public Dialog {
public:
    // Pictures by resource number, 0 for none: the tall watermark beside the page and the
    // small picture at the right of the page header.
    void setPictures(int32_t watermark, int32_t header) {
        watermark_ = watermark;
        header_ = header;
    }
    int32_t watermark() const { return watermark_; }
    int32_t headerPicture() const { return header_; }

    // The buttons of the active page: its own choice, else Back unless first, Next unless
    // last, Finish on the last page.
    uint32_t buttons() const;
    // The active page offers Finish.
    bool finalPage() const { return (buttons() & kWizardFinish) != 0; }
    bool onFirstPage() const;
    bool onLastPage() const;

    bool next();
    bool back();
    // ID_WIZFINISH when the page agrees (a running wizard ends with it), 0 when the wizard
    // stays open.
    int32_t finish();

protected:
    // Only Finish and Cancel end a wizard.
    bool onOK() override { return false; }

private:
    int32_t watermark_ = 0;
    int32_t header_ = 0;
};

} // namespace tbxui
