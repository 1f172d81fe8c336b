// Crafted profile and settings-store files, as a careless colleague or an attacker would hand
// them over: each is answered within a small budget of time and memory, the oversized ones are
// refused whole and never rewritten.
#include "tbx/settings/profile.h"
#include "tbx/settings/store.h"
#include "tbx/testkit/resource_budget.h"

#include "store_tree.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <random>

namespace tbx::settings {
namespace {

using namespace std::chrono_literals;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using testkit::kMiB;

// 30 bytes with both line ends. It views a literal, so data() ends in a NUL and can be used as a C
// string.
constexpr std::string_view kHead = "[GENERAL]\r\nSignature=Rillway\r\n";
constexpr auto kSmallFileTime = 100ms;
constexpr std::size_t kSmallFileMemory = 40 * kMiB;

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// One row of the table: `make` writes the file at the path it is given, the other fields are the
// answers expected from it.
struct CraftedProfile {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    bool refused;          // over the size limit
    const char* signature; // what the look-up answers (the default is "Unknown")
    int sections;          // names listed (repeated names once); -1: any number
};

// The file is created empty first because resize_file only works on one that exists.
void writeSparse(const std::filesystem::path& file, std::size_t size) {
    writeBytes(file, "");
    std::filesystem::resize_file(file, size); // a hole of NUL bytes, costing no disk
}

TEST(CraftedProfileTest, EachIsAnsweredWithinItsBudgetAndOversizedOnesAreRefusedWhole) {
    const std::size_t limit = std::size_t{1} << 20;
    // Rows that fill the file up to 1 MiB must still be read; those of 10 and 100 MiB must be
    // refused. The last row passes its length, 29, because a string built from the bare literal
    // would end at the NUL inside it.
    const CraftedProfile cases[] = {
        {"10 MB of line ends after the keys",
         [](const auto& f) { writeBytes(f, std::string(kHead) + std::string(10 * kMiB, '\n')); },
         true, "Unknown", 0},
        {"100 MB of NUL bytes on one line", [](const auto& f) { writeSparse(f, 100 * kMiB); }, true,
         "Unknown", 0},
        {"line ends up to the limit, then the keys",
         [&](const auto& f) {
             // The 30 bytes of kHead are taken off the line ends, so the file is exactly `limit`
             // long and its keys are the very last bytes.
             writeBytes(f, std::string(limit - kHead.size(), '\n') + kHead.data());
         },
         false, "Rillway", 1},
        {"CR only up to the limit, keys first",
         [&](const auto& f) {
             writeBytes(f, "[GENERAL]\nSignature=Rillway\n" + std::string(limit / 2, '\r'));
         },
         false, "Rillway", 1},
        {"a header repeated up to the limit",
         [&](const auto& f) {
             std::string text(kHead);
             // 4 is the length of "[g]\n". From 30 bytes the loop adds 262,136 headers and stops
             // at 1,048,574, two bytes under the limit. The repeated name counts once, so GENERAL
             // and g make 2 sections.
             while (text.size() + 4 <= limit) {
                 text += "[g]\n";
             }
             writeBytes(f, text);
         },
         false, "Rillway", 2},
        {"binary bytes", [&](const auto& f) { writeBytes(f, randomBytes(limit)); }, false,
         "Unknown", -1},
        {"a NUL inside the value",
         [](const auto& f) { writeBytes(f, std::string("[GENERAL]\nSignature=Rill\0way\n", 29)); },
         false, "Rill", 1},
    };
    TempDir dir;
    for (const CraftedProfile& c : cases) {
        const auto file = dir / "setup.ini";
        // All rows use the same path; the file is removed at the end of each round so that the
        // next row starts from nothing.
        c.make(file);
        const std::string path = file.string();
        std::string signature;
        std::vector<std::string> sections;
        // The budget covers both look-ups together, so a slow section listing fails the row as
        // much as a slow value.
        const testkit::Spent spent = testkit::measure([&] {
            signature = profile::getString(path, "GENERAL", "Signature", "Unknown", 256);
            sections = profile::sectionNames(path);
        });
        EXPECT_EQ(signature, c.signature) << c.what;
        EXPECT_LE(spent.time, testkit::timeBudget(kSmallFileTime)) << c.what;
        if (testkit::kMemoryMeasured) {
            EXPECT_LE(spent.memory, kSmallFileMemory) << c.what;
        }
        if (c.sections >= 0) {
            EXPECT_EQ(sections.size(), static_cast<std::size_t>(c.sections)) << c.what;
        }
        // The refusal is an empty text for a file that can be read, and otherwise names the file.
        const std::string refusal = profile::refusal(path);
        if (c.refused) {
            EXPECT_NE(refusal.find(path), std::string::npos) << c.what << ": " << refusal;
            // Never rewritten: a write is refused and the file keeps its size.
            const auto size = std::filesystem::file_size(file);
            EXPECT_FALSE(profile::writeString(path, "GENERAL", "Version", "1")) << c.what;
            EXPECT_EQ(std::filesystem::file_size(file), size) << c.what;
        } else {
            EXPECT_EQ(refusal, "") << c.what;
        }
        std::filesystem::remove(file);
    }
}

TEST(CraftedProfileTest, EditsOfALargeFileKeepEveryOtherByte) {
    TempDir dir;
    const auto file = dir / "setup.ini";
    const std::string blanks(100000, '\n');
    // The blank lines end in LF alone while the others end in CRLF, so an edit that made line ends
    // uniform would show up in the comparison.
    writeBytes(file, "[A]\r\nx=1\r\n; note\r\n" + blanks + "[B]\r\ny=2\r\n");
    const std::string path = file.string();
    const testkit::Spent spent = testkit::measure([&] {
        EXPECT_TRUE(profile::writeString(path, "A", "z", "3"));
        EXPECT_TRUE(profile::clearSection(path, "A"));
        EXPECT_TRUE(profile::writeString(path, "B", "y", "4"));
    });
    EXPECT_LE(spent.time, testkit::timeBudget(kSmallFileTime));
    // z was added to section A and then cleared together with x, so neither is left. The header of
    // A and its comment line survive the clearing, and in B only the value changes.
    EXPECT_EQ(readBytes(file), "[A]\r\n; note\r\n" + blanks + "[B]\r\ny=4\r\n");
}

// The writer never makes a file its own reader refuses: the write that would cross the limit
// fails, and the file keeps what it held and stays readable and writable.
TEST(CraftedProfileTest, AWriteThatWouldCrossTheSizeLimitFailsAndKeepsTheFile) {
    TempDir dir;
    const auto file = dir / "setup.ini";
    const std::string head = "[A]\r\nx=1\r\n[B]\r\n";
    // The head is 15 bytes. With "f=", the filler and the last line end the file comes to
    // kMaxFileBytes - 8, which leaves room for 8 more bytes.
    const std::string filler = "f=" + std::string(profile::kMaxFileBytes - head.size() - 12, 'f');
    writeBytes(file, head + filler + "\r\n");
    const std::string path = file.string();
    const std::string before = readBytes(file);
    ASSERT_LE(before.size(), profile::kMaxFileBytes);

    // Both writes need more than the 8 free bytes: "key=0123456789" is 14 before its line end, and
    // "[New]" with "k=v" is 8 before theirs.
    EXPECT_FALSE(profile::writeString(path, "B", "key", "0123456789"));
    EXPECT_FALSE(profile::writeString(path, "New", "k", "v"));
    EXPECT_EQ(readBytes(file), before);
    profile::Document doc(path);
    // The edit succeeds because it only changes the document in memory. The limit is met in
    // save(), where x has grown by 19 bytes.
    ASSERT_TRUE(doc.writeString("A", "x", std::string(20, 'x')));
    EXPECT_FALSE(doc.save());
    EXPECT_EQ(readBytes(file), before);

    EXPECT_EQ(profile::getString(path, "A", "x", "", 10), "1");
    // A value of the same length adds nothing, so this write still fits after the refused ones.
    EXPECT_TRUE(profile::writeString(path, "A", "x", "2"));
    EXPECT_TRUE(profile::refusal(path).empty());
}

// A document reads no more than its bound (a settings file's by default): a file past it is
// refused whole and never saved over; a file kind with a bound of its own reads and saves up to
// that one.
TEST(CraftedProfileTest, ADocumentHoldsToItsOwnBound) {
    TempDir dir;
    const auto file = dir / "long.sig";
    // The run of 'c' alone is as long as the default bound; with the 18 bytes around it the file
    // is past it, and x=1 lies behind the bound.
    const std::string before =
        "[Setup]\r\n; " + std::string(profile::kMaxFileBytes, 'c') + "\r\nx=1\r\n";
    writeBytes(file, before);
    const std::string path = file.string();

    profile::Document bounded(path);
    EXPECT_FALSE(bounded.readable());
    EXPECT_TRUE(bounded.tooLarge());
    // The default 0 comes back although the file holds x=1: nothing of a refused file is used.
    EXPECT_EQ(bounded.getInt("Setup", "x", 0), 0);
    ASSERT_TRUE(bounded.writeString("Setup", "x", "2"));
    EXPECT_FALSE(bounded.save());
    EXPECT_EQ(readBytes(file), before);

    constexpr std::size_t kOwnBound = std::size_t{4} << 20;
    profile::Document own(path, kOwnBound);
    ASSERT_TRUE(own.readable());
    EXPECT_FALSE(own.tooLarge());
    EXPECT_EQ(own.getInt("Setup", "x", 0), 1);
    ASSERT_TRUE(own.writeString("Setup", "x", "2"));
    ASSERT_TRUE(own.save());
    // The check needs the larger bound again. With the default one the document would be refused
    // and answer 0.
    EXPECT_EQ(profile::Document(path, kOwnBound).getInt("Setup", "x", 0), 2);
}

// Store files: their header line, then `body`.
std::string storeFile(const std::string& body) { return "; settings store, format 1\n" + body; }

// Names v0, v1 and so on are all different, since a value given twice makes the parser refuse the
// text.
std::string manyValues(std::size_t count) {
    std::string text = "[HKCU\\Software]\n";
    for (std::size_t i = 0; i < count; ++i) {
        text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
    }
    return text;
}

// Each key is a header line without values, so this loads the list of children rather than the
// list of values.
std::string manyKeys(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "[HKCU\\Software\\k" + std::to_string(i) + "]\n";
    }
    return text;
}

// `depth` counts the segments below the root: 2 gives "[HKCU\a\a]". The value under it is the
// key's unnamed one.
std::string deepKey(std::size_t depth) {
    std::string text = "[HKCU";
    for (std::size_t i = 0; i < depth; ++i) {
        text += "\\a";
    }
    return text + "]\n@=\"deep\"\n";
}

struct CraftedStore {
    const char* what;
    std::string text;
    bool accepted;
};

TEST(CraftedStoreTest, EachIsReadOrRefusedWithinItsBudget) {
    // The depth rows stand on both sides of the limit: exactly kMaxKeyDepth segments are accepted,
    // 300,000 are not. The row with a value given twice also shows that headers S and s mean one
    // key, as the names collide only then.
    const CraftedStore cases[] = {
        {"a key path of 300,000 segments", storeFile(deepKey(300000)), false},
        {"a key path at the depth limit", storeFile(deepKey(detail::kMaxKeyDepth)), true},
        {"200,000 values under one key", storeFile(manyValues(200000)), true},
        {"200,000 keys under one key", storeFile(manyKeys(200000)), true},
        {"a value twice, in another case",
         storeFile("[HKCU\\S]\n\"Name\"=dword:00000001\n[HKCU\\s]\n\"NAME\"=\"x\"\n"), false},
        {"line ends only", storeFile(std::string(kMiB, '\n')), true},
        {"CR only", storeFile(std::string(kMiB, '\r')), false},
        {"binary bytes", storeFile(randomBytes(kMiB)), false},
        {"a NUL in a header", storeFile(std::string("[HKCU\\a\0b]\n", 11)), true},
    };
    for (const CraftedStore& c : cases) {
        std::optional<detail::Tree> tree;
        const testkit::Spent spent = testkit::measure([&] {
            tree = detail::parseTree(c.text);
            tree.reset(); // freeing the tree is part of the work
        });
        // Parsed a second time, outside the measurement, because the measured tree has already
        // been freed.
        EXPECT_EQ(detail::parseTree(c.text).has_value(), c.accepted) << c.what;
        EXPECT_LE(spent.time, testkit::timeBudget(1000ms)) << c.what;
        if (testkit::kMemoryMeasured) {
            EXPECT_LE(spent.memory, 200 * kMiB) << c.what;
        }
    }
}

TEST(CraftedStoreTest, AStoreFileOverItsLimitIsNeitherReadNorReplaced) {
    TempDir dir;
    const auto file = dir / "settings.store";
    writeBytes(file, storeFile("[HKCU\\Software]\n\"a\"=dword:00000001\n"));
    // 100 MiB is well over kMaxStoreBytes, which is 16 MiB, while the start of the file stays a
    // valid store.
    std::filesystem::resize_file(file, 100 * kMiB); // a 100 MB line of NUL bytes, a hole on disk
    Store store(file);
    const Key key{Root::CurrentUser, "Software"};
    std::optional<Value> value;
    const testkit::Spent spent = testkit::measure([&] { value = store.getValue(key, "a"); });
    // "a" stands in the valid first lines, yet it is not answered: an oversized file is not read
    // in part.
    EXPECT_FALSE(value.has_value());
    EXPECT_LE(spent.time, testkit::timeBudget(kSmallFileTime));
    if (testkit::kMemoryMeasured) {
        EXPECT_LE(spent.memory, kSmallFileMemory);
    }
    EXPECT_FALSE(store.setValue(key, "b", int32_t{2}));
    EXPECT_EQ(std::filesystem::file_size(file), 100 * kMiB);
}

TEST(CraftedStoreTest, AManyValuedStoreSurvivesTheRoundTrip) {
    const std::string text = storeFile(manyValues(1000) + manyKeys(1000));
    const std::optional<detail::Tree> tree = detail::parseTree(text);
    ASSERT_TRUE(tree.has_value());
    // Holds byte for byte only because the text is in the writer's own order: the values of
    // Software first, then its children k0 to k999 in order of creation.
    EXPECT_EQ(detail::serialize(*tree), text);
}

TEST(CraftedStoreTest, ADeepTreeMadeInMemoryIsFreedWithoutRecursion) {
    detail::Tree tree;
    std::string path;
    for (int i = 0; i < 300000; ++i) {
        // The leading backslash yields an empty segment, which is dropped, so the path has 300,000
        // keys. kMaxKeyDepth binds the parser, not create().
        path += "\\a";
    }
    bool created = false;
    tree.create(Root::CurrentUser, path, created);
    EXPECT_TRUE(created);
    // Leaving the scope frees 300,000 nested keys; a recursive destructor overflows the stack.
}

} // namespace
} // namespace tbx::settings
