#include "calculator_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>

namespace ratecalc::qt {

bool widgetApplicationRunning() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

CalculatorView::CalculatorView(CalculatorWindow& window, tbxui::IClipboard& clipboard)
    : window_(window) {
    setWindowTitle(tbxui::qt::toQt(window.title()));
    auto* layout = new QHBoxLayout(this);
    auto* binder = new tbxui::qt::ControlBinder(window.controls(), this);
    layout->addWidget(binder->buildForm(this));
    auto* table = new tbxui::qt::GridView(window.grid(), &clipboard, this);
    layout->addWidget(table, 1);
    // The width stays as laid out; the height may not leave the table lower than 64 pixels.
    table->setMinimumHeight(64);
    setFixedWidth(sizeHint().width());
}

CalculatorView::~CalculatorView() = default;

void CalculatorView::activate() {
    window_.activate();
    show();
    raise();
    activateWindow();
}

void CalculatorView::closeEvent(QCloseEvent* event) {
    window_.hide();
    hide();
    event->ignore();
}

void CalculatorView::reject() {
    window_.hide();
    hide();
}

} // namespace ratecalc::qt
