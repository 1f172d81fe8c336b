// The class-of-service rate tables: keys, lookups and their archive.
#include "core/cos_rate_table.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <bit>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Checks the nested rate table, transmitter key first and subnet address second, in memory and as
// archive bytes. Store and Load pass a table through a file in the test directory, and Load can
// also read under an older version number. Hand-built byte strings cover the layouts and faults
// that Store does not produce.
constexpr int32_t kV0470009 = 470009;

class CosTables : public SnapInTest {
protected:
    Bytes Store(const CosRateTable& table) {
        return file().Store([&](ArchiveCodec& codec) { WriteCosRateTables(codec, table); });
    }
    CosRateTable Load(const Bytes& bytes, int32_t version = ArchiveCodec::kNewestVersion) {
        CosRateTable table;
        // The EmptyTableIsOneZero test would find this entry if reading added to the table.
        table.Insert(99, 99).vlanRate = 1; // a load empties the table first
        file().Load(bytes, version, [&](ArchiveCodec& codec) { ReadCosRateTables(codec, table); });
        return table;
    }
    ArchiveFile file() { return ArchiveFile(dir_ / "cos.bin"); }
};

TEST_F(CosTables, KeysAndLookups) {
    // 512 + 32 + 3 = 547.
    EXPECT_EQ(CosPortKey(1, 2, 3), (1 << 9) | (2 << 4) | 3);
    EXPECT_EQ(CosTransmitterKey(CosPortKey(0, 0, 1), kUntaggedVlanKey), 4096 | (1 << 12))
        << "4096 shares bit 12 with the port's lowest bit";
    CosRateTable table;
    const int32_t key = CosTransmitterKey(CosPortKey(0, 1, 0), 10);
    table.Insert(key, 0x0A000001).vlanRate = 40;
    table.Insert(key, 0x0A000101).vlanRate = 60;
    table.Insert(key, 0).vlanRate = 5; // no address entry
    // Both addresses and the 0 entry sit under the one transmitter key.
    EXPECT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries.at(key).size(), 3u);
    EXPECT_EQ(table.Lookup(key, 0x0A000101).vlanRate, 60);
    EXPECT_EQ(table.Lookup(key, 0).vlanRate, 5);
    // A lookup that finds nothing gives a record of zeros.
    const CosRateRecord missing = table.Lookup(key + 1, 0);
    EXPECT_EQ(missing.vlanRate, 0);
    EXPECT_EQ(missing.tosRates[32], 0);
}

TEST_F(CosTables, EmptyTableIsOneZero) {
    const Bytes bytes = Store({});
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 0}));
    EXPECT_TRUE(Load(bytes).Empty());
}

TEST_F(CosTables, RoundTripKeepsEveryBitAndReadsAllLevels) {
    CosRateTable table;
    CosRateRecord& a = table.Insert(0x5000, 0x0A000002);
    a.vlanRate = 33.3f;
    a.tosRates[0] = 12.5f;
    a.tosRates[255] = 0.1f;
    // The count 8 does not survive the archive: all 256 rates are written, and reading sets
    // kCosLevels.
    a.levelCount = 8;
    CosRateRecord& b = table.Insert(0x5000, -1);
    b.vlanRate = 100;
    b.tosRates[64] = 50;
    const Bytes bytes = Store(table);
    // 12 bytes of heading and two records of 1036 bytes make 2084.
    EXPECT_EQ(bytes.size(), 4 + 8 + 2 * (4 + 4 + 4 + 256 * 4));
    // The first record in the archive is the lower subnet address, written with 256 rates.
    ByteWriter head;
    // Six fields of 4 bytes. Addresses sort as signed numbers, so -1 comes before 0x0A000002.
    head.u32(1).u32(0x5000).u32(2).i32(-1).f32(100).u32(256);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), head.bytes);
    const CosRateTable back = Load(bytes);
    ASSERT_EQ(back.entries.size(), 1u);
    const auto& subnets = back.entries.at(0x5000);
    ASSERT_EQ(subnets.size(), 2u);
    EXPECT_EQ(subnets.begin()->first, -1);
    for (const auto& [address, record] : subnets) {
        const CosRateRecord& original = table.entries.at(0x5000).at(address);
        EXPECT_EQ(std::bit_cast<uint32_t>(record.vlanRate),
                  std::bit_cast<uint32_t>(original.vlanRate));
        EXPECT_EQ(record.tosRates, original.tosRates);
        EXPECT_EQ(record.levelCount, kCosLevels);
    }
}

TEST_F(CosTables, OldArchivesCarryNoCountAndLargeCountsFail) {
    ByteWriter old;
    // In this version the rates follow the VLAN rate directly, with no count between.
    old.u32(1).u32(7).u32(1).u32(9).f32(20);
    for (int i = 0; i < 256; ++i) {
        old.f32(float(i));
    }
    const CosRateTable table = Load(old.bytes, kV0470009);
    EXPECT_EQ(table.Lookup(7, 9).tosRates[255], 255.0f);
    EXPECT_EQ(table.Lookup(7, 9).levelCount, kCosLevels);

    ByteWriter big;
    big.u32(1).u32(7).u32(1).u32(9).f32(20).u32(257);
    // All 257 rates are present, so the count itself causes the error and not a lack of data.
    for (int i = 0; i < 257; ++i) {
        big.f32(0);
    }
    EXPECT_THROW(Load(big.bytes), ArchiveError);
    ByteWriter cut;
    // Here the count is allowed, but one rate follows instead of 256.
    cut.u32(1).u32(7).u32(1).u32(9).f32(20).u32(256).f32(1);
    EXPECT_THROW(Load(cut.bytes), ArchiveError);
}

} // namespace
} // namespace wickmere_test
