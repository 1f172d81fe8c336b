// The set-up archive over its file: a file beyond any set-up's size is never read whole, and
// storing replaces the file whole, never rewriting it in place.
#include "ibenchkit/archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ibenchkit::CArchive;

class ArchiveFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "archive_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(ArchiveFile, AFileOverTheBoundIsNotRead) {
    const fs::path file = dir_ / "setup.bin";
    std::ofstream(file, std::ios::binary) << "head";
    // A sparse file: its size alone is over the bound.
    fs::resize_file(file, ibenchkit::kMaxArchiveBytes + 1);
    CArchive over(file.string(), CArchive::load);
    EXPECT_EQ(over.Remaining(), 0u);

    fs::resize_file(file, 4);
    CArchive within(file.string(), CArchive::load);
    EXPECT_EQ(within.Remaining(), 4u);
}

TEST_F(ArchiveFile, StoringReplacesTheFileWhole) {
    const fs::path file = dir_ / "setup.bin";
    std::ofstream(file, std::ios::binary) << "old set-up";
    std::ifstream reader(file, std::ios::binary); // a reader of the old file, open meanwhile
    CArchive archive(file.string(), CArchive::store);
    archive.WriteString("new");
    ASSERT_TRUE(archive.Close());
    EXPECT_EQ(ReadText(file), std::string("\x03\0\0\0new", 7));
    std::string old;
    std::getline(reader, old);
    EXPECT_EQ(old, "old set-up");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // A folder where the file must go: the write fails and is answered as failed.
    CArchive blocked((dir_ / "missing" / "setup.bin").string(), CArchive::store);
    blocked.WriteString("x");
    EXPECT_FALSE(blocked.Close());
}

} // namespace
