// A control set shown as a form in a window of its own, the window active.
#pragma once

#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QWidget>

struct ShownForm {
    tbxui::qt::ControlBinder binder; // outlives the widgets of the host
    QWidget host;

    explicit ShownForm(tbxui::ControlSet& controls) : binder(controls) {
        binder.buildForm(&host);
        host.show();
        QApplication::setActiveWindow(&host);
    }
};
