#include "ui/core/code_page.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(CodePage, EveryByteMapsToOneCharacterAndBack) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(unicodeToCodePage(codePageToUnicode(uint8_t(b))), b) << b;
    }
}

TEST(CodePage, HighControlBytesAreTheirTypographicCharacters) {
    struct Case {
        uint8_t byte;
        char16_t unicode;
    };
    constexpr Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x91, 0x2018}, {0x92, 0x2019},
                              {0x93, 0x201C}, {0x94, 0x201D}, {0x96, 0x2013}, {0x97, 0x2014},
                              {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081}, {0x9D, 0x009D},
                              {0x7F, 0x007F}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const Case& c : cases) {
        EXPECT_EQ(codePageToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(unicodeToCodePage(c.unicode), c.byte) << int(c.byte);
    }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // C1 controls that the code page shows as other characters, letters beyond it, a
    // character beyond the 16-bit plane.
    for (char32_t c : {char32_t(0x80), char32_t(0x93), char32_t(0x9F), char32_t(0x100),
                       char32_t(0x20AD), char32_t(0x4E2D), char32_t(0xFFFD), char32_t(0x1F600)}) {
        EXPECT_EQ(unicodeToCodePage(c), '?') << uint32_t(c);
    }
}
