#include "calculator_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <array>

namespace ratecalc::qt {

bool widgetApplicationRunning() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

// The window's edit keys (the table's commands do more than the grid's own copy and paste: the
// copy places the utilisation data too, paste, undo and redo recompute the rows).
struct EditKey {
    QKeySequence::StandardKey key;
    tbxui::CommandId command;
};
constexpr std::array<EditKey, 5> kEditKeys{{{QKeySequence::Copy, ID_EDIT_COPY},
                                            {QKeySequence::Cut, ID_EDIT_CUT},
                                            {QKeySequence::Paste, ID_EDIT_PASTE},
                                            {QKeySequence::Undo, ID_EDIT_UNDO},
                                            {QKeySequence::Redo, ID_EDIT_REDO}}};

tbxui::CommandId editCommandOf(const QKeyEvent& key) {
    if (key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        return ID_EDIT_REDO; // the table's menu names Ctrl+Y whatever the desktop's redo key
    }
    for (const EditKey& k : kEditKeys) {
        if (key.matches(k.key)) {
            return k.command;
        }
    }
    return 0;
}

} // namespace

CalculatorView::CalculatorView(CalculatorWindow& window, tbxui::IClipboard& clipboard)
    : window_(window) {
    setWindowTitle(tbxui::qt::toQt(window.title()));
    auto* layout = new QHBoxLayout(this);
    auto* binder = new tbxui::qt::ControlBinder(window.controls(), this);
    layout->addWidget(binder->buildForm(this));
    auto* table = new tbxui::qt::GridView(window.grid(), &clipboard, this);
    layout->addWidget(table, 1);
    table->installEventFilter(this);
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

bool CalculatorView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (const tbxui::CommandId id = editCommandOf(*static_cast<QKeyEvent*>(event)); id != 0) {
            window_.editCommand(id);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
