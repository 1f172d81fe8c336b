// The text of a profile under a long run of edits: after every edit its look-ups answer what a
// fresh reading of the same text answers, whichever lines the edit touched.
#include "ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tbx::settings::detail::IniText;

void ExpectSameAsFresh(const IniText& edited, int step) {
    const IniText fresh(edited.text());
    ASSERT_EQ(edited.sectionNames(), fresh.sectionNames()) << step;
    for (const std::string& section : fresh.sectionNames()) {
        ASSERT_EQ(edited.keyNames(section), fresh.keyNames(section)) << section << ", " << step;
        for (const std::string& key : fresh.keyNames(section)) {
            ASSERT_EQ(edited.value(section, key), fresh.value(section, key))
                << section << "/" << key << ", " << step;
        }
    }
}

TEST(IniText, EditsAnywhereKeepTheLookUpsOfAFreshReading) {
    // Comments, a line that is neither, blanks around names and an unterminated last line.
    IniText text("; head\r\n[One]\r\na = 1\r\nnot a key\r\n\r\n[Two]\r\nb=2\r\n[one]\r\nc=3");
    uint32_t seed = 11;
    const auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const std::vector<std::string> sections = {"One", "Two", "Three", "one", "Four"};
    const std::vector<std::string> keys = {"a", "b", "c", "d", "A"};
    for (int step = 0; step < 600; ++step) {
        const std::string& section = sections[next(uint32_t(sections.size()))];
        const std::string& key = keys[next(uint32_t(keys.size()))];
        switch (next(10)) {
        case 0:
            text.removeKey(section, key);
            break;
        case 1:
            if (next(4) == 0) {
                text.removeSection(section);
            }
            break;
        case 2:
            if (next(4) == 0) {
                text.clearSection(section);
            }
            break;
        default:
            text.setValue(section, key, std::to_string(step));
            break;
        }
        ExpectSameAsFresh(text, step);
        if (HasFatalFailure()) {
            return;
        }
    }
    // A value that brings a header of its own: the section found after it is still the first.
    text.setValue("Two", "e", "x\r\n[One]\r\nz=9");
    ExpectSameAsFresh(text, -1);
    text.setValue("One", "z", "10");
    ExpectSameAsFresh(text, -2);
}

} // namespace
