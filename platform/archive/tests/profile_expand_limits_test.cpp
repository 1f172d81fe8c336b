// A profile is outside input: forged sizes and damaged data are refused before anything is
// inflated or written, and what is refused leaves nothing on disk.
#include "archive/profile_container.h"
#include "test_dir.h"
#include "zip_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <new>

namespace {

using namespace tbx::archive;
namespace fs = std::filesystem;

// Fills a buffer from a fixed seed, so each run gets the same bytes. They hardly compress, which
// keeps the packed size close to the plain size and makes forged sizes the only thing wrong with a
// member. The 32-bit state wraps by design, and the top byte is taken because the low bits of such
// a generator repeat after short periods.
std::vector<unsigned char> Noise(size_t size) {
    std::vector<unsigned char> bytes(size);
    uint32_t state = 12345;
    for (unsigned char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

// Relative paths of every file and folder below `root`.
std::vector<std::string> Contents(const fs::path& root) {
    std::vector<std::string> found;
    // With the error code a missing root yields an empty list instead of an exception. Tests can
    // therefore expect {} whether the session folder was never created or was created and left
    // empty.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        found.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no fixed order, so the list is sorted before tests compare it with
    // literal vectors.
    std::sort(found.begin(), found.end());
    return found;
}

// Supplies a fresh directory to each test, a way to write forged members as a profile, and the
// session path to expand into. The session folder is not created here, so a test can see whether
// Expand made it.
class ProfileExpandLimits : public ::testing::Test {
protected:
    // Writes to the same p.flo each time, so a second call replaces the earlier profile. Expand
    // one before building the next.
    fs::path Profile(const std::vector<RawMember>& members) {
        const auto bytes = BuildZip(members);
        return dir.Write("p.flo", std::string(bytes.begin(), bytes.end()));
    }

    // Must stay declared before session, whose initializer reads dir.path(); members are
    // initialized in declaration order.
    TestDir dir;
    const fs::path session = dir.path() / "session";
};

TEST_F(ProfileExpandLimits, MembersClaimingMoreThanDeflateYieldsAreNeverInflated) {
    // Five members of a few dozen packed bytes, each claiming 0xF0000000 bytes.
    std::vector<RawMember> members;
    for (const char* name : {"setup.ini", "setup.bin", "Rillway.mdb", "a", "b"}) {
        RawMember m = Deflated(name, std::vector<unsigned char>(20000, 0));
        // The data really inflates to 20000 bytes, and only the header is forged. Deflate can
        // expand by roughly 1032 to 1, so a packed member of a few dozen bytes could yield some
        // tens of thousands of bytes, far from the 4026531840 claimed. The claim can thus be
        // refused from the headers alone.
        m.size = 0xF0000000;
        members.push_back(m);
    }
    const fs::path profile = Profile(members);
    ASSERT_LT(fs::file_size(profile), 1000u);

    // Refusing every member is still a completed expansion, so the result is true and only the
    // folder shows the refusal.
    EXPECT_TRUE(ProfileContainer().Expand(profile, session));
    EXPECT_EQ(Contents(session), std::vector<std::string>{});
}

TEST_F(ProfileExpandLimits, ForgedOrDamagedMembersLeaveNothingBehind) {
    const std::vector<unsigned char> data = Noise(5000);
    struct Row {
        const char* what;
        RawMember member;
    };
    std::vector<Row> rows = {
        {"claims fewer bytes than it holds", Deflated("m", data)},
        {"claims more bytes than it holds", Deflated("m", data)},
        {"stored, claims more than it holds", Stored("m", data)},
        {"wrong CRC", Deflated("m", data)},
        {"packed by an unknown method", Deflated("m", data)},
        {"in a folder of its own, damaged", Deflated("new/deeper/m", data)},
    };
    // The data is 5000 bytes long, so 4000 claims too few and 6000 too many. For the stored row
    // the packed size stays at 5000 and disagrees with the claim without any inflating. Flipping
    // one CRC bit leaves sizes and data right, so only the checksum can reveal those rows.
    rows[0].member.size = 4000;
    rows[1].member.size = 6000;
    rows[2].member.size = 6000;
    rows[3].member.crc ^= 1;
    rows[4].member.method = 12;
    rows[5].member.crc ^= 1;
    for (const Row& row : rows) {
        // Each row expands into its own folder named after the case, so leftovers of one row
        // cannot hide in the next.
        const fs::path out = session / row.what;
        EXPECT_TRUE(ProfileContainer().Expand(
            Profile({Stored("setup.ini", Bytes("ok")), row.member}), out));
        // The sound setup.ini comes first and must survive its bad neighbour. Contents lists
        // folders as well, so for the last row a remaining "new" or "new/deeper" would fail the
        // comparison.
        EXPECT_EQ(Contents(out), std::vector<std::string>{"setup.ini"}) << row.what;
    }
}

TEST_F(ProfileExpandLimits, MembersBeyondTheFreeSpaceAreRefused) {
    const fs::path profile = Profile(
        {Deflated("setup.ini", Bytes("[GENERAL]\r\n")), Deflated("Rillway.mdb", Noise(20000))});
    // Builds a free space function that reports a fixed number. The inner lambda copies bytes,
    // because the parameter is gone by the time the container calls it, while session is reached
    // by reference through the fixture. It also checks that the space is asked for the target
    // folder.
    const auto limitedTo = [&](uint64_t bytes) {
        return [&, bytes](const fs::path& directory) {
            EXPECT_EQ(directory, session);
            return bytes;
        };
    };
    // setup.ini takes 11 bytes, leaving 19989 of 20000, too few for the 20000 bytes of the
    // database. With 20011 both fit exactly, so the limit itself is still allowed.
    EXPECT_TRUE(ProfileContainer([] { return true; }, limitedTo(20000)).Expand(profile, session));
    EXPECT_EQ(Contents(session), std::vector<std::string>{"setup.ini"});
    // Clears the first result, so the second check sees only what the second Expand wrote.
    fs::remove_all(session);
    EXPECT_TRUE(ProfileContainer([] { return true; }, limitedTo(20011)).Expand(profile, session));
    EXPECT_EQ(Contents(session), (std::vector<std::string>{"Rillway.mdb", "setup.ini"}));
    EXPECT_EQ(ReadText(session / "Rillway.mdb").size(), 20000u);
}

TEST_F(ProfileExpandLimits, MemoryRunningOutIsADamagedProfile) {
    const fs::path profile = Profile({Deflated("setup.ini", Bytes("[GENERAL]\r\n"))});
    // Throwing from the free space function stands in for an allocation failure inside Expand. The
    // exception must not reach the caller, and no member may be written.
    const ProfileContainer container([] { return true; },
                                     [](const fs::path&) -> uint64_t { throw std::bad_alloc(); });
    EXPECT_TRUE(container.Expand(profile, session));
    EXPECT_FALSE(fs::exists(session / "setup.ini"));
}

} // namespace

namespace {

TEST_F(ProfileExpandLimits, EveryRefusedMemberIsReportedWithItsReason) {
    const std::vector<unsigned char> data = Noise(5000);
    RawMember damaged = Deflated("Rillway.mdb", data);
    damaged.crc ^= 1;
    RawMember overBound = Deflated("big", std::vector<unsigned char>(20000, 0));
    overBound.size = 0xF0000000;
    struct Row {
        RawMember member;
        uint64_t freeSpace;
        MemberRefusal why;
    };
    // Each row breaks one rule and keeps the others, so the reason is unambiguous. In the last row
    // 4000 bytes are free; setup.ini takes 2 and leaves 3998 for a member of 5000. The other rows
    // have 1048576 bytes free, so space cannot be their reason.
    const Row rows[] = {
        {damaged, 1u << 20, MemberRefusal::Damaged},
        {overBound, 1u << 20, MemberRefusal::OverBound},
        {Deflated("../Rillway.mdb", data), 1u << 20, MemberRefusal::UnsafePath},
        {Deflated("Rillway.mdb", data), 4000, MemberRefusal::NoSpace},
    };
    for (const Row& row : rows) {
        const fs::path out = session / std::to_string(static_cast<int>(row.why));
        const uint64_t space = row.freeSpace;
        std::vector<RefusedMember> refused;
        EXPECT_TRUE(
            ProfileContainer([] { return true; }, [space](const fs::path&) { return space; })
                .Expand(Profile({Stored("setup.ini", Bytes("ok")), row.member}), out, &refused));
        // Asserted rather than expected, because refused[0] is read next. One entry also proves
        // that the sound setup.ini was not reported.
        ASSERT_EQ(refused.size(), 1u) << row.member.name;
        // The name is reported as the archive spells it, so "../Rillway.mdb" comes back with its
        // climbing part.
        EXPECT_EQ(refused[0].name, row.member.name);
        EXPECT_EQ(refused[0].why, row.why) << row.member.name;
        EXPECT_NE(std::string(RefusalText(row.why)), "");
    }
    // A sound profile reports nothing.
    std::vector<RefusedMember> refused{{"stale", MemberRefusal::Damaged}};
    EXPECT_TRUE(ProfileContainer().Expand(Profile({Stored("setup.ini", Bytes("ok"))}),
                                          session / "sound", &refused));
    EXPECT_TRUE(refused.empty());
}

TEST_F(ProfileExpandLimits, AMemberThatCannotBeWrittenIsReported) {
    fs::create_directories(session);
    std::ofstream(session / "sub").close(); // a file where the member's folder must go
    std::vector<RefusedMember> refused;
    // The archive and the path are both sound here; the folder "sub" cannot be made because a file
    // holds that name. The reason must be WriteFailed, which separates trouble on the disk from a
    // damaged profile.
    EXPECT_TRUE(ProfileContainer().Expand(Profile({Stored("sub/Rillway.mdb", Bytes("x"))}), session,
                                          &refused));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].why, MemberRefusal::WriteFailed);
}

TEST_F(ProfileExpandLimits, MemoryRunningOutIsReportedForTheWholeContainer) {
    const ProfileContainer container([] { return true; },
                                     [](const fs::path&) -> uint64_t { throw std::bad_alloc(); });
    std::vector<RefusedMember> refused;
    EXPECT_TRUE(container.Expand(Profile({Deflated("setup.ini", Bytes("x"))}), session, &refused));
    // The failure belongs to no single member, so one Damaged entry stands for the whole profile.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].name, "");
    EXPECT_EQ(refused[0].why, MemberRefusal::Damaged);
}

} // namespace

