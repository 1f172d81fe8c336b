#include "connkit/qt/qt_windows.h"

#include "connkit/ui_services.h"

#include "ui/qt/form_window.h"
#include "ui/qt/owner_windows_qt.h"

#include <QCoreApplication>

#include <map>
#include <memory>

namespace connkit::qt {

void useQtWindows() {
    static tbxui::qt::QtOwnerWindows owners;
    static tbxui::qt::QtFormRunner runner;
    static std::map<tbxui::Form*, std::unique_ptr<tbxui::qt::FormWindow>> windows;
    ComponentUi& ui = componentUi();
    ui.owners = &owners;
    ui.runner = &runner;
    ui.doEvents = [] { QCoreApplication::processEvents(); };
    ui.makeView = [](tbxui::Form& form) {
        std::unique_ptr<tbxui::qt::FormWindow>& window = windows[&form];
        if (!window) {
            window = std::make_unique<tbxui::qt::FormWindow>(form);
        }
    };
}

} // namespace connkit::qt
