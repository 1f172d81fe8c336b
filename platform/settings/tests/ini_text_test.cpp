// The text of a profile under a long run of edits: after every edit its look-ups answer what a
// fresh reading of the same text answers, whichever lines the edit touched; the text a document
// holds section by section gives the bytes and the look-ups of the whole text edited alike.
#include "ini_text.h"
#include "sectioned_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tbx::settings::detail::IniText;
using tbx::settings::detail::SectionedText;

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

// The same run of writes and clears on a text held whole and one held by sections, from texts
// of every shape: unterminated last lines (key, comment, header), text before the first
// header, sections repeated in another case, blanks around names, comments between keys.
TEST(SectionedText, GivesTheBytesAndLookUpsOfTheWholeTextEditedAlike) {
    const std::string shapes[] = {
        "",
        "stray line without a header",
        "key=before any section\r\n[A]\r\nx=1",
        "[A]\r\nx=1\r\n\r\n; note\r\n[b]\r\ny=2\r\n[a]\r\nx=shadowed\r\n",
        "[ A ]\nx = 1\n; c\ny=2\n[B]\n",
        "[B]\r\ny=2\r\ntext\r\n[A]",
        "[A]\r\nx=1\r\n; trailing comment",
        "; head\r\n[One]\r\na = 1\r\nnot a key\r\n\r\n[Two]\r\nb=2\r\n[one]\r\nc=3",
        "[A]\r\nx=1\r",
    };
    const std::vector<std::string> sections = {"A", "a", "B", "One", "two", "New", "x"};
    const std::vector<std::string> keys = {"x", "X", "y", "a", "c", "z"};
    uint32_t seed = 7;
    const auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        IniText whole(shape);
        SectionedText parts(shape);
        ASSERT_EQ(parts.text(), shape);
        for (int step = 0; step < 300; ++step) {
            const std::string& section = sections[next(uint32_t(sections.size()))];
            const std::string& key = keys[next(uint32_t(keys.size()))];
            if (next(5) == 0) {
                ASSERT_EQ(parts.clearSection(section), whole.clearSection(section)) << step;
            } else {
                ASSERT_EQ(parts.setValue(section, key, std::to_string(step)),
                          whole.setValue(section, key, std::to_string(step)))
                    << step;
            }
            ASSERT_EQ(parts.text(), whole.text()) << step;
            for (const std::string& s : sections) {
                for (const std::string& k : keys) {
                    ASSERT_EQ(parts.value(s, k), whole.value(s, k))
                        << s << "/" << k << ", " << step;
                }
            }
        }
    }
}

// A key added behind a last line that has no line end ends that line; writing the earlier key
// again then replaces its whole line, as it does in IniText.
TEST(SectionedText, AKeyWrittenAgainAfterOneAddedBehindItsUnendedLineLeavesNoBlankLine) {
    for (const std::string shape : {"[A]\r\nx=1", "[A]\r\nx=1\r"}) {
        SCOPED_TRACE(shape);
        IniText whole(shape);
        SectionedText parts(shape);
        ASSERT_TRUE(whole.setValue("A", "y", "2") && parts.setValue("A", "y", "2"));
        ASSERT_TRUE(whole.setValue("A", "x", "3") && parts.setValue("A", "x", "3"));
        EXPECT_EQ(whole.text(), "[A]\r\nx=3\r\ny=2\r\n");
        EXPECT_EQ(parts.text(), whole.text());
    }
}

// Clearing a section that is not there changes nothing: a file does not grow empty sections.
TEST(SectionedText, ClearingAMissingSectionLeavesTheTextAsItWas) {
    const std::string before = "[A]\r\nx=1\r\n";
    IniText whole(before);
    SectionedText parts(before);
    EXPECT_FALSE(whole.clearSection("P 1"));
    EXPECT_FALSE(parts.clearSection("P 1"));
    EXPECT_EQ(whole.text(), before);
    EXPECT_EQ(parts.text(), before);
    EXPECT_TRUE(parts.clearSection("a"));
    EXPECT_EQ(parts.text(), "[A]\r\n");
    EXPECT_FALSE(parts.clearSection("A")) << "an empty section has nothing to clear";
}

} // namespace
