/*
 * Checks the conversion between the program's byte strings and Qt text, directly and through the
 * clipboard. The bytes follow Windows code page 1252, in which 0x80 is the euro sign.
 */
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtText, AllBytesCrossIntoQtAndBackUnchanged) {
    // The string holds a zero byte first, so the conversion must go by length, not stop at a
    // terminator.
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += char(b);
    }
    const QString text = toQt(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x93], QChar(0x201C));
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    EXPECT_EQ(fromQt(text), bytes);
}

TEST(QtText, CharactersOutsideTheCodePageComeBackAsQuestionMarks) {
    // U+0080 becomes a question mark because byte 0x80 belongs to the euro; the long dash has its
    // own byte, 0x97.
    const QString text = QStringLiteral("a\u0100b\u4E2D") + QString::fromUcs4(U"\U0001F600") +
                         QStringLiteral("\u0080\u2014");
    EXPECT_EQ(fromQt(text), "a?b??" // one mark for the character beyond the 16-bit plane
                            "?\x97");
}

TEST(QtText, ClipboardTextKeepsTypographicCharacters) {
    QtClipboard clip;
    // The literal is split because a hex escape would otherwise take in the digit 5 after it.
    clip.set({}, std::string("\x93"
                             "5\x80"
                             "\x94 \x96 caf\xE9"));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\u201C5\u20AC\u201D \u2013 caf\u00E9"));
    EXPECT_EQ(clip.text(), "\x93"
                           "5\x80"
                           "\x94 \x96 caf\xE9");
}
