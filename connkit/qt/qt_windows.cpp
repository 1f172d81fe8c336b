#include "connkit/qt/qt_windows.h"

#include "connkit/qt/form_card_version_view.h"
#include "connkit/qt/form_connect_view.h"
#include "connkit/qt/form_layer3_setup_view.h"
#include "connkit/qt/form_slot_status_view.h"
#include "connkit/ui_services.h"

#include "ui/qt/form_window.h"
#include "ui/qt/owner_windows_qt.h"

#include <QCoreApplication>

#include <map>
#include <memory>

namespace connkit::qt {
namespace {

// The forms' windows; they go with the application object, before the forms they show.
std::map<tbxui::Form*, std::unique_ptr<tbxui::qt::FormWindow>>& formWindows() {
    static std::map<tbxui::Form*, std::unique_ptr<tbxui::qt::FormWindow>> windows;
    return windows;
}

bool& dropPending() {
    static bool pending = false;
    return pending;
}

void dropFormWindows() {
    formWindows().clear();
    dropPending() = false;
}

// The windows go when the application object goes; a program that makes a new application
// object later (a test running the program twice) has them dropped with that one too.
void dropWithApplication() {
    if (!dropPending()) {
        qAddPostRoutine(dropFormWindows);
        dropPending() = true;
    }
}

// Shows a form modally in the one window the component made for it (with the editors its view
// puts into the layout's slots), never in a second, plain window of its own.
class ComponentFormRunner final : public tbxui::IFormRunner {
public:
    void showModal(tbxui::Form& form) override {
        const auto found = formWindows().find(&form);
        if (found == formWindows().end() || !found->second) {
            fallback_.showModal(form);
            return;
        }
        tbxui::qt::showModalUntilHidden(*found->second, form);
    }

private:
    tbxui::qt::QtFormRunner fallback_;
};

} // namespace

void useQtWindows() {
    static tbxui::qt::QtOwnerWindows owners;
    ComponentUi& ui = componentUi();
    ui.owners = &owners;
    ui.doEvents = [] { QCoreApplication::processEvents(); };
    static ComponentFormRunner runner;
    ui.runner = &runner;
    ui.makeView = [](tbxui::Form& form) {
        dropWithApplication();
        std::unique_ptr<tbxui::qt::FormWindow>& window = formWindows()[&form];
        if (window) {
            return;
        }
        if (auto* connect = dynamic_cast<FormConnect*>(&form)) {
            window = makeFormConnectWindow(*connect);
        } else if (auto* reservation = dynamic_cast<FormSlotStatus*>(&form)) {
            window = makeFormSlotStatusWindow(*reservation);
        } else if (auto* cards = dynamic_cast<FormCardVersion*>(&form)) {
            window = makeFormCardVersionWindow(*cards);
        } else if (auto* layer3 = dynamic_cast<FormLayer3Setup*>(&form)) {
            window = makeFormLayer3SetupWindow(*layer3);
        } else {
            window = std::make_unique<tbxui::qt::FormWindow>(form);
        }
    };
}

} // namespace connkit::qt
