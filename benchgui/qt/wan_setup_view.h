// The WAN port set-up dialogs on Qt: the WAN port dialog's pages stacked under its tab strip
// (the page on show follows the strip's selection), the authentication dialog whose "CHAP" box
// hides with its buttons, and the runner that shows the program's modal forms in their windows.
#pragma once

#include "benchgui/wanatmsetup/form_auth.h"
#include "benchgui/wanatmsetup/wan_frm.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeWanWindow(WanFrm& form, QWidget* parent = nullptr);
std::unique_ptr<tbxui::qt::FormWindow> makeAuthWindow(FormAuth& form, QWidget* parent = nullptr);

// Shows a form modally in the window its kind needs; returns once it is hidden or unloaded.
class BenchFormRunner : public tbxui::IFormRunner {
public:
    explicit BenchFormRunner(QWidget* owner = nullptr) : owner_(owner) {}
    void showModal(tbxui::Form& form) override;

private:
    QWidget* owner_;
};

} // namespace benchgui::qt
