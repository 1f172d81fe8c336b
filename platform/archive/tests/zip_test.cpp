/*
 * Writes archives with ZipWriter and with the loaded zip library, then reads them back through
 * ReadAll, ZipReader or the standard zip and unzip tools. Saving is also checked for what it
 * leaves in the folder: no temporary of its own, none from a killed save, and nothing of the
 * user's removed. Damage is made by changing or cutting the bytes of a sound archive. The library
 * tests depend on LoadZipLibrary supplying a library, and one of them runs the external tools, so
 * these must be installed.
 */
#include "archive/zip_file.h"
#include "archive/zip_library.h"
#include "test_dir.h"
#include "zip_fixtures.h"

#include "archive/file_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using namespace tbx::archive;
namespace fs = std::filesystem;

TEST(Zip, RoundTripOfStoredAndDeflatedMembers) {
    TestDir dir;
    ZipWriter writer;
    EXPECT_TRUE(writer.AddFile("a.txt", dir.Write("a.txt", "x")));
    EXPECT_TRUE(writer.AddFile("dir/b.txt", dir.Write("b.txt", std::string(5000, 'b'))));
    EXPECT_TRUE(writer.AddFile("empty", dir.Write("empty", "")));
    // A missing file, a folder and a name taken already are refused at once.
    EXPECT_FALSE(writer.AddFile("missing", dir.path() / "missing"));
    EXPECT_FALSE(writer.AddFile("folder", dir.path()));
    // The source differs from the first a.txt, so it is the member name that makes this a
    // duplicate.
    EXPECT_FALSE(writer.AddFile("a.txt", dir.path() / "b.txt"));
    EXPECT_EQ(writer.Count(), 3u);
    const fs::path archive = dir.path() / "out.zip";
    ASSERT_TRUE(writer.Save(archive));

    const auto members = ReadAll(archive);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.at("a.txt"), Bytes("x"));
    EXPECT_EQ(members.at("dir/b.txt"), Bytes(std::string(5000, 'b')));
    EXPECT_TRUE(members.at("empty").empty());
    // The saved file must have the usual mode 0644, whereas files made by calls such as mkstemp
    // are open to their owner alone.
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // The four entries are the sources a.txt, b.txt and empty, plus out.zip.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4)
        << "a temporary file was left beside the archive";
}

// Names in the folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A save killed midway leaves its temporary file; the next save of the same file removes it,
// but not one a running save still holds, nor the user's files that start with the name.
TEST(Zip, TheNextSaveRemovesTheTemporariesAKilledSaveLeft) {
    TestDir dir;
    const fs::path archive = dir.path() / "results.flo";
    // A child process plays the killed save, because its end releases its descriptors and locks
    // just as a real kill would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TempFile killed(archive);
        const std::string half(1000, 'h');
        killed.Write(reinterpret_cast<const unsigned char*>(half.data()), half.size());
        // _exit skips destructors, so TempFile gets no chance to remove its file. The exit status
        // tells the parent whether the file had been opened at all.
        _exit(killed.IsOpen() ? 0 : 1); // ends without a word, as a killed process does
    }
    int status = 0;
    // The parent waits until the child is gone; before that the leftover could still be held and
    // would count as a running save.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Names(dir.path()).size(), 1u);
    const std::string left = Names(dir.path()).front();
    EXPECT_TRUE(left.starts_with(".results.flo.") && left.ends_with(".tmp")) << left;
    dir.Write("results.flo.backup", "the user's");
    // Shares the prefix of a temporary but not the ".tmp" ending, so the cleanup must pass over
    // it.
    dir.Write(".results.flo.Ab12Cd.txt", "the user's");
    const fs::path running = dir.Write(".results.flo.Run123.tmp", "a save under way");
    const int held = open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, so a second open of the same file conflicts
    // with it even inside one process. That lets this test act as the other, running save.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_EQ(Names(dir.path()).size(), 4u);

    ZipWriter writer;
    ASSERT_TRUE(writer.AddFile("a.txt", dir.Write("a.txt", "x")));
    ASSERT_TRUE(writer.Save(archive));
    // Released only after Save, since the lock is what marks Run123.tmp as in use. Of the
    // temporaries, only the unlocked one from the child may be missing below.
    close(held);
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{".results.flo.Ab12Cd.txt", ".results.flo.Run123.tmp",
                                        "a.txt", "results.flo", "results.flo.backup"}));
    EXPECT_EQ(ReadAll(archive).at("a.txt"), Bytes("x"));
}

TEST(Zip, ArchiveWithoutMembersIsStandard) {
    TestDir dir;
    const fs::path archive = dir.path() / "empty.zip";
    ASSERT_TRUE(ZipWriter().Save(archive));
    // An archive with no members must still be told apart from an unreadable one, hence both
    // Readable and Count are checked.
    const ZipReader zip(archive);
    EXPECT_TRUE(zip.Readable());
    EXPECT_EQ(zip.Count(), 0u);
}

