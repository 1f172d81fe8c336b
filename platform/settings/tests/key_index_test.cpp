// Look-ups of a profile text that go through a section's key index (from the second look-up on
// in a section of many keys) answer what a first look-up answers, and edits leave no stale index
// behind.
#include "ini_text.h"
#include "sectioned_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tbx::settings::detail::IniText;
using tbx::settings::detail::SectionedText;

struct LookUp {
    std::string_view section;
    std::string_view key;
    std::optional<std::string_view> value;
};

// Each look-up asked three times: by a pass over the lines, then twice through the index.
void ExpectLookUps(const IniText& text, const std::vector<LookUp>& lookUps, int step) {
    for (const LookUp& l : lookUps) {
        for (int time = 0; time < 3; ++time) {
            EXPECT_EQ(text.value(l.section, l.key), l.value)
                << "[" << l.section << "] " << l.key << ", time " << time << ", step " << step;
        }
    }
}

// Keys enough that a section is looked up through its index.
std::string Filler(char section) {
    constexpr int kKeys = 40;
    std::string lines;
    for (int i = 0; i < kKeys; ++i) {
        lines += std::string(1, section) + std::to_string(i) + "=x\r\n";
    }
    return lines;
}

TEST(KeyIndex, LookUpsFindTheFirstKeyOfAnyCaseInTheirOwnSectionBeforeAndAfterEdits) {
    IniText text("[S]\r\n" + Filler('s') + "k=1\r\nK = 2\r\n; k=0\r\nOther=3\r\n[T]\r\n" +
                 Filler('t') + "k=4\r\n[s]\r\nlate=5\r\n");
    // Duplicates (the first wins, in any case), a comment, another section of the same name
    // (never read), a key of another section, and a missing key.
    const std::vector<LookUp> read = {{"S", "k", "1"}, {"s", "OTHER", "3"},  {"S", "late", {}},
                                      {"T", "k", "4"}, {"S", "missing", {}}, {"T", "other", {}}};
    ExpectLookUps(text, read, 0);

    // Edits after the index was built: each moves, adds or drops key lines of the section.
    text.setValue("S", "new", "6");
    ExpectLookUps(text, {{"S", "new", "6"}, {"S", "k", "1"}, {"S", "other", "3"}}, 1);
    text.removeKey("S", "k");
    ExpectLookUps(text, {{"S", "k", "2"}, {"S", "new", "6"}, {"T", "k", "4"}}, 2);
    text.removeKey("S", "k");
    ExpectLookUps(text, {{"S", "k", {}}, {"S", "other", "3"}}, 3);
    text.setValue("T", "head", "7"); // behind the indexed section: its lines stay where they are
    ExpectLookUps(text, {{"S", "other", "3"}, {"T", "head", "7"}, {"T", "k", "4"}}, 4);
    text.removeSection("S"); // the second [s] is now the first of its name
    ExpectLookUps(text, {{"S", "late", "5"}, {"S", "other", {}}, {"T", "k", "4"}}, 5);
    text.clearSection("T");
    ExpectLookUps(text, {{"T", "k", {}}, {"S", "late", "5"}}, 6);
}

// A document's text looked up and edited through its sections' key indexes answers what a
// fresh reading of its text answers, after new keys, rewritten keys and a cleared section.
TEST(KeyIndex, ADocumentsLookUpsAfterEditsAreThoseOfAFreshReading) {
    SectionedText text("[S]\r\n" + Filler('s') + "k=1\r\nK=2\r\n[T]\r\n" + Filler('t'));
    const auto expectAsFresh = [&](const std::vector<std::string_view>& keys, int step) {
        const SectionedText fresh(text.text());
        for (const std::string_view section : {"S", "T"}) {
            for (const std::string_view key : keys) {
                for (int time = 0; time < 2; ++time) {
                    EXPECT_EQ(text.value(section, key), fresh.value(section, key))
                        << "[" << section << "] " << key << ", step " << step;
                }
            }
        }
    };
    const std::vector<std::string_view> keys = {"k", "s3", "t39", "new", "NEW", "late", "none"};
    expectAsFresh(keys, 0);
    EXPECT_EQ(text.value("s", "K"), "1");
    text.setValue("S", "new", "a"); // appended behind the indexed keys
    text.setValue("S", "k", "a longer value than before");
    text.setValue("T", "late", "b");
    expectAsFresh(keys, 1);
    EXPECT_EQ(text.value("S", "NEW"), "a");
    text.clearSection("S");
    expectAsFresh(keys, 2);
    text.setValue("S", "k", "3");
    expectAsFresh(keys, 3);
    EXPECT_EQ(text.value("S", "k"), "3");
}

} // namespace
