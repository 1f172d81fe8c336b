/*
 * Checks how Qt key events become key numbers and code-page characters, and how a control's key
 * filter uses them. The first two tests build QKeyEvent objects directly and need no widget. The
 * last one sends keys to a real line edit, so a keystroke passes through the filter before it can
 * reach the text held by both the control set and the widget.
 */
#include "shown_form.h"
#include "ui/core/desktop.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/keys.h"
#include "ui/qt/qt_text.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtKeys, VirtualKeyNumbersOfQtKeys) {
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        int32_t vk;
    };
    // Keypad digits count from 96 and main-row digits from 48, so 7 gives 103 or 55 depending on
    // the keypad modifier. A shifted symbol reports the key it sits on: Less gives 188, the same
    // as Comma.
    for (const Row& r :
         {Row{Qt::Key_7, {}, 55}, Row{Qt::Key_7, Qt::KeypadModifier, 103}, Row{Qt::Key_F, {}, 70},
          Row{Qt::Key_Plus, Qt::KeypadModifier, 107}, Row{Qt::Key_Minus, Qt::KeypadModifier, 109},
          Row{Qt::Key_Period, Qt::KeypadModifier, 110}, Row{Qt::Key_Period, {}, 190},
          Row{Qt::Key_Comma, {}, 188}, Row{Qt::Key_Backspace, {}, 8}, Row{Qt::Key_Delete, {}, 46},
          Row{Qt::Key_F8, Qt::ShiftModifier, 119}, Row{Qt::Key_Shift, Qt::ShiftModifier, 16},
          Row{Qt::Key_Equal, {}, 187}, Row{Qt::Key_Less, Qt::ShiftModifier, 188},
          Row{Qt::Key_Underscore, Qt::ShiftModifier, 189}, Row{Qt::Key_BracketLeft, {}, 219},
          Row{Qt::Key_QuoteDbl, Qt::ShiftModifier, 222}, Row{Qt::Key_QuoteLeft, {}, 192}}) {
        const QKeyEvent e(QEvent::KeyPress, r.key, r.mods);
        EXPECT_EQ(virtualKeyOf(e), r.vk) << r.key;
    }
}

// The typed character is its code-page byte; one the code page lacks types nothing.
TEST(QtKeys, TypedCharacterIsItsCodePageByte) {
    struct Row {
        char16_t typed;
        char ch;
    };
    // The euro sign maps to byte 0x80, while the character U+0080 itself gives 0. The '?' row
    // keeps a typed question mark distinct from a character that cannot be converted.
    for (const Row& r :
         {Row{u'a', 'a'}, Row{u'?', '?'}, Row{u'\u00E9', '\xE9'}, Row{u'\u20AC', '\x80'},
          Row{u'\u2122', '\x99'}, Row{u'\u0080', 0}, Row{u'\u4E00', 0}}) {
        const QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, {}, QString(QChar(r.typed)));
        EXPECT_EQ(keyPressOf(e).ch, r.ch) << int(r.typed);
    }
}

TEST(QtKeys, FilteredEditTakesAKeypadDigitAndRefusesALetter) {
    MemoryDesktop d;
    installDesktop(&d);
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    std::vector<int32_t> seen;
    // Records the key before judging it, so refused keys show up in the list too.
    c.setKeyFilter(1, [&](ControlId, const KeyPress& k) {
        seen.push_back(k.vk);
        return (k.vk >= 48 && k.vk <= 57) || (k.vk >= 96 && k.vk <= 105);
    });
    ShownForm form(c);
    QWidget& host = form.host;
    auto* edit = host.findChild<QLineEdit*>(controlName(1));
    QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_G);
    EXPECT_EQ(c.text(1), "5");
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    // Keypad 5 arrives as 96 + 5 = 101 and is accepted; G arrives as 71, is refused and causes the
    // single beep.
    EXPECT_EQ(seen, (std::vector<int32_t>{101, 71}));
    EXPECT_EQ(d.beeps.size(), 1u);
    // The desktop is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    installDesktop(nullptr);
}
