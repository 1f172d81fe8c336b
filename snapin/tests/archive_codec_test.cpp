// The set-up archive's byte codec: counted texts and collection counts at their size limits,
// object lists in the persistent object form, and reading past the end or a foreign class.
#include "archive/archive_codec.h"
#include "core/setup_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace wickmere_test {
namespace {

using wickmere::ArchiveCodec;
using wickmere::ArchiveError;
using Bytes = std::vector<uint8_t>;

// Stores through the codec into a file and answers the file's bytes.
class ArchiveFile {
public:
    // The process id keeps test programs running side by side apart. Objects within one process
    // share the same path, so only the one last written to can be relied on.
    ArchiveFile()
        : path_(std::filesystem::temp_directory_path() /
                ("wickmere-codec-" + std::to_string(getpid()) + ".bin")) {}
    // Removing a file that is already gone is not an error, so it does no harm when two objects
    // with the same path end one after the other.
    ~ArchiveFile() { std::filesystem::remove(path_); }

    // Runs write on a fresh codec. The archive is closed before the file is read back, because
    // bytes still in its buffer would be missing from the answer.
    template <class Fn> Bytes Store(Fn write) {
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::store);
        ArchiveCodec codec(archive);
        write(codec);
        archive.Close();
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Places hand-made bytes where Load will find them. Truncating matters: the tail of a longer
    // earlier file would otherwise follow the new bytes.
    void Put(const Bytes& bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Reads whatever Store or Put left last, as the newest version unless told otherwise.
    // Exceptions from read pass through to the caller, which the test of broken archives needs.
    template <class Fn> void Load(Fn read, int32_t version = ArchiveCodec::kNewestVersion) {
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::load);
        ArchiveCodec codec(archive, version);
        read(codec);
    }

private:
    std::filesystem::path path_;
};

// n must not exceed the size; the caller asserts the full size first.
Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

// The prefix has three forms. Up to 254 it is one byte; up to 65533 it is FF and a 16-bit length;
// beyond that it is FF, FF FF and a 32-bit length, low byte first. The cases lie on both sides of
// each change.
TEST(ArchiveCodec, CountedTextsAtEachLengthLimit) {
    ArchiveFile abc;
    EXPECT_EQ(abc.Store([](ArchiveCodec& codec) { codec.WriteText("abc"); }),
              (Bytes{0x03, 0x61, 0x62, 0x63}));
    struct Case {
        size_t length;
        Bytes prefix; // before the characters
    };
    for (const Case& c : {Case{0, {0x00}}, Case{254, {0xFE}}, Case{255, {0xFF, 0xFF, 0x00}},
                          Case{65533, {0xFF, 0xFD, 0xFF}},
                          Case{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}}) {
        const std::string text(c.length, 'a');
        ArchiveFile file;
        const Bytes bytes = file.Store([&](ArchiveCodec& codec) { codec.WriteText(text); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Head(bytes, c.prefix.size()), c.prefix) << c.length;
        file.Load([&](ArchiveCodec& codec) { EXPECT_EQ(codec.ReadText(), text) << c.length; });
    }
}

// A count is a 16-bit word up to 65534. From 65535 on, FF FF announces a 32-bit count: 70000 is
// 0x11170, stored as 70 11 01 00. The word form reaches one further here than it does for texts.
TEST(ArchiveCodec, CollectionCountsAtTheWordLimit) {
    struct Case {
        uint32_t count;
        Bytes bytes;
    };
    for (const Case& c : {Case{2, {0x02, 0x00}}, Case{65534, {0xFE, 0xFF}},
                          Case{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                          Case{70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}}) {
        ArchiveFile file;
        EXPECT_EQ(file.Store([&](ArchiveCodec& codec) { codec.WriteCount(c.count); }), c.bytes);
        file.Load([&](ArchiveCodec& codec) { EXPECT_EQ(codec.ReadCount(), c.count); });
    }
}

TEST(ArchiveCodec, ObjectListNamesTheClassOnceThenRefersToIt) {
    wickmere::CGroupData first("G1");
    first.AddFlow(0);
    first.AddFlow(3);
    wickmere::CGroupData second("G2");
    // Set to 0 because the first group is stored with 1, so both values of the flag go through the
    // archive.
    second.active = 0;
    const std::vector<wickmere::CGroupData*> list = {&first, &second};
    ArchiveFile file;
    const Bytes bytes = file.Store([&](ArchiveCodec& codec) { codec.WriteObjectList(list); });
    // Two elements, then FF FF for a class not named before, the word 1, and the name's length 10
    // ahead of its letters.
    Bytes expected = {0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00};
    for (char ch : std::string("CGroupData")) {
        expected.push_back(uint8_t(ch));
    }
    // Name, stored data-flow count, index count, indexes, active flag.
    expected.insert(expected.end(),
                    {0x02, 'G', '1', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0});
    expected.insert(expected.end(), {0x01, 0x80}); // class number 1
    // After the name come twelve zero bytes: the stored count, the index count and the inactive
    // flag, with no indexes between them.
    expected.insert(expected.end(), {0x02, 'G', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);

    file.Load([](ArchiveCodec& codec) {
        const auto loaded = codec.ReadObjectList<wickmere::CGroupData>();
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[0]->name, "G1");
        EXPECT_EQ(loaded[0]->flowIndexes, (std::vector<uint32_t>{0, 3}));
        // The set is not among the stored bytes, so loading has to rebuild it from the indexes.
        EXPECT_TRUE(loaded[0]->flowIndexSet.contains(3));
        EXPECT_EQ(loaded[1]->name, "G2");
        EXPECT_EQ(loaded[1]->active, 0);
    });
}

TEST(ArchiveCodec, OldGroupLayoutsFollowTheirVersionGates) {
    ArchiveFile file;
    // Before 0101001: an obsolete word after the name, no stored count, no active flag.
    file.Put({0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'G', 'r', 'o', 'u', 'p', 'D',
              'a',  't',  'a',  0x01, 'X',  9,    9,    9,    9,   1,   0,   0,   0,   5,   0,
              0,    0,    0x01, 0x80, 0x01, 'Y',  7,    7,    7,   7,   0,   0,   0,   0});
    // Version 100000 selects the old layout. The 9s and 7s are the obsolete words to be skipped,
    // and the missing active flag becomes 1. Were a word not skipped, the next count would be read
    // from the wrong bytes.
    file.Load(
        [](ArchiveCodec& codec) {
            const auto loaded = codec.ReadObjectList<wickmere::CGroupData>();
            ASSERT_EQ(loaded.size(), 2u);
            EXPECT_EQ(loaded[0]->flowIndexes, std::vector<uint32_t>{5});
            EXPECT_EQ(loaded[0]->active, 1);
            EXPECT_EQ(loaded[1]->name, "Y");
        },
        100000);
}

TEST(ArchiveCodec, ShortOrForeignArchivesThrow) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The huge length is 0x7FFFFFFF after both escapes; it must end in ArchiveError and not in a
    // failed allocation. The last three cases announce one element and then give a null tag, class
    // number 5 with no class named yet, and a reference to an object never read.
    const Case cases[] = {
        {"text longer than the file", {0x05, 'a', 'b'}},
        {"count word cut", {0x02}},
        {"huge text length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"another class", {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'C', 'X', 'Y'}},
        {"a null element", {0x01, 0x00, 0x00, 0x00}},
        {"an unknown class number", {0x01, 0x00, 0x05, 0x80}},
        {"an object reference", {0x01, 0x00, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        ArchiveFile file;
        file.Put(c.bytes);
        EXPECT_THROW(file.Load([&](ArchiveCodec& codec) {
            // The shape of the bytes picks the reader: a leading 01 00 with more behind it is a
            // list of one object, a single byte is a cut count, and anything else is a text. A new
            // case has to fit this rule or it will reach the wrong reader.
            if (c.bytes.size() > 2 && c.bytes[1] == 0x00 && c.bytes[0] == 0x01) {
                codec.ReadObjectList<wickmere::CGroupData>();
            } else if (c.bytes.size() == 1) {
                codec.ReadCount();
            } else {
                codec.ReadText();
            }
        }),
                     ArchiveError)
            << c.what;
    }
}

} // namespace
} // namespace wickmere_test
