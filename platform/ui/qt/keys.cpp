/*
 * Translates Qt key events into numbered key presses, and reads or moves the caret of a line edit.
 * Digits, letters and function keys are computed from their offset in Qt's ranges; the others are
 * looked up in one table, and a key found in neither gives 0. keyPressOf joins that number with
 * the typed character and the Shift and Control states, while stepOverMaskLiteral takes the caret
 * from editSelectionOf and lets maskLiteralStep decide whether it moves.
 */
#include "ui/qt/keys.h"

#include "ui/qt/qt_text.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <array>

namespace tbxui::qt {

namespace {

constexpr char16_t kFirstNonAscii = 0x80;

struct KeyNumber {
    int key;
    int32_t vk;
    int32_t keypadVk; // the number on the numeric keypad, 0 when the same
};

constexpr std::array kKeys{
    KeyNumber{Qt::Key_Backspace, 8, 0},
    KeyNumber{Qt::Key_Tab, 9, 0},
    KeyNumber{Qt::Key_Backtab, 9, 0},
    KeyNumber{Qt::Key_Return, 13, 0},
    KeyNumber{Qt::Key_Enter, 13, 0},
    KeyNumber{Qt::Key_Escape, 27, 0},
    KeyNumber{Qt::Key_Space, 32, 0},
    KeyNumber{Qt::Key_PageUp, 33, 0},
    KeyNumber{Qt::Key_PageDown, 34, 0},
    KeyNumber{Qt::Key_End, 35, 0},
    KeyNumber{Qt::Key_Home, 36, 0},
    KeyNumber{Qt::Key_Left, 37, 0},
    KeyNumber{Qt::Key_Up, 38, 0},
    KeyNumber{Qt::Key_Right, 39, 0},
    KeyNumber{Qt::Key_Down, 40, 0},
    KeyNumber{Qt::Key_Insert, 45, 0},
    KeyNumber{Qt::Key_Delete, 46, 0},
    KeyNumber{Qt::Key_Asterisk, 106, 106},
    KeyNumber{Qt::Key_Plus, 187, 107},
    KeyNumber{Qt::Key_Minus, 189, 109},
    KeyNumber{Qt::Key_Period, 190, 110},
    KeyNumber{Qt::Key_Slash, 191, 111},
    KeyNumber{Qt::Key_Comma, 188, 0},
    KeyNumber{Qt::Key_Semicolon, 186, 0},
    // The modifier keys themselves, and the punctuation keys of a US keyboard with and without
    // Shift: unknown, they would answer 0, which every digit filter lets through.
    KeyNumber{Qt::Key_Shift, 16, 0},
    KeyNumber{Qt::Key_Control, 17, 0},
    KeyNumber{Qt::Key_Alt, 18, 0},
    KeyNumber{Qt::Key_CapsLock, 20, 0},
    KeyNumber{Qt::Key_Colon, 186, 0},
    KeyNumber{Qt::Key_Equal, 187, 0},
    KeyNumber{Qt::Key_Less, 188, 0},
    KeyNumber{Qt::Key_Underscore, 189, 0},
    KeyNumber{Qt::Key_Greater, 190, 0},
    KeyNumber{Qt::Key_Question, 191, 0},
    KeyNumber{Qt::Key_QuoteLeft, 192, 0},
    KeyNumber{Qt::Key_AsciiTilde, 192, 0},
    KeyNumber{Qt::Key_BracketLeft, 219, 0},
    KeyNumber{Qt::Key_BraceLeft, 219, 0},
    KeyNumber{Qt::Key_Backslash, 220, 0},
    KeyNumber{Qt::Key_Bar, 220, 0},
    KeyNumber{Qt::Key_BracketRight, 221, 0},
    KeyNumber{Qt::Key_BraceRight, 221, 0},
    KeyNumber{Qt::Key_Apostrophe, 222, 0},
    KeyNumber{Qt::Key_QuoteDbl, 222, 0},
};

} // namespace

int32_t virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The 7 key gives 55 on the main row and 103 on the keypad, so a handler can tell them
        // apart.
        return int32_t((keypad ? 96 : 48) + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return int32_t(65 + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return int32_t(112 + (key - Qt::Key_F1));
    }
    for (const KeyNumber& k : kKeys) {
        if (k.key == key) {
            // Keypad plus gives 107 and the main one 187; keypad Enter has 0 in the keypad column
            // and so stays 13.
            return keypad && k.keypadVk != 0 ? k.keypadVk : k.vk;
        }
    }
    return 0;
}

KeyPress keyPressOf(const QKeyEvent& event) {
    const QString text = event.text();
    // Arrows and other keys without exactly one character of text, and characters outside the code
    // page, carry 0.
    const char ch = text.size() == 1 ? codePageCharOf(text.at(0)).value_or(0) : 0;
    return KeyPress{virtualKeyOf(event), ch, (event.modifiers() & Qt::ShiftModifier) != 0,
                    (event.modifiers() & Qt::ControlModifier) != 0};
}

EditSelection editSelectionOf(const QLineEdit& edit) {
    if (!edit.hasSelectedText()) {
        return {int32_t(edit.cursorPosition()), 0};
    }
    // The start is the lower end whichever way the user selected: places 2 to 5 give start 2 and
    // length 3, wherever the caret is.
    return {int32_t(edit.selectionStart()), int32_t(edit.selectedText().size())};
}

bool stepOverMaskLiteral(QLineEdit& edit, std::string_view mask, const QKeyEvent& key) {
    const QString typed = key.text();
    // Control or Alt combinations are commands, not typing, and the ASCII limit keeps the
    // character the same when it is narrowed to one byte below.
    if (mask.empty() || typed.size() != 1 || typed[0].unicode() >= kFirstNonAscii ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    const std::optional<int32_t> caret =
        maskLiteralStep(mask, editSelectionOf(edit).start, typed[0].toLatin1());
    if (!caret) {
        return false;
    }
    edit.setCursorPosition(*caret);
    return true;
}

} // namespace tbxui::qt
