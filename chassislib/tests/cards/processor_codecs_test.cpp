#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "cards/processor/pmc_codec.h"
#include "cards/processor_lan/diffserv_codec.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Bytes counting up from a start, so that every moved byte shows where it came from.
Bytes Counting(size_t count, uint8_t start) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(start + i);
    }
    return bytes;
}

// --- Processor module ------------------------------------------------------------------------

TEST(PmcCodec, MessageCodesAndRecordSizes) {
    struct Case {
        int32_t iType, message_code, size;
    };
    const Case cases[] = {
        {BK_PMC_DEVICE_INFO, 0xC511, 132},       {BK_PMC_FLASH_INFO, 0xC512, 268},
        {BK_PMC_VPN_INFO, 0xC512, 264},          {BK_PMC_PARTITION_DISK, 0xC521, 276},
        {BK_PMC_DISK_INFO, 0xC522, 240},         {BK_PMC_FLASH_MEM_TEST_INFO, 0xC523, 28},
        {BK_PMC_HIFN_MEM_TEST_INFO, 0xC531, 28}, {BK_PMC_VPN_HW_TEST_INFO, 0xC531, 28},
    };
    const PmcMessageCodec codec;
    for (const Case& c : cases) {
        int32_t code = 0;
        EXPECT_EQ(codec.MapPmcStructureToMessage(c.iType, &code), 0);
        EXPECT_EQ(code, c.message_code);
        EXPECT_EQ(codec.GetPmcStructureSize(c.iType), c.size);
    }
    int32_t code = 7;
    EXPECT_EQ(codec.MapPmcStructureToMessage(BK_PMC_BASE_NUM, &code), -1001);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(codec.GetPmcStructureSize(BK_DIFF_SERV), 0);
}

