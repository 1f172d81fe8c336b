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

// Texts of every shape: unterminated last lines (key, comment, header), text before the first
// header, sections repeated in another case, blanks around names, comments between keys, a key
// repeated in its section.
const std::string kShapes[] = {
    "",
    "stray line without a header",
    "key=before any section\r\n[A]\r\nx=1",
    "[A]\r\nx=1\r\n\r\n; note\r\n[b]\r\ny=2\r\n[a]\r\nx=shadowed\r\n",
    "[ A ]\nx = 1\n; c\ny=2\n[B]\n",
    "[B]\r\ny=2\r\ntext\r\n[A]",
    "[A]\r\nx=1\r\n; trailing comment",
    "; head\r\n[One]\r\na = 1\r\nnot a key\r\n\r\n[Two]\r\nb=2\r\n[one]\r\nc=3",
    "[A]\r\nx=1\r",
    " \t[A]\r\nv=a[b\r\n x [c]\r\n\r[B]\r\n",
    "[A]\r\nx=1\r\nX=2\r\n; c\r\n x = 3\r\ny=4",
};

// The same run of writes and clears on a text held whole and one held by sections, from texts
// of every shape.
TEST(SectionedText, GivesTheBytesAndLookUpsOfTheWholeTextEditedAlike) {
    const std::vector<std::string> sections = {"A", "a", "B", "One", "two", "New", "x"};
    const std::vector<std::string> keys = {"x", "X", "y", "a", "c", "z"};
    uint32_t seed = 7;
    const auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (const std::string& shape : kShapes) {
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

// Keys handed over together give what the same keys written one by one give: replacing them
// is clearing the section and writing each, whatever the section held (keys of other names,
// comments, other text, a header without a line end, a second section of the name) and whatever
// the keys (none, a name twice in another case, a value with blanks around it).
TEST(SectionedText, KeysHandedOverTogetherGiveTheTextOfTheirWritesOneByOne) {
    const std::vector<std::string> sections = {"A", "a", "B", "One", "New"};
    const std::vector<std::string> keys = {"x", "X", "y", "a", "c", "z", "w", "v"};
    uint32_t seed = 5;
    const auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (const std::string& shape : kShapes) {
        SCOPED_TRACE(shape);
        for (const std::string& section : sections) { // each section's first edit
            tbx::settings::profile::KeyLines lines;
            ASSERT_TRUE(lines.add("y", "1") && lines.add("New", " 2") && lines.add("x", "3"));
            for (const bool replace : {true, false}) {
                IniText whole(shape);
                SectionedText parts(shape);
                if (replace) {
                    whole.clearSection(section);
                }
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    whole.setValue(section, lines.name(i), lines.value(i));
                }
                ASSERT_TRUE(replace ? parts.replaceKeys(section, lines)
                                    : parts.writeKeys(section, lines));
                ASSERT_EQ(parts.text(), whole.text()) << section << (replace ? " replaced" : "");
            }
        }
        IniText whole(shape);
        SectionedText parts(shape);
        for (int step = 0; step < 200; ++step) {
            const std::string& section = sections[next(uint32_t(sections.size()))];
            tbx::settings::profile::KeyLines lines;
            const uint32_t count = next(6);
            for (uint32_t i = 0; i < count; ++i) {
                const std::string value = next(4) == 0 ? " " + std::to_string(step) + " "
                                                       : std::to_string(step * 10 + int(i));
                ASSERT_TRUE(lines.add(keys[next(uint32_t(keys.size()))], value));
            }
            const uint32_t edit = next(4);
            bool expected = false;
            if (edit == 0) {
                expected = whole.clearSection(section);
            } else if (edit == 1) {
                ASSERT_EQ(parts.setValue(section, "y", "single"),
                          whole.setValue(section, "y", "single"));
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                expected = whole.setValue(section, lines.name(i), lines.value(i)) || expected;
            }
            if (edit == 0) {
                ASSERT_EQ(parts.replaceKeys(section, lines), expected) << step;
                if (next(2) == 0) { // again: the section holds those keys already
                    ASSERT_EQ(parts.text(), whole.text()) << step;
                    expected = whole.clearSection(section);
                    for (std::size_t i = 0; i < lines.size(); ++i) {
                        expected =
                            whole.setValue(section, lines.name(i), lines.value(i)) || expected;
                    }
                    ASSERT_EQ(parts.replaceKeys(section, lines), expected) << step;
                }
            } else {
                ASSERT_EQ(parts.writeKeys(section, lines), expected) << step;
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

// A section added behind a last line that has no line end ends that line, which the key read
// from it then holds: clearing or writing that key again leaves no blank line, as in IniText.
TEST(SectionedText, ASectionAddedBehindAnUnendedKeyLineLeavesThatKeyWholeLine) {
    struct Case {
        std::string shape;
        bool clear;
        std::string after;
    };
    const Case cases[] = {
        {"[A]\r\nx=1", true, "[A]\r\n[B]\r\ny=2\r\n"},
        {"[A]\r\nx=1", false, "[A]\r\nx=3\r\n[B]\r\ny=2\r\n"},
        {"[A]\r\nx=1\r", true, "[A]\r\n[B]\r\ny=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape + (c.clear ? ", cleared" : ", written"));
        IniText whole(c.shape);
        SectionedText parts(c.shape);
        ASSERT_EQ(parts.value("A", "x"), whole.value("A", "x")); // the section's keys are read
        ASSERT_TRUE(whole.setValue("B", "y", "2") && parts.setValue("B", "y", "2"));
        if (c.clear) {
            ASSERT_TRUE(whole.clearSection("a") && parts.clearSection("a"));
        } else {
            ASSERT_TRUE(whole.setValue("A", "x", "3") && parts.setValue("A", "x", "3"));
        }
        EXPECT_EQ(whole.text(), c.after);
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

// Sections looked up in the text's order find the first section of each name, also where a
// later section of a name seen before follows the one just found.
TEST(SectionedText, SectionsLookedUpInTheTextsOrderAreTheFirstOfTheirNames) {
    const std::string before = "[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n[C]\r\nk=4\r\n";
    IniText whole(before);
    SectionedText parts(before);
    for (const char* section : {"A", "B", "a", "C", "b", "A"}) {
        SCOPED_TRACE(section);
        ASSERT_EQ(parts.value(section, "k"), whole.value(section, "k"));
        ASSERT_TRUE(parts.setValue(section, "k", section) && whole.setValue(section, "k", section));
        ASSERT_EQ(parts.text(), whole.text());
    }
    EXPECT_EQ(parts.text(), "[A]\r\nk=A\r\n[B]\r\nk=b\r\n[a]\r\nk=3\r\n[C]\r\nk=C\r\n");
}

} // namespace
