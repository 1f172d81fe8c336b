// The tracked field and traffic filter records: their archive bytes, and the engine's value and
// mask bytes made from their texts, short texts included.
#include "core/tracking_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Bytes = std::vector<uint8_t>;

class RecordArchive : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path_); }
    Bytes Store(Persistent& record) {
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::store);
        ArchiveCodec codec(archive);
        record.Serialize(codec);
        archive.Close();
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Load(const Bytes& bytes, Persistent& record) {
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ibenchkit::CArchive archive(path_.string(), ibenchkit::CArchive::load);
        ArchiveCodec codec(archive);
        record.Serialize(codec);
    }
    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                  ("wickmere-tracking-" + std::to_string(getpid()) + ".bin");
};

TEST_F(RecordArchive, TrackerIsNameOffsetAndMask) {
    CTracker tracker("QoS", 15, 0xE000);
    const Bytes bytes = Store(tracker);
    EXPECT_EQ(bytes, (Bytes{0x03, 'Q', 'o', 'S', 0x0F, 0, 0, 0, 0x00, 0xE0, 0, 0}));
    CTracker back("x", 0, 0);
    Load(bytes, back);
    EXPECT_EQ(back, tracker);
    CTracker cut;
    EXPECT_THROW(Load(Bytes(bytes.begin(), bytes.end() - 1), cut), ArchiveError);
}

TEST_F(RecordArchive, FilterStoresIncludeAsFourBytesAndReadsAnyNonZeroAsOne) {
    CTrafficFilter filter(1, 96, 2, "0800", "11111111 11111111");
    Bytes bytes = Store(filter);
    const Bytes head{1, 0, 0, 0, 96, 0, 0, 0, 2, 0, 0, 0, 4, '0', '8', '0', '0', 17};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
    bytes[0] = 7;
    CTrafficFilter back(0, 0, 1, "", "");
    Load(bytes, back);
    EXPECT_EQ(back, filter);
    CTrafficFilter cut;
    EXPECT_THROW(Load(Bytes(bytes.begin(), bytes.begin() + 10), cut), ArchiveError);
}

TEST(TrafficFilterBytes, ValueAndMaskBytesReadOnlyInsideTheirTexts) {
    struct Case {
        int32_t size;
        const char* value;
        const char* mask;
        std::array<uint8_t, 6> valueBytes;
        std::array<uint8_t, 8> maskBytes;
    };
    const Case cases[] = {
        {2, "0800", "11111111 11111111", {0x08, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
        {6,
         "884700000100",
         "11111111 11111111 00000000 00000000 00000001 00000000",
         {0x88, 0x47, 0, 0, 0x01, 0},
         {0xFF, 0xFF, 0, 0, 0x01, 0, 0, 0}},
        // Shorter than the size: the missing digits and groups count as 0.
        {3, "08", "1111", {0x08, 0, 0, 0, 0, 0}, {0x0F, 0, 0, 0, 0, 0, 0, 0}},
        {6, "ab1", "", {0xAB, 0x10, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const CTrafficFilter f(1, 0, c.size, c.value, c.mask);
        std::array<uint8_t, 6> value{};
        value.fill(0x5A);
        std::array<uint8_t, 8> mask{};
        mask.fill(0x5A);
        ASSERT_TRUE(f.GetValueBytes(value)) << c.value;
        ASSERT_TRUE(f.GetMaskBytes(mask)) << c.mask;
        EXPECT_EQ(value, c.valueBytes) << c.value;
        EXPECT_EQ(mask, c.maskBytes) << c.mask;
    }
    for (const int32_t size : {0, 7, -1}) {
        const CTrafficFilter f(1, 0, size, "0800", "11111111 11111111");
        std::array<uint8_t, 6> value{};
        value.fill(0x5A);
        std::array<uint8_t, 8> mask{};
        EXPECT_FALSE(f.GetValueBytes(value));
        EXPECT_FALSE(f.GetMaskBytes(mask));
        EXPECT_EQ(value[0], 0x5A);
    }
}

} // namespace
} // namespace wickmere_test
