#include "archive/zip_file.h"
#include "archive/zip_library.h"
#include "test_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx::archive;

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Zip, RoundTripOfStoredAndDeflatedMembers) {
    ZipWriter writer;
    writer.Add("a.txt", Bytes("x"));
    writer.Add("dir/b.txt", Bytes(std::string(5000, 'b')));
    writer.Add("empty", {});
    const ZipReadResult read = ReadZip(writer.Finish());
    ASSERT_TRUE(read.readable);
    ASSERT_EQ(read.members.size(), 3u);
    EXPECT_EQ(read.members[0].name, "a.txt");
    EXPECT_EQ(read.members[1].data, Bytes(std::string(5000, 'b')));
    EXPECT_TRUE(read.members[2].data.empty());
}

TEST(Zip, DamageIsDetectedNotTrusted) {
    ZipWriter writer;
    writer.Add("a.txt", Bytes(std::string(300, 'a')));
    std::vector<unsigned char> archive = writer.Finish();
    std::vector<unsigned char> corrupt = archive;
    corrupt[40] ^= 0xFF; // inside the packed data
    const ZipReadResult bad = ReadZip(corrupt);
    EXPECT_TRUE(bad.readable);
    EXPECT_TRUE(bad.members.empty());
    EXPECT_EQ(bad.damaged, 1u);
    // Truncated anywhere: never read past the buffer.
    for (size_t cut = 0; cut < archive.size(); ++cut) {
        const std::vector<unsigned char> part(archive.begin(),
                                              archive.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(ReadZip(part).members.empty()) << cut;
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
    EXPECT_EQ(
        load.library->Exec(zip, {one.string(), two.string()},
                           [&](int code, const std::string& m) { reports.emplace_back(code, m); }),
        2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(RunTool(dir.path(), {"unzip", "-t", zip}), 0);
    // Members are stored under their base names.
    const ZipReadResult read = ReadZipFile(zip);
    ASSERT_EQ(read.members.size(), 2u);
    EXPECT_EQ(read.members[1].name, "two.bin");

    // An archive made by the standard tool reads back.
    const auto made = (dir.path() / "made.zip").string();
    ASSERT_EQ(RunTool(dir.path(), {"zip", "-r", "made.zip", "one.txt", "sub"}), 0);
    const ZipReadResult theirs = ReadZipFile(made);
    ASSERT_TRUE(theirs.readable);
    bool found = false;
    for (const ZipMember& m : theirs.members) {
        if (m.name == "sub/two.bin") {
            found = true;
            EXPECT_EQ(m.data, std::vector<unsigned char>(10000, 0x7f));
        }
    }
    EXPECT_TRUE(found);
}

TEST(ZipLibrary, MissingFileIsReportedAndCounted) {
    TestDir dir;
    const auto one = dir.Write("one.txt", "1");
    ZipLoad load = LoadZipLibrary();
    int calls = 0;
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
    std::vector<std::string> names(kZipMaxNames + 1, (dir.path() / "x").string());
    int code = 0;
    EXPECT_EQ(load.library->Exec((dir.path() / "r.zip").string(), names,
                                 [&](int c, const std::string&) { code = c; }),
              0);
    EXPECT_EQ(code, kZipErrorTooManyNames);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.zip"));
}

} // namespace