TEST(PmcCodec, Requests) {
    const PmcMessageCodec codec;
    Bytes body(300, 0xEE);
    int32_t length = -1;

    Bytes device = Counting(132, 0);
    ASSERT_EQ(
        codec.EncodePmcStructure(&length, body.data(), device.data(), 132, BK_PMC_DEVICE_INFO), 0);
    EXPECT_EQ(length, 128);
    EXPECT_EQ(Slice(body, 0, 128), Slice(device, 4, 128));

    Bytes flash = Counting(268, 0);
    WriteHostU32(flash.data(), 0, 0x01020304);
    for (int32_t iType : {BK_PMC_FLASH_INFO, BK_PMC_VPN_INFO}) {
        const int32_t size = iType == BK_PMC_FLASH_INFO ? 268 : 264;
        ASSERT_EQ(codec.EncodePmcStructure(&length, body.data(), flash.data(), size, iType), 0);
        EXPECT_EQ(length, 132);
        EXPECT_EQ(Slice(body, 0, 4), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(Slice(body, 4, 128), Slice(flash, 4, 128));
    }

    Bytes partition = Counting(276, 0);
    WriteHostU32(partition.data(), 0, 4);
    for (int32_t i = 0; i < 4; ++i) {
        WriteHostU32(partition.data(), 4 + 52 * i, 0xA0B0C0D0u + static_cast<uint32_t>(i));
    }
    ASSERT_EQ(codec.EncodePmcStructure(&length, body.data(), partition.data(), 276,
                                       BK_PMC_PARTITION_DISK),
              0);
    EXPECT_EQ(length, 212);
    EXPECT_EQ(Slice(body, 0, 4), (Bytes{0, 0, 0, 4}));
    EXPECT_EQ(Slice(body, 4 + 52 * 3, 4), (Bytes{0xA0, 0xB0, 0xC0, 0xD3}));
    EXPECT_EQ(Slice(body, 8 + 52 * 3, 48), Slice(partition, 8 + 52 * 3, 48));

    Bytes disk = Counting(240, 0);
    ASSERT_EQ(codec.EncodePmcStructure(&length, body.data(), disk.data(), 240, BK_PMC_DISK_INFO),
              0);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(Slice(body, 0, 24), Slice(disk, 0, 24));

    Bytes test = Counting(28, 0x40);
    ASSERT_EQ(
        codec.EncodePmcStructure(&length, body.data(), test.data(), 28, BK_PMC_VPN_HW_TEST_INFO),
        0);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(Slice(body, 0, 24), Slice(test, 4, 24));
}

TEST(PmcCodec, FlashAndVpnRepliesDifferInTheWordAt144) {
    const PmcMessageCodec codec;
    Bytes reply = Counting(272, 0);
    WriteU32BE(reply.data(), 140, 0x11223344);
    WriteU32BE(reply.data(), 144, 0x55667788);

    Bytes flash(268, 0xEE);
    ASSERT_EQ(codec.DecodePmcStructure(flash.data(), reply.data(), 272, 268, BK_PMC_FLASH_INFO),
              268);
    EXPECT_EQ(Slice(flash, 132, 128), Slice(reply, 12, 128));
    EXPECT_EQ(ReadHostU32(flash.data(), 260), 0x11223344u);
    EXPECT_EQ(ReadHostU32(flash.data(), 264), 0x55667788u);
    EXPECT_EQ(Slice(flash, 4, 124), Slice(reply, 148, 124));
    EXPECT_EQ(Slice(flash, 0, 4), Bytes(4, 0xEE));

    Bytes vpn(264, 0xEE);
    ASSERT_EQ(codec.DecodePmcStructure(vpn.data(), reply.data(), 268, 264, BK_PMC_VPN_INFO), 264);
    EXPECT_EQ(Slice(vpn, 132, 128), Slice(reply, 12, 128));
    EXPECT_EQ(ReadHostU32(vpn.data(), 260), 0x11223344u);
    EXPECT_EQ(Slice(vpn, 4, 124), Slice(reply, 144, 124));
}

TEST(PmcCodec, OtherReplies) {
    const PmcMessageCodec codec;
    Bytes reply = Counting(132, 0);
    WriteU32BE(reply.data(), 0, 0xCAFEF00D);

    Bytes device(132, 0xEE);
    ASSERT_EQ(codec.DecodePmcStructure(device.data(), reply.data(), 132, 132, BK_PMC_DEVICE_INFO),
              132);
    EXPECT_EQ(ReadHostU32(device.data(), 0), 0xCAFEF00Du);
    EXPECT_EQ(Slice(device, 4, 128), Slice(reply, 4, 128));

    Bytes partition(276, 0xEE);
    ASSERT_EQ(
        codec.DecodePmcStructure(partition.data(), reply.data(), 64, 276, BK_PMC_PARTITION_DISK),
        276);
    EXPECT_EQ(Slice(partition, 212, 64), Slice(reply, 0, 64));
    EXPECT_EQ(Slice(partition, 0, 212), Bytes(212, 0xEE));

    Bytes test(28, 0xEE);
    ASSERT_EQ(
        codec.DecodePmcStructure(test.data(), reply.data(), 28, 28, BK_PMC_HIFN_MEM_TEST_INFO), 28);
    EXPECT_EQ(ReadHostU32(test.data(), 0), 0xCAFEF00Du);
    EXPECT_EQ(Slice(test, 4, 24), Slice(reply, 4, 24));
}

TEST(PmcCodec, DiskInfoReplyFillsAtMostFourEntriesInTheirOwnPlaces) {
    const PmcMessageCodec codec;
    for (uint32_t count : {6u, 2u}) {
        SCOPED_TRACE(count);
        Bytes reply = Counting(216, 0);
        WriteU32BE(reply.data(), 0, count);
        for (int32_t i = 0; i < 4; ++i) {
            WriteU32BE(reply.data(), 28 + 48 * i, 0x100u + static_cast<uint32_t>(i));
        }
        Bytes record = Counting(240, 0x80);
        const Bytes request_text = Slice(record, 0, 24);
        ASSERT_EQ(codec.DecodePmcStructure(record.data(), reply.data(), 216, 240, BK_PMC_DISK_INFO),
                  240);
        EXPECT_EQ(ReadHostU32(record.data(), 24), count);
        const int32_t filled = count > 4 ? 4 : static_cast<int32_t>(count);
        for (int32_t i = 0; i < 4; ++i) {
            const size_t p = 48 * static_cast<size_t>(i);
            if (i < filled) {
                EXPECT_EQ(Slice(record, p + 28, 24), Slice(reply, p + 4, 24));
                EXPECT_EQ(ReadHostU32(record.data(), static_cast<int32_t>(p) + 52), 0x100u + i);
                EXPECT_EQ(ReadHostU32(record.data(), static_cast<int32_t>(p) + 56),
                          ReadU32BE(reply.data(), static_cast<int32_t>(p) + 32));
                EXPECT_EQ(Slice(record, p + 64, 12), Slice(reply, p + 40, 12));
            } else {
                EXPECT_EQ(Slice(record, p + 28, 48),
                          Counting(48, static_cast<uint8_t>(0x80 + p + 28)));
            }
        }
        EXPECT_EQ(Slice(record, 220, 20), Slice(reply, 196, 20));
        EXPECT_EQ(Slice(record, 0, 24), request_text); // never overwritten
    }
}

TEST(PmcCodec, Refusals) {
    const PmcMessageCodec codec;
    Bytes record(276, 0), body(300, 0xEE);
    int32_t length = -1;
    EXPECT_EQ(
        codec.EncodePmcStructure(&length, body.data(), record.data(), 131, BK_PMC_DEVICE_INFO),
        -38);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(codec.EncodePmcStructure(&length, body.data(), record.data(), 28, BK_DIFF_SERV),
              -1001);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(codec.EncodePmcStructure(&length, body.data(), nullptr, 28, BK_PMC_DISK_INFO), -38);
    EXPECT_EQ(codec.EncodePmcStructure(&length, body.data(), nullptr, 240, BK_PMC_DISK_INFO), -5);

    EXPECT_EQ(codec.DecodePmcStructure(record.data(), body.data(), 300, 264, BK_PMC_FLASH_INFO),
              -5);
    EXPECT_EQ(codec.DecodePmcStructure(record.data(), nullptr, 300, 268, BK_PMC_FLASH_INFO), -14);
    EXPECT_EQ(codec.DecodePmcStructure(nullptr, body.data(), 300, 268, BK_PMC_FLASH_INFO), -5);
    EXPECT_EQ(codec.DecodePmcStructure(record.data(), body.data(), 300, 28, 0x5026), -1001);
    // A reply too short for the fields the decoder reads leaves the record untouched.
    EXPECT_EQ(codec.DecodePmcStructure(record.data(), body.data(), 271, 268, BK_PMC_FLASH_INFO),
              -7);
    EXPECT_EQ(codec.DecodePmcStructure(record.data(), body.data(), 215, 240, BK_PMC_DISK_INFO), -7);
    EXPECT_EQ(record, Bytes(276, 0));
}

// --- Differentiated services -----------------------------------------------------------------

TEST(DiffServCodec, MessageCodesAndRecordSizes) {
    struct Case {
        int32_t iType, message_code, size;
    };
    const Case cases[] = {
        {BK_DIFF_SERV, 0x1073, 28},
        {BK_DIFF_SERV_INFO, 0x1072, 28},
        {BK_DIFF_SERV_COUNTER_INFO, 0x1074, 1024},
        {BK_DIFF_SERV_CONFIG, 0x1082, 912},
        {BK_DIFF_SERV_CONFIG_INFO, 0x1083, 912},
        {BK_DIFF_SERV_RATE_INFO, 0x1081, 1124},
    };
    const DiffServMessageCodec codec;
    for (const Case& c : cases) {
        int32_t code = 0;
        EXPECT_EQ(codec.MapStructureToMessage(c.iType, &code), 0);
        EXPECT_EQ(code, c.message_code);
        EXPECT_EQ(codec.GetSharedStructureSize(c.iType), c.size);
    }
    int32_t code = 0;
    EXPECT_EQ(codec.MapStructureToMessage(BK_PMC_DISK_INFO, &code), -1001);
    EXPECT_EQ(codec.GetSharedStructureSize(BK_PMC_DISK_INFO), 0);
}

TEST(DiffServCodec, DiffServRequest) {
    const DiffServMessageCodec codec;
    Bytes record(28, 0xEE);
    record[0] = 1;
    WriteHostU16(record.data(), 2, 0x0102);
    record[4] = 10, record[5] = 0, record[6] = 0, record[7] = 9;
    Bytes body(40, 0xEE);
    int32_t length = -1;
    EXPECT_EQ(codec.EncodeSharedStructure(&length, body.data(), record.data(), BK_DIFF_SERV), 24);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(Slice(body, 0, 24),
              (Bytes{1, 0, 1, 2, 10, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DiffServCodec, ConfigRequestAndItsOffsetMode) {
    struct Case {
        uint8_t enable, offset_mode;
        uint8_t mode;
    };
    const Case cases[] = {{1, 1, 3}, {2, 1, 3}, {0, 1, 0}, {2, 0, 2}, {1, 0, 1}};
    const DiffServMessageCodec codec;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.enable} << "," << int{c.offset_mode});
        Bytes record(912, 0xEE);
        record[0] = c.enable;
        record[1] = c.offset_mode;
        WriteHostU32(record.data(), 4, 0x00000102);
        record[8] = 192, record[9] = 168, record[10] = 1, record[11] = 7;
        Bytes body(900, 0xEE);
        int32_t length = 0;
        EXPECT_EQ(
            codec.EncodeSharedStructure(&length, body.data(), record.data(), BK_DIFF_SERV_CONFIG),
            820);
        EXPECT_EQ(length, 820);
        EXPECT_EQ(Slice(body, 0, 20), (Bytes{0x40, 0xA0, 0, 0, 0, 0, 0,   c.mode, 0, 0,
                                             0,    10,   0, 0, 1, 2, 192, 168,    1, 7}));
        EXPECT_EQ(Slice(body, 20, 800), Bytes(800, 0));
        EXPECT_EQ(body[820], 0xEE);
    }
}

TEST(DiffServCodec, RateRequest) {
    const DiffServMessageCodec codec;
    Bytes record = Counting(1124, 0);
    Bytes body(100, 0xEE);
    int32_t length = 0;
    EXPECT_EQ(
        codec.EncodeSharedStructure(&length, body.data(), record.data(), BK_DIFF_SERV_RATE_INFO),
        92);
    EXPECT_EQ(Slice(body, 0, 16), (Bytes{0x3F, 0x80, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5}));
    EXPECT_EQ(Slice(body, 16, 76), Slice(record, 1024, 76));
    // The get iTypes send no body.
    EXPECT_EQ(codec.EncodeSharedStructure(&length, body.data(), record.data(), BK_DIFF_SERV_INFO),
              0);
    EXPECT_EQ(length, 0);
}

TEST(DiffServCodec, InfoAndCounterReplies) {
    const DiffServMessageCodec codec;
    Bytes reply = Counting(28, 0x10);
    Bytes record(28 + 1, 0xEE); // one byte past the record that must stay as it is
    ASSERT_EQ(codec.DecodeSharedStructure(record.data(), reply.data(), 28, BK_DIFF_SERV_INFO), 28);
    EXPECT_EQ(record[0], 0x10);
    EXPECT_EQ(ReadHostU16(record.data(), 2), 0x1213);
    EXPECT_EQ(Slice(record, 4, 4), Slice(reply, 4, 4));
    EXPECT_EQ(Slice(record, 8, 20), Bytes(20, 0));
    EXPECT_EQ(record[28], 0xEE);

    Bytes counters_reply = Counting(1024, 0);
    Bytes counters(1024, 0);
    ASSERT_EQ(codec.DecodeSharedStructure(counters.data(), counters_reply.data(), 1024,
                                          BK_DIFF_SERV_COUNTER_INFO),
              1024);
    EXPECT_EQ(ReadHostU32(counters.data(), 0), 0x00010203u);
    EXPECT_EQ(ReadHostU32(counters.data(), 1020), 0xFCFDFEFFu);
}

TEST(DiffServCodec, ConfigReply) {
    struct Case {
        uint32_t mode;
        uint8_t enable, offset_mode;
    };
    const Case cases[] = {{1, 1, 0}, {3, 1, 1}, {0, 0, 0}, {2, 0, 0}};
    const DiffServMessageCodec codec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Bytes reply = Counting(912, 0);
        WriteU32BE(reply.data(), 4, c.mode);
        WriteU32BE(reply.data(), 12, 0x01020304);
        WriteU32BE(reply.data(), 16, 0xC0A80107);
        Bytes record(912, 0xEE);
        ASSERT_EQ(
            codec.DecodeSharedStructure(record.data(), reply.data(), 912, BK_DIFF_SERV_CONFIG_INFO),
            912);
        EXPECT_EQ(record[0], c.enable);
        EXPECT_EQ(record[1], c.offset_mode);
        EXPECT_EQ(ReadHostU32(record.data(), 4), 0x01020304u);
        EXPECT_EQ(Slice(record, 8, 4), (Bytes{192, 168, 1, 7}));
        EXPECT_EQ(Slice(record, 12, 800), Slice(reply, 20, 800));
        EXPECT_EQ(Slice(record, 812, 100), Bytes(100, 0xEE));
    }
}

