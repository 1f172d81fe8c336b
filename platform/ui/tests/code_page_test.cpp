/*
 * Checks the mapping between single code-page bytes and Unicode characters, then the helpers that
 * convert whole paths and texts. The first three tests take one byte or character at a time; the
 * last sends complete strings through. Together they hold that bytes survive a round trip, while
 * characters the code page lacks become question marks.
 */
#include "ui/core/code_page.h"
#include "ui/core/path_text.h"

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
    // 0x81 and 0x9D have no typographic character here, so they map to the control character of
    // the same number; that keeps every byte reversible.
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

namespace {

// Paths are UTF-8; shown, each character becomes its code-page byte, '?' outside the code
// page, and a byte that starts no well-formed character is kept as it is.
TEST(PathText, PathsShowAsCodePageTextsAndTextsJoinPathsAsUtf8) {
    // Some literals are split because a hex escape swallows all hex digits after it: \xBC directly
    // before the f of "fung" would read as one longer escape.
    const struct {
        const char* path;
        const char* shown;
        bool utf8;
    } cases[] = {
        {"/p/plain.flo", "/p/plain.flo", true},
        {"/p/Pr\xC3\xBC"
         "fung, Lauf 3.flo",
         "/p/Pr\xFC"
         "fung, Lauf 3.flo",
         true},
        {"/p/\xCE\x94\xCE\xBF.flo", "/p/??.flo", true},
        {"/p/\xE2\x82\xAC 5.flo", "/p/\x80 5.flo", true},
        {"/p/\xF0\x9F\x98\x80.flo", "/p/?.flo", true},
        {"/p/L\xFC"
         "ge.flo",
         "/p/L\xFC"
         "ge.flo",
         false},
        {"/p/\xC0\xAF.flo", "/p/\xC0\xAF.flo", false},
        {"/p/\xED\xA0\x80.flo", "/p/\xED\xA0\x80.flo", false},
        {"/p/cut\xC3", "/p/cut\xC3", false},
    };
    // The rows marked false hold a lone Latin byte, an overlong form, an encoded surrogate and a
    // sequence cut short; each comes back byte for byte.
    for (const auto& c : cases) {
        EXPECT_EQ(tbxui::pathDisplayText(c.path), c.shown) << c.path;
        EXPECT_EQ(tbxui::isUtf8(c.path), c.utf8) << c.path;
    }
    EXPECT_EQ(tbxui::codePageToUtf8("Pr\xFC"
                                    "fung \x80"),
              "Pr\xC3\xBC"
              "fung \xE2\x82\xAC");
    EXPECT_EQ(tbxui::pathDisplayText(tbxui::codePageToUtf8("\x80\x81\xA0\xFF")),
              "\x80\x81\xA0\xFF");
}

} // namespace