TEST(Zip, DamageIsDetectedNotTrusted) {
    TestDir dir;
    ZipWriter writer;
    ASSERT_TRUE(writer.AddFile("a.txt", dir.Write("a.txt", std::string(300, 'a'))));
    const fs::path archive = dir.path() / "a.zip";
    ASSERT_TRUE(writer.Save(archive));
    const std::string bytes = ReadText(archive);

    std::string corrupt = bytes;
    // The local header has 30 fixed bytes, followed by the name and the extra field, whose lengths
    // stand at offsets 26 and 28. For "a.txt" that is 30 + 5 plus any extra bytes. The casts to
    // unsigned char keep a length byte above 127 from turning negative.
    const size_t dataStart = 30 + static_cast<unsigned char>(bytes[26]) +
                             static_cast<unsigned char>(bytes[28]) +
                             256 * static_cast<unsigned char>(bytes[29]);
    corrupt[dataStart + 2] = static_cast<char>(corrupt[dataStart + 2] ^ 0xFF);
    const ZipReader bad(dir.Write("corrupt.zip", corrupt));
    // The directory is untouched, so the archive still opens; the damage shows only when the
    // member is extracted.
    ASSERT_TRUE(bad.Readable());
    EXPECT_FALSE(ExtractBytes(bad, 0));

    // Truncated anywhere: nothing reads back, and nothing is read past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_TRUE(ReadAll(dir.Write("cut.zip", bytes.substr(0, cut))).empty()) << cut;
    }
}

TEST(Zip, ArchiveIsStandard) {
    TestDir dir;
    const auto one = dir.Write("one.txt", "first file\n");
    const auto two = dir.Write("sub/two.bin", std::string(10000, '\x7f'));
    ZipLoad load = LoadZipLibrary();
    ASSERT_TRUE(load.library);
    std::vector<std::pair<int, std::string>> reports;
    const auto zip = (dir.path() / "out.zip").string();
    // Exec returns the number of files added, and the callback hears only of problems, so a clean
    // run gives 2 and no reports.
    EXPECT_EQ(
        load.library->Exec(zip, {one.string(), two.string()},
                           [&](int code, const std::string& m) { reports.emplace_back(code, m); }),
        2);
    EXPECT_TRUE(reports.empty());
    // An outside tool checks the archive, which catches a mistake that the project's own writer
    // and reader might share.
    EXPECT_EQ(RunTool(dir.path(), {"unzip", "-t", zip}), 0);
    // Members are stored under their base names.
    const auto members = ReadAll(zip);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members.count("two.bin"), 1u);

    // An archive made by the standard tool reads back.
    const auto made = (dir.path() / "made.zip").string();
    // Runs inside the directory with relative names, so this archive keeps "sub/two.bin" with its
    // folder, unlike the base names stored by Exec.
    ASSERT_EQ(RunTool(dir.path(), {"zip", "-r", "made.zip", "one.txt", "sub"}), 0);
    const auto theirs = ReadAll(made);
    ASSERT_EQ(theirs.count("sub/two.bin"), 1u);
    EXPECT_EQ(theirs.at("sub/two.bin"), std::vector<unsigned char>(10000, 0x7f));
}

TEST(ZipLibrary, MissingFileIsReportedAndCounted) {
    TestDir dir;
    const auto one = dir.Write("one.txt", "1");
    ZipLoad load = LoadZipLibrary();
    int calls = 0;
    // The missing file costs one report and is left out of the count, while the readable one is
    // still added: 1 added, 1 call.
    const int added = load.library->Exec((dir.path() / "r.zip").string(),
                                         {one.string(), (dir.path() / "missing").string()},
                                         [&](int code, const std::string& message) {
                                             ++calls;
                                             EXPECT_EQ(code, kZipErrorUnreadableFile);
                                             EXPECT_NE(message.find("missing"), std::string::npos);
                                         });
    EXPECT_EQ(added, 1);
    EXPECT_EQ(calls, 1);
}

TEST(ZipLibrary, TooManyNamesRefused) {
    TestDir dir;
    ZipLoad load = LoadZipLibrary();
    // One name over the limit, and they all point at a file that does not exist. The code left at
    // the end therefore shows whether the list was refused for its length or its files were tried
    // one by one.
    std::vector<std::string> names(kZipMaxNames + 1, (dir.path() / "x").string());
    int code = 0;
    EXPECT_EQ(load.library->Exec((dir.path() / "r.zip").string(), names,
                                 [&](int c, const std::string&) { code = c; }),
              0);
    EXPECT_EQ(code, kZipErrorTooManyNames);
    // The refusal covers the whole list, so no archive may appear, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.zip"));
}

} // namespace
