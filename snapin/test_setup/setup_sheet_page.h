// A page of the nested test set-up sheet: it copies its values from the snap-in's set-up when
// its window is made and commits them back when asked. A page whose window was never made
// commits without touching the set-up. Changes the user makes are reported to the host,
// never while the page fills its own controls.
#pragma once

#include "sheet/page_context.h"
#include "ui/core/data_exchange.h"
#include "ui/core/sheet.h"

#include <cstdint>
#include <string>

namespace wickmere {

inline constexpr int32_t kNoticeBox = 48; // exclamation icon, OK
// The page area of the nested sheet, in dialog units.
inline constexpr tbxui::DialogUnits kSetupSubPageSize{440, 270};

class SetupSheetPage : public tbxui::Page {
public:
    SetupSheetPage(PageContext context, std::string caption, int32_t dialog);

    int32_t Dialog() const { return dialog_; }
    // 1 at once without a window; else the page's checks (0 when one refuses, after its
    // message), then its values into the set-up.
    virtual int32_t CommitToSetup();
    // The controls' data exchange in one direction; false when a check refused.
    bool UpdateData(bool save);
    bool Initialising() const { return initialising_; }

    void onCreate() final;

protected:
    // Copies the set-up into the page and fills the controls.
    virtual void OnInitDialog() { UpdateData(false); }
    virtual void DoDataExchange(tbxui::DataExchange& dx) { (void)dx; }
    // Copies the page's values into the set-up (after a successful exchange).
    virtual void StoreToSetup() {}

    // SetDocumentModified(1) on the host, unless the page is filling its controls.
    void ReportChange();
    // A message through the host's message box; the host's answer (0 without a host).
    int32_t ShowMessage(const std::string& text, int32_t type = kNoticeBox);

    PageContext context_;
    Setup& setup_;
    bool initialising_ = true;

private:
    int32_t dialog_;
};

} // namespace wickmere