TEST(DiffServCodec, RateReplyFillsAtMost256Values) {
    const DiffServMessageCodec codec;
    for (uint32_t announced : {300u, 2u}) {
        SCOPED_TRACE(announced);
        Bytes reply = Counting(1124, 0);
        WriteU32BE(reply.data(), 4, announced);
        Bytes record(1124, 0xEE);
        ASSERT_EQ(
            codec.DecodeSharedStructure(record.data(), reply.data(), 1124, BK_DIFF_SERV_RATE_INFO),
            1124);
        const int32_t filled = announced > 256 ? 256 : static_cast<int32_t>(announced);
        for (int32_t i = 0; i < filled; ++i) {
            ASSERT_EQ(ReadHostU32(record.data(), 4 * i), ReadU32BE(reply.data(), 20 + 4 * i));
        }
        EXPECT_EQ(
            Slice(record, static_cast<size_t>(4 * filled), 1124 - 4 * static_cast<size_t>(filled)),
            Bytes(1124 - 4 * static_cast<size_t>(filled), 0xEE));
    }
}

TEST(DiffServCodec, Refusals) {
    const DiffServMessageCodec codec;
    Bytes record(912, 0xEE), reply(912, 0);
    // The reply length, not the caller's record, decides: a short configuration reply is refused.
    EXPECT_EQ(
        codec.DecodeSharedStructure(record.data(), reply.data(), 911, BK_DIFF_SERV_CONFIG_INFO),
        -5);
    EXPECT_EQ(
        codec.DecodeSharedStructure(record.data(), reply.data(), 820, BK_DIFF_SERV_CONFIG_INFO),
        -5);
    EXPECT_EQ(
        codec.DecodeSharedStructure(record.data(), reply.data(), 1000, BK_DIFF_SERV_COUNTER_INFO),
        -5);
    EXPECT_EQ(codec.DecodeSharedStructure(nullptr, reply.data(), 28, BK_DIFF_SERV_INFO), -5);
    EXPECT_EQ(record, Bytes(912, 0xEE));
    EXPECT_EQ(codec.DecodeSharedStructure(record.data(), reply.data(), 28, BK_PMC_DEVICE_INFO),
              -1001);
    int32_t length = 5;
    EXPECT_EQ(codec.EncodeSharedStructure(&length, reply.data(), record.data(), 0x1000), -1001);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(codec.EncodeSharedStructure(&length, reply.data(), nullptr, BK_DIFF_SERV), -5);
}

} // namespace
