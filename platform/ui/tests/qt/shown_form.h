// A control set shown as a form in a window of its own, the window active, and how the tests
// reach and click its widgets.
#pragma once

#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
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

// The widget bound to a control.
template <typename W> W* find(QWidget& root, tbxui::ControlId id) {
    return root.findChild<W*>(tbxui::qt::controlName(id));
}

// Clicks on the indicator, where a check box or an option button takes the click.
inline void clickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}
