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

void dropFormWindows() { formWindows().clear(); }

} // namespace

void useQtWindows() {
    static tbxui::qt::QtOwnerWindows owners;
    static const bool dropAtExit = [] {
        qAddPostRoutine(dropFormWindows);
        return true;
    }();
    (void)dropAtExit;
    ComponentUi& ui = componentUi();
    ui.owners = &owners;
    ui.doEvents = [] { QCoreApplication::processEvents(); };
    static tbxui::qt::QtFormRunner runner;
    ui.runner = &runner;
    ui.makeView = [](tbxui::Form& form) {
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
