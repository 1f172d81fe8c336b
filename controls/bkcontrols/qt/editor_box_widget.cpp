#include "editor_box_widget.h"

#include "ui/qt/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace bkcontrols::qt {

namespace {

// The forms' key code of a Qt key: letters and digits as their upper-case characters, the
// editing keys by their Windows numbers.
int16_t keyCode(const QKeyEvent& e) {
    const int key = e.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<int16_t>(key);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Right:
        return 39;
    default:
        return 0;
    }
}

int16_t shiftState(const QKeyEvent& e) {
    int16_t s = 0;
    if ((e.modifiers() & Qt::ShiftModifier) != 0) {
        s |= 1;
    }
    if ((e.modifiers() & Qt::ControlModifier) != 0) {
        s |= 2;
    }
    if ((e.modifiers() & Qt::AltModifier) != 0) {
        s |= 4;
    }
    return s;
}

} // namespace

EditorBoxWidget::EditorBoxWidget(EditorBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
    box_.constituent().addObserver(this);
    mirror();
}

EditorBoxWidget::~EditorBoxWidget() { box_.constituent().removeObserver(this); }

void EditorBoxWidget::controlChanged(tbxui::ControlId, tbxui::Property) { mirror(); }

void EditorBoxWidget::mirror() {
    const tbxui::ControlState& s = box_.constituent().state(EditorBox::kText);
    const QString text = tbxui::qt::toQt(s.text);
    if (this->text() != text) {
        setText(text);
    }
    setEnabled(s.enabled);
    // The selection the user sees is the box's; one the user made stays as made (its caret at
    // either end).
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (start == s.selStart && selectedText().size() == s.selLength) {
        return;
    }
    if (s.selLength > 0) {
        setSelection(s.selStart, s.selLength);
    } else {
        setCursorPosition(s.selStart);
    }
}

void EditorBoxWidget::keyPressEvent(QKeyEvent* event) {
    box_.keyDown(keyCode(*event), shiftState(*event));
    // The caret and selection as the user left them.
    const auto leftAsIs = [this] {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        box_.select(start, int32_t(selectedText().size()));
    };
    leftAsIs();
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
        event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event); // moving the caret, selecting, copying change nothing
        leftAsIs();
        event->accept();
        return;
    }
    // The editing keys are the box's own, not typed characters: no key filter sees them.
    if (event->matches(QKeySequence::Cut)) {
        copy();
        box_.deleteKey();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        box_.deleteKey();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        box_.paste(tbxui::qt::fromQt(QGuiApplication::clipboard()->text()));
        event->accept();
        return;
    }
    int16_t ascii = 0;
    if (key == Qt::Key_Backspace) {
        ascii = 8;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ascii = 13;
    } else if (!event->text().isEmpty()) {
        ascii = static_cast<uint8_t>(tbxui::qt::codePageCharOf(event->text()[0]).value_or(0));
    }
    if (ascii != 0) {
        box_.keyPress(ascii);
    }
    event->accept();
}

void EditorBoxWidget::keyReleaseEvent(QKeyEvent* event) {
    box_.keyUp(keyCode(*event), shiftState(*event));
    event->accept();
}

void EditorBoxWidget::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (auto* ip = dynamic_cast<IPEditorBox*>(&box_)) {
        ip->lostFocus();
    }
}

// Composed text bypasses the key filter in a plain line edit; here it goes through it.
void EditorBoxWidget::inputMethodEvent(QInputMethodEvent* event) {
    for (QChar c : event->commitString()) {
        if (const auto byte = tbxui::qt::codePageCharOf(c)) {
            box_.keyPress(static_cast<uint8_t>(*byte));
        }
    }
    event->accept();
}

} // namespace bkcontrols::qt
