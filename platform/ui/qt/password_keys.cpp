#include "ui/qt/password_keys.h"

#include "ui/qt/qt_text.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <array>

namespace tbxui::qt {

namespace {

// Keys that edit a line edit's text through its history; a password box ignores them.
constexpr std::array kIgnoredEdits = {QKeySequence::Cut,
                                      QKeySequence::Undo,
                                      QKeySequence::Redo,
                                      QKeySequence::DeleteEndOfLine,
                                      QKeySequence::DeleteStartOfWord,
                                      QKeySequence::DeleteEndOfWord,
                                      QKeySequence::DeleteCompleteLine};

// Replaces `length` characters at `from` with `insert` (cut to the edit's length limit) as the
// user's own edit.
void replaceWhole(QLineEdit* edit, qsizetype from, qsizetype length, const QString& insert) {
    QString old = edit->text(); // the edit's own buffer, shared
    const qsizetype room = std::max<qsizetype>(0, edit->maxLength() - (old.size() - length));
    const QStringView typed = QStringView(insert).left(room);
    QString next;
    next.reserve(old.size() - length + typed.size());
    next.append(QStringView(old).left(from))
        .append(typed)
        .append(QStringView(old).mid(from + length));
    edit->setText(next);
    edit->setCursorPosition(int(from + typed.size()));
    WipeSharedText(old); // held here alone now
    emit edit->textEdited(edit->text());
}

// Removes the selection, or the character before (Backspace) or after (Delete) the caret.
void erase(QLineEdit* edit, bool before) {
    if (edit->hasSelectedText()) {
        replaceWhole(edit, edit->selectionStart(), edit->selectionLength(), {});
        return;
    }
    const int caret = edit->cursorPosition();
    if (before && caret > 0) {
        replaceWhole(edit, caret - 1, 1, {});
    } else if (!before && caret < edit->text().size()) {
        replaceWhole(edit, caret, 1, {});
    }
}

void insert(QLineEdit* edit, const QString& text) {
    if (edit->hasSelectedText()) {
        replaceWhole(edit, edit->selectionStart(), edit->selectionLength(), text);
    } else {
        replaceWhole(edit, edit->cursorPosition(), 0, text);
    }
}

// Answers whether the box took the key.
bool takeKey(QLineEdit* edit, const QKeyEvent& key) {
    if (std::ranges::any_of(kIgnoredEdits, [&](auto sequence) { return key.matches(sequence); })) {
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        insert(edit, QGuiApplication::clipboard()->text());
        return true;
    }
    if (key.key() == Qt::Key_Backspace || key.matches(QKeySequence::Delete)) {
        erase(edit, key.key() == Qt::Key_Backspace);
        return true;
    }
    const QString typed = key.text();
    constexpr auto kCommand = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!typed.isEmpty() && typed.at(0).isPrint() && (key.modifiers() & kCommand) == 0) {
        insert(edit, typed);
        return true;
    }
    return false; // caret moves, selection, focus and Enter: no edit
}

class PasswordKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit == nullptr || edit->echoMode() == QLineEdit::Normal ||
            !edit->inputMask().isEmpty() || edit->isReadOnly()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
            return takeKey(edit, *static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            // What an input method commits is typed text; what it composes is not shown.
            if (const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
                !committed.isEmpty()) {
                insert(edit, committed);
            }
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: // the middle button pastes the selection
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void KeepTypingOutOfHistory(QLineEdit* edit) { edit->installEventFilter(new PasswordKeys(edit)); }

} // namespace tbxui::qt
