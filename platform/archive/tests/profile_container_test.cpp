/*
 * Packs small session folders into a profile, expands the profile into another folder and compares
 * what reaches the disk. One pattern list selects the members for packing and is also measured by
 * the command length check. Expand answers true even for a profile with unusable contents, so the
 * tests judge damage by the files left behind, not by the result. The last two tests call the
 * length, pattern and path helpers directly, without a container. Each test that touches the disk
 * works in its own TestDir.
 */
#include "archive/profile_container.h"
#include "test_dir.h"
#include "zip_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx::archive;
namespace fs = std::filesystem;

// Both patterns are matched without regard to case, which is how SETUP.BIN gets packed in the
// round trip; other.txt matches neither and stays out.
const std::vector<std::string> kProfilePatterns = {"setup.*", "Rillway.mdb"};

TEST(ProfileContainer, PackAndExpandRoundTrip) {
    TestDir dir;
    dir.Write("session/setup.ini", "[GENERAL]\r\nVersion=1\r\n");
    dir.Write("session/SETUP.BIN", std::string(2000, '\0'));
    dir.Write("session/Rillway.mdb", "db");
    dir.Write("session/other.txt", "not packed");
    const ProfileContainer container;
    const fs::path profile = dir.path() / "test.flo";
    ASSERT_TRUE(container.Pack(profile, dir.path() / "session", kProfilePatterns));
    ASSERT_TRUE(container.Expand(profile, dir.path() / "out"));
    EXPECT_EQ(ReadText(dir.path() / "out/setup.ini"), "[GENERAL]\r\nVersion=1\r\n");
    EXPECT_EQ(ReadText(dir.path() / "out/SETUP.BIN"), std::string(2000, '\0'));
    EXPECT_EQ(ReadText(dir.path() / "out/Rillway.mdb"), "db");
    EXPECT_FALSE(fs::exists(dir.path() / "out/other.txt"));
}

TEST(ProfileContainer, DamagedArchiveStillStartsButLeavesNoSettings) {
    TestDir dir;
    dir.Write("session/setup.ini", "x");
    const ProfileContainer container;
    const fs::path profile = dir.path() / "p.flo";
    ASSERT_TRUE(container.Pack(profile, dir.path() / "session", kProfilePatterns));
    // A zip keeps its directory at the end, so the cut half holds no list of members to expand.
    fs::resize_file(profile, fs::file_size(profile) / 2);
    EXPECT_TRUE(container.Expand(profile, dir.path() / "out"));
    EXPECT_FALSE(fs::exists(dir.path() / "out/setup.ini"));
}

TEST(ProfileContainer, MembersNeverLandOutsideTheSession) {
    TestDir dir;
    std::vector<RawMember> members;
    for (const char* name :
         {"../escape.txt", "a/../../escape2.txt", "/tmp/abs.txt", "..\\win.txt", "C:evil.txt"}) {
        members.push_back(Stored(name, Bytes("e")));
    }
    members.push_back(Stored("ok/setup.ini", Bytes("e")));
    const auto bytes = BuildZip(members);
    const fs::path profile = dir.Write("evil.flo", std::string(bytes.begin(), bytes.end()));
    // Expanding two levels down keeps a climbing member countable: "../escape.txt" would land in
    // session/, still below the directory that the loop walks.
    EXPECT_TRUE(ProfileContainer().Expand(profile, dir.path() / "session/inner"));
    EXPECT_TRUE(fs::exists(dir.path() / "session/inner/ok/setup.ini"));
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 2u); // the profile and the one safe member
}

TEST(ProfileContainer, FailedPackKeepsThePreviousProfile) {
    TestDir dir;
    const auto profile = dir.Write("p.flo", "previous profile bytes");
    // The base directory does not exist: nothing may replace the profile.
    const ProfileContainer container;
    EXPECT_FALSE(container.Pack(profile, dir.path() / "missing", kProfilePatterns));
    EXPECT_EQ(ReadText(profile), "previous profile bytes");
    // An unavailable component starts nothing.
    const ProfileContainer absent([] { return false; });
    // The constructor's function decides availability; with false, Expand must stop before it
    // creates the target folder.
    EXPECT_FALSE(absent.Available());
    EXPECT_FALSE(absent.Expand(profile, dir.path() / "s"));
    EXPECT_FALSE(fs::exists(dir.path() / "s"));
}

TEST(ProfileContainer, CommandLengthBoundary) {
    const std::string program = "/opt/tarnbox/cabarc.exe";
    // Quotes around both paths plus the fixed options.
    const size_t fixed = ExpandCommandLength(program, "");
    EXPECT_EQ(fixed, program.size() + 2 + 12 + 2);
    // The program has 23 characters, so fixed is 23 + 2 + 12 + 2 = 39 and a path of 291 characters
    // reaches exactly 330. One character more gives 331, the first length over the limit.
    const std::string fits(kMaxProfileCommandLength - fixed, 'p');
    const std::string tooLong(kMaxProfileCommandLength - fixed + 1, 'p');
    EXPECT_EQ(ExpandCommandLength(program, fits), 330u);
    EXPECT_EQ(ExpandCommandLength(program, tooLong), 331u);
    EXPECT_EQ(PackCommandLength("c", "p", kProfilePatterns),
              std::string("\"c\" -r -p N \"p\" \"setup.*\" \"Rillway.mdb\"").size());
}

TEST(ProfileContainer, PatternsAndMemberPaths) {
    struct Row {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The dot in "setup.*" is literal, so "setup" alone fails, and a pattern must cover the whole
    // name, so "Rillway.mdbx" fails too.
    const Row rows[] = {{"setup.ini", "setup.*", true},
                        {"SETUP.BIN", "setup.*", true},
                        {"setup", "setup.*", false},
                        {"rillway.MDB", "Rillway.mdb", true},
                        {"Rillway.mdbx", "Rillway.mdb", false},
                        {"a.b", "?.?", true}};
    for (const Row& row : rows) {
        EXPECT_EQ(MatchesPattern(row.name, row.pattern), row.matches) << row.name;
    }
    EXPECT_EQ(SafeMemberPath("a/./b.txt"), fs::path("a/b.txt"));
    EXPECT_EQ(SafeMemberPath("dir\\setup.ini"), fs::path("dir/setup.ini"));
    // An empty path is the refusal. Here x is undone by the first "..", and the second climbs
    // above the root.
    EXPECT_TRUE(SafeMemberPath("x/../../y").empty());
    EXPECT_TRUE(SafeMemberPath("/etc/passwd").empty());
}

} // namespace