namespace {

// Members the caller names are held to their bounds before anything is inflated; members it
// does not name are never unpacked.
TEST_F(ProfileExpandLimits, OnlyKnownMembersAreUnpackedEachWithinItsBound) {
    // The bound is inclusive: the first row stores setup.ini at exactly 10000 bytes and expects it
    // written, while the bomb at 10001 is refused.
    constexpr uint64_t kSetupBound = 10000;
    const KnownMember known[] = {{"setup.ini", kSetupBound},
                                 {"setup.bin", kSetupBound},
                                 {"Results/*/Rogue.txt", kSetupBound},
                                 {"Rillway.mdb", kFreeSpaceOnly}};
    // Zeros that really inflate to what they claim, within deflate's ratio.
    const RawMember bomb = Deflated("setup.bin", std::vector<unsigned char>(kSetupBound + 1, 0));
    struct Row {
        const char* what;
        std::vector<RawMember> members;
        std::vector<std::string> written;
        std::vector<std::string> refused;
    };
    // Unknown members are skipped without a report, unlike the bomb, which is known but too large
    // and so is listed as refused. The skipped "other/" must not leave a folder either.
    const Row rows[] = {
        {"within the bounds",
         {Stored("setup.ini", Noise(kSetupBound)), Deflated("Rillway.mdb", Noise(3 * kSetupBound)),
          Deflated("results/0/rogue.txt", Bytes("x"))},
         {"Rillway.mdb", "results", "results/0", "results/0/rogue.txt", "setup.ini"},
         {}},
        {"a member that expands past its bound",
         {Stored("setup.ini", Bytes("ok")), bomb},
         {"setup.ini"},
         {"setup.bin"}},
        {"unknown members",
         {Stored("setup.ini", Bytes("ok")), Deflated("padding.bin", Noise(100)),
          Stored("Rogue.txt", Bytes("x")), Stored("other/", {})},
         {"setup.ini"},
         {}},
    };
    for (const Row& row : rows) {
        const fs::path out = session / row.what;
        std::vector<RefusedMember> refused;
        EXPECT_TRUE(ProfileContainer().Expand(Profile(row.members), out, known, &refused));
        EXPECT_EQ(Contents(out), row.written) << row.what;
        std::vector<std::string> names;
        for (const RefusedMember& member : refused) {
            // A member over its caller's bound is reported as Damaged, not as OverBound, the
            // reason given when a claim exceeds what deflate can yield.
            EXPECT_EQ(member.why, MemberRefusal::Damaged) << row.what;
            names.push_back(member.name);
        }
        EXPECT_EQ(names, row.refused) << row.what;
    }
}

} // namespace
