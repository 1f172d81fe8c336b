// The record lines of the layer-3 record transfer.
#include "cards/layer3/layer3_srecords.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qvtbx {
namespace {

TEST(Layer3SRecords, MaskNamesOneCard) {
    const HubSlotMask first = MaskOfCard(0, 0);
    EXPECT_EQ(first[9], 0x01);
    const HubSlotMask last = MaskOfCard(3, 19);
    EXPECT_EQ(last[0], 0x80);
    const HubSlotMask middle = MaskOfCard(1, 2); // bit 57
    for (size_t i = 0; i < middle.size(); ++i) {
        EXPECT_EQ(middle[i], i == 7 ? 0x40 : 0x00) << i;
    }
    HubSlotMask mask{};
    SetMaskBit(mask.data(), 80, true); // outside: ignored
    SetMaskBit(mask.data(), -1, true);
    EXPECT_EQ(mask, HubSlotMask{});
    SetMaskBit(mask.data(), 3, true);
    SetMaskBit(mask.data(), 3, false);
    EXPECT_EQ(mask, HubSlotMask{});
}

TEST(Layer3SRecords, HeaderDataAndEndLines) {
    EXPECT_EQ(BuildHeaderRecord(1969, 16, MaskOfCard(0, 0)),
              "S00007B11000010000000000000000000110\r\n");
    const std::array<uint8_t, 3> bytes = {0x01, 0x02, 0xFF};
    // count 08, offset 00000020: sum 08+20+01+02+FF = 0x12A, complement of 2A is D5.
    EXPECT_EQ(BuildDataRecord(0x20, bytes.data(), 3), "S308000000200102FFD5\r\n");
    EXPECT_EQ(BuildDataRecord(0, nullptr, 0), "S30500000000FA\r\n");
    EXPECT_STREQ(kSRecordEnd, "S70500000000FA\r\n");
}

struct Sink {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 0xEE);
    UploadSink sink{bytes.data(), 64, 0};
};

TEST(Layer3SRecords, DataRecordWritesAtItsOffset) {
    Sink s;
    const std::array<uint8_t, 3> bytes = {0x01, 0x02, 0xFF};
    const std::string line = BuildDataRecord(0x20, bytes.data(), 3);
    ASSERT_TRUE(AcceptDataRecordLine(line.c_str(), 0, 64, s.sink));
    EXPECT_EQ(s.bytes[0x20], 0x01);
    EXPECT_EQ(s.bytes[0x22], 0xFF);
    EXPECT_EQ(s.sink.received, 0x23);
    // A card that writes absolute offsets: the caller's window starts at the base.
    Sink absolute;
    ASSERT_TRUE(AcceptDataRecordLine(line.c_str(), 0x20, 8, absolute.sink));
    EXPECT_EQ(absolute.bytes[0], 0x01);
    EXPECT_EQ(absolute.sink.received, 3);
}

TEST(Layer3SRecords, RefusedDataRecords) {
    const std::array<uint8_t, 2> bytes = {0xAB, 0xCD};
    std::string good = BuildDataRecord(4, bytes.data(), 2);
    struct Case {
        const char* what;
        std::string line;
    };
    std::string bad_sum = good;
    bad_sum[bad_sum.size() - 3] = bad_sum[bad_sum.size() - 3] == '0' ? '1' : '0';
    std::string missing_byte = "S30700000004AB";
    const Case cases[] = {
        {"short", "S3050000"},
        {"not hexadecimal", "S307000000G4ABCD00\r\n"},
        {"text after the digits", good.substr(0, good.size() - 2) + " x\r\n"},
        {"wrong checksum", bad_sum},
        {"missing data byte", missing_byte + "\r\n"},
        {"beyond the buffer", BuildDataRecord(63, bytes.data(), 2)},
    };
    for (const Case& c : cases) {
        Sink s;
        EXPECT_FALSE(AcceptDataRecordLine(c.line.c_str(), 0, 64, s.sink)) << c.what;
        EXPECT_EQ(s.sink.received, 0) << c.what;
    }
}

TEST(Layer3SRecords, UploadProbeHeader) {
    uint32_t base = 0, available = 0;
    EXPECT_EQ(ParseUploadProbe("SRU 00 03 00\r\nS00007b1010000006800000340", &base, &available), 9);
    EXPECT_EQ(base, 0x68u);
    EXPECT_EQ(available, 0x340u);
    EXPECT_LT(ParseUploadProbe("SRU 00 03 00\r\n>>", &base, &available), 8);
}

} // namespace
} // namespace qvtbx
