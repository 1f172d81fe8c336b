// The bodies of the high-density ATM card's own messages and the decoding of its answers, byte
// for byte, with the checks of sizes, values and reply lengths.
#include "base/byte_order.h"
#include "cards/atm_hd/atm_hd_codec.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qvtbx;

constexpr int32_t kRoom = 40000;

struct Encoded {
    int32_t result;
    std::vector<uint8_t> body;
};

template <typename Record>
Encoded Encode(int32_t iType, Record& record, int32_t iType2 = 0, int32_t iType3 = 0,
               int32_t size = sizeof(Record)) {
    std::vector<uint8_t> body(kRoom, 0xEE);
    int32_t length = -1;
    const int32_t result =
        EncodeAtmHdStructure(&length, body.data(), kRoom, &record, size, iType, iType2, iType3);
    body.resize(result == 0 ? static_cast<size_t>(length) : 0);
    return {result, body};
}

ATVC SampleVc() {
    ATVC vc{};
    vc.ucTxEnable = 1;
    vc.ucRxEnable = 1;
    vc.ucConnType = 0;
    vc.uiVPI = 0x12;
    vc.uiVCI = 0x3456;
    vc.ucGFC = 3;
    vc.ucPTI = 2;
    vc.ucAALType = AT_AAL5;
    vc.ucEncapType = 5;
    vc.ucReserved1 = 7;
    vc.ucCaptureEnable = 1;
    vc.ucRateClass = 1;
    vc.ulPCR = 0x01020304;
    vc.ulATCDVT = 0x05060708;
    vc.ulRxCutThroughBufferSize = 1500;
    vc.ucRxCutThroughFilter = 9;
    vc.uiRxCutThroughNullProtocol = 0x0102;
    vc.ulTxMode = 2;
    vc.ulBurstCount = 10;
    vc.ulMburstCount = 11;
    vc.ulBurstGap = 12;
    vc.ucCLIPInARPEnable = 1;
    vc.ucCLIPUnSolicitedInARPReplyEnable = 1;
    vc.uiCLIPInARPTimeInterval = 900;
    const uint8_t ip[] = {10, 0, 0, 1};
    std::memcpy(vc.ucCLIPIPAddress, ip, 4);
    vc.ulConfiguredCellRate = 353207;
    return vc;
}

TEST(AtmHdEncoder, PortConfigurationPutsTheIdleCellHeaderAndSwapsTheLastWords) {
    ATPortConfig c{};
    c.ucInterfaceSpeed = 1;
    c.ucFramingMode = 1;
    c.ucTxClockSource = 1;
    c.ucCellScramblingMode = 2;
    c.ucHecCosetEnable = 1;
    c.ucLoopbackMode = 1;
    c.ucIdleCellHeaderGFC = 0xA;
    c.ucIdleCellHeaderPTI = 0xF; // only three bits go
    c.ucIdleCellHeaderCLP = 1;
    c.ucIdleCellPayloadByte = 0x6A;
    c.ucPathSignalLabel = 0x13;
    c.ucHecErrorHandlingMode = 2;
    c.ucSONETCountMode = 1;
    c.uiMaxCLIPInARPRate = 0x0A0B;
    c.ulVCInterleaveDepth = 8191;
    c.ulMaxRxCutThroughBufferSize = 0x00BB8000;
    c.ulErrorInjection = 0x200;
    c.ulFlags = 0x11111111;
    c.ulConfiguredCellRate = 0x22222222;
    c.ulVCCount = 0x33333333;
    c.ucReserved[0] = 0x99; // not sent
    const Encoded e = Encode(AT_PORT_CONFIG, c);
    ASSERT_EQ(e.result, 0);
    ASSERT_EQ(e.body.size(), 64u);
    const std::vector<uint8_t> head = {1, 1,    1,    2,    1, 1, 0xA0, 0,
                                       0, 0x0F, 0x6A, 0x13, 2, 1, 0x0A, 0x0B};
    EXPECT_EQ(std::vector<uint8_t>(e.body.begin(), e.body.begin() + 16), head);
    EXPECT_EQ(ReadU32BE(e.body.data(), 16), 8191u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 20), 0x00BB8000u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 24), 0x200u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 28), 0x22222222u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 32), 0x33333333u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 36), 0x11111111u);
    EXPECT_EQ(std::vector<uint8_t>(e.body.begin() + 40, e.body.end()), std::vector<uint8_t>(24));

    c.ucIdleCellHeaderGFC = 16;
    EXPECT_EQ(Encode(AT_PORT_CONFIG, c).result, -5);
}

TEST(AtmHdEncoder, VcConfigurationBodyAndItsChecks) {
    ATVC vc = SampleVc();
    const Encoded e = Encode(AT_VC_CREATE, vc, 0x0123, 0x0456);
    ASSERT_EQ(e.result, 0);
    ASSERT_EQ(e.body.size(), 80u);
    const std::vector<uint8_t> head = {0x01, 0x23, 0x04, 0x56, 1, 1, 0, 0x12,
                                       0x34, 0x56, 3,    2,    5, 5, 3, 1};
    EXPECT_EQ(std::vector<uint8_t>(e.body.begin(), e.body.begin() + 16), head);
    EXPECT_EQ(ReadU32BE(e.body.data(), 16), 0x01020304u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 20), 0x05060708u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 24), 1500u);
    EXPECT_EQ(e.body[36], 9);
    EXPECT_EQ(ReadU16BE(e.body.data(), 38), 0x0102);
    EXPECT_EQ(ReadU32BE(e.body.data(), 40), 3u); // transmit mode 2 goes as 3
    EXPECT_EQ(ReadU32BE(e.body.data(), 44), 10u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 52), 12u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 56), 353207u);
    EXPECT_EQ(e.body[60], 1);
    EXPECT_EQ(ReadU16BE(e.body.data(), 62), 900);
    EXPECT_EQ(std::vector<uint8_t>(e.body.begin() + 64, e.body.begin() + 68),
              (std::vector<uint8_t>{10, 0, 0, 1}));
    for (int32_t zero : {28, 32, 35, 37, 68, 79}) {
        EXPECT_EQ(e.body[static_cast<size_t>(zero)], 0) << zero;
    }

    ATVC blank{};
    blank.ulPCR = 5; // the VPI, VCI, GFC and PTI decide
    EXPECT_EQ(Encode(AT_VC_CREATE, blank).result, -5);
    EXPECT_EQ(Encode(AT_VC_MODIFY, blank).result, -5);
    blank.ucGFC = 1;
    EXPECT_EQ(Encode(AT_VC_MODIFY, blank).result, 0);
    EXPECT_EQ(Encode(AT_VC_COPY, blank).result, -5); // a copy needs a VPI or VCI
    vc.uiVPI = 256;
    EXPECT_EQ(Encode(AT_VC_CREATE, vc).result, -5);
    vc.uiVPI = 1;
    vc.ucGFC = 16;
    EXPECT_EQ(Encode(AT_VC_COPY, vc).result, -5);
}

TEST(AtmHdEncoder, SizeIsCheckedBeforeTheRecordAndEmptyRecordsAreRefused) {
    ATVC vc = SampleVc();
    EXPECT_EQ(Encode(AT_VC_CREATE, vc, 0, 0, 123).result, -38);
    EXPECT_EQ(Encode(AT_VC_INFO, vc, 0, 0, 100).result, -38);
    int32_t length = 7;
    std::vector<uint8_t> body(kRoom);
    EXPECT_EQ(EncodeAtmHdStructure(&length, body.data(), kRoom, nullptr, 124, AT_VC_CREATE, 0, 0),
              -14);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(EncodeAtmHdStructure(&length, body.data(), kRoom, nullptr, 5, AT_SET_SPEED, 0, 0),
              -38);
    EXPECT_EQ(
        EncodeAtmHdStructure(&length, body.data(), kRoom, nullptr, 32804, AT_MOD_VC_ARRAY, 0, 0),
        -14);
    // A body the lent buffer cannot hold is refused before anything is written.
    EXPECT_EQ(EncodeAtmHdStructure(&length, body.data(), 40, &vc, 124, AT_VC_CREATE, 1, 0), -5);
    EXPECT_EQ(EncodeAtmHdStructure(&length, body.data(), kRoom, &vc, 124, PPP_CONFIG, 0, 0), -1001);
}

TEST(AtmHdEncoder, DeletionsAndIndexRequests) {
    int32_t unused = 0;
    const Encoded one = Encode(AT_VC_DELETE, unused, 5, 9, 0);
    ASSERT_EQ(one.result, 0);
    std::vector<uint8_t> expected(80);
    expected[1] = 5;
    expected[3] = 9;
    EXPECT_EQ(one.body, expected);

    const Encoded all = Encode(AT_VC_DELETE_ALL, unused, 5, 9, 0);
    expected[1] = 0;
    expected[2] = 0x1F;
    expected[3] = 0xFF;
    EXPECT_EQ(all.body, expected);

    ATVC vc{};
    EXPECT_EQ(Encode(AT_VC_INFO, vc, 0x0102).body, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Encode(AT_STREAM_TX_COUNTER_INFO, unused, 7, 0, 0).body,
              (std::vector<uint8_t>{0, 7}));
    const Encoded config = Encode(AT_PORT_CONFIG_INFO, unused, 0, 0, 0);
    EXPECT_EQ(config.result, 0);
    EXPECT_TRUE(config.body.empty());
}

TEST(AtmHdEncoder, SpeedIsTranslatedInTheCallersRecord) {
    ATCardSetSpeed speed{AT_SPEED_OC3};
    EXPECT_EQ(Encode(AT_SET_SPEED, speed).body, (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(speed.uiSpeed, 2);
    // The same record again holds a code the caller may not give.
    EXPECT_EQ(Encode(AT_SET_SPEED, speed).result, -5);
    speed.uiSpeed = AT_SPEED_OC12;
    EXPECT_EQ(Encode(AT_SET_SPEED, speed).body, (std::vector<uint8_t>{0, 4}));
}

TEST(AtmHdEncoder, VcArraySendsItsCountOfValuesAndTranslatesTransmitModes) {
    auto array = std::make_unique<ATModifyVCArray>();
    *array = ATModifyVCArray{};
    array->ulIndex = 4;
    array->ulCount = 5;
    array->ulField = ATMV_FIELD_TX_MODE;
    const uint32_t modes[] = {0, 1, 2, 3, 7};
    std::memcpy(array->ulData, modes, sizeof modes);
    array->ulData[5] = 99; // beyond the count
    Encoded e = Encode(AT_MOD_VC_ARRAY, *array);
    ASSERT_EQ(e.body.size(), 52u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 0), 4u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 4), 5u);
    EXPECT_EQ(ReadU32BE(e.body.data(), 8), 6u);
    EXPECT_EQ(std::vector<uint8_t>(e.body.begin() + 12, e.body.begin() + 32),
              std::vector<uint8_t>(20));
    const uint32_t sent[] = {0, 1, 3, 2, 0};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ReadU32BE(e.body.data(), 32 + 4 * i), sent[i]) << i;
    }
    // Another field goes as it stands.
    array->ulField = ATMV_FIELD_PCR;
    e = Encode(AT_MOD_VC_ARRAY, *array);
    EXPECT_EQ(ReadU32BE(e.body.data(), 32 + 4 * 4), 7u);

    array->ulCount = 8192;
    EXPECT_EQ(Encode(AT_MOD_VC_ARRAY, *array).body.size(), 32800u);
    array->ulCount = 8193;
    EXPECT_EQ(Encode(AT_MOD_VC_ARRAY, *array).result, -5);
}

TEST(AtmHdEncoder, CaptureSetupLeavesTheFilterLengthOut) {
    BKCaptureSetup setup{};
    setup.ulCaptureMode = 1;
    setup.ulCaptureLength = 2;
    setup.ulCaptureEvents = 3;
    setup.uiFilterFrameLength = 0x7777;
    setup.uiCustomCaptureLength = 0x0102;
    for (uint8_t i = 0; i < 10; ++i) {
        setup.ucReserved[i] = static_cast<uint8_t>(0xA0 + i);
    }
    const Encoded e = Encode(BK_CAPTURE_SETUP, setup);
    const std::vector<uint8_t> expected = {0,    0,    0,    1,    0,    0,    0,    2,
                                           0,    0,    0,    3,    0,    0,    1,    2,
                                           0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    EXPECT_EQ(e.body, expected);
}

TEST(AtmHdCodec, TransmitModeMapBothWays) {
    const uint32_t to_card[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {100, 0}};
    for (const auto& row : to_card) {
        EXPECT_EQ(AtmHdTxModeToCard(row[0]), row[1]) << row[0];
    }
    const uint32_t from_card[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 4}, {100, 100}};
    for (const auto& row : from_card) {
        EXPECT_EQ(AtmHdTxModeFromCard(row[0]), row[1]) << row[0];
    }
}

// --- Decoders ------------------------------------------------------------------------------

std::vector<uint8_t> Counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return bytes;
}

TEST(AtmHdDecoder, VcConfigurationComesBackAsItWent) {
    ATVC vc = SampleVc();
    vc.ucReserved1 = 1; // the flags byte keeps 0 or 1
    vc.ucRateClass = 0; // the byte after the flags differs from their low bit
    Encoded e = Encode(AT_VC_CREATE, vc, 3);
    ATVC back;
    std::memset(&back, 0xCC, sizeof back);
    ASSERT_EQ(DecodeAtmHdStructure(80, &back, e.body.data(), sizeof back, AT_VC_INFO), 80);
    EXPECT_EQ(std::memcmp(&back, &vc, sizeof vc), 0);
}

TEST(AtmHdDecoder, PortConfigurationComesBackAsItWent) {
    ATPortConfig c{};
    c.ucInterfaceSpeed = 1;
    c.ucIdleCellHeaderGFC = 0xF;
    c.ucIdleCellHeaderPTI = 5;
    c.ucIdleCellHeaderCLP = 1;
    c.uiMaxCLIPInARPRate = 77;
    c.ulFlags = 1;
    c.ulConfiguredCellRate = 2;
    c.ulVCCount = 3;
    Encoded e = Encode(AT_PORT_CONFIG, c);
    e.body[40] = 0x5A; // reply bytes 40 to 63 land in the reserved bytes
    ATPortConfig back;
    std::memset(&back, 0xCC, sizeof back);
    ASSERT_EQ(DecodeAtmHdStructure(64, &back, e.body.data(), sizeof back, AT_PORT_CONFIG_INFO), 64);
    c.ucReserved[0] = 0x5A;
    EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0);
}

TEST(AtmHdDecoder, PortCountersFollowTheirMapAndKeepUnfilledBytes) {
    const std::vector<uint8_t> reply = Counting(168);
    std::vector<uint8_t> record(192, 0xCC);
    ASSERT_EQ(DecodeAtmHdStructure(168, record.data(), reply.data(), 192, AT_PORT_COUNTER_INFO),
              168);
    const int32_t moves[][2] = {
        {0, 0},    {4, 4},     {8, 104},  {12, 32},  {16, 36}, {20, 108}, {24, 40},  {28, 44},
        {32, 112}, {36, 48},   {40, 52},  {44, 116}, {48, 56}, {52, 60},  {56, 120}, {60, 64},
        {64, 68},  {68, 124},  {72, 16},  {76, 20},  {80, 24}, {84, 28},  {88, 80},  {92, 84},
        {96, 96},  {100, 100}, {104, 88}, {108, 92}, {120, 8}, {124, 12}, {128, 72}, {132, 76}};
    for (const auto& m : moves) {
        uint32_t host;
        std::memcpy(&host, record.data() + m[1], 4);
        EXPECT_EQ(host, ReadU32BE(reply.data(), m[0])) << m[0];
    }
    EXPECT_EQ(std::memcmp(record.data() + 128, reply.data() + 136, 32), 0);
    EXPECT_EQ(record[160], 0xCC);
    EXPECT_EQ(record[191], 0xCC);
}

TEST(AtmHdDecoder, CounterRecordsCopyTheirTrailingBytesAndClearTheRest) {
    const std::vector<uint8_t> reply = Counting(96);
    std::vector<uint8_t> vc(104, 0xCC);
    ASSERT_EQ(DecodeAtmHdStructure(72, vc.data(), reply.data(), 104, AT_VC_COUNTER_INFO), 72);
    uint32_t word;
    std::memcpy(&word, vc.data() + 36, 4);
    EXPECT_EQ(word, ReadU32BE(reply.data(), 36));
    EXPECT_EQ(std::memcmp(vc.data() + 40, reply.data() + 40, 32), 0);
    EXPECT_EQ(vc[72], 0xCC);

    std::vector<uint8_t> clip(96, 0xCC);
    ASSERT_EQ(DecodeAtmHdStructure(64, clip.data(), reply.data(), 96, AT_VC_CLIP_COUNTER_INFO), 64);
    EXPECT_EQ(std::memcmp(clip.data() + 32, reply.data() + 32, 32), 0);
    EXPECT_EQ(clip[64], 0);
    EXPECT_EQ(clip[95], 0);

    std::vector<uint8_t> port_clip(128, 0xCC);
    ASSERT_EQ(
        DecodeAtmHdStructure(96, port_clip.data(), reply.data(), 128, AT_PORT_CLIP_COUNTER_INFO),
        96);
    std::memcpy(&word, port_clip.data() + 60, 4);
    EXPECT_EQ(word, ReadU32BE(reply.data(), 60));
    EXPECT_EQ(port_clip[127], 0);
}

TEST(AtmHdDecoder, StreamCountersFillEveryElement) {
    const std::vector<uint8_t> reply = Counting(144);
    std::vector<uint8_t> record(144, 0xCC);
    ASSERT_EQ(
        DecodeAtmHdStructure(144, record.data(), reply.data(), 144, AT_STREAM_TX_COUNTER_INFO),
        144);
    uint32_t word;
    std::memcpy(&word, record.data() + 72 + 4, 4);
    EXPECT_EQ(word, ReadU32BE(reply.data(), 76));
    EXPECT_EQ(std::memcmp(record.data() + 80, reply.data() + 80, 32), 0);
    EXPECT_EQ(record[112], 0xCC);
    EXPECT_EQ(
        DecodeAtmHdStructure(144, record.data(), reply.data(), 100, AT_STREAM_TX_COUNTER_INFO),
        -38);
}

// A reply shorter than the fields its decoder reads is refused before anything is read.
struct ShortRow {
    int32_t iType;
    int32_t record_size;
    int32_t needed;
};
constexpr ShortRow kShortRows[] = {
    {AT_PORT_CONFIG_INFO, 104, 64},        {AT_VC_INFO, 124, 80},
    {AT_VC_COUNTER_INFO, 104, 72},         {AT_PORT_COUNTER_INFO, 192, 168},
    {AT_VC_CLIP_COUNTER_INFO, 96, 64},     {AT_PORT_CLIP_COUNTER_INFO, 128, 96},
    {AT_STREAM_TX_COUNTER_INFO, 144, 112},
};

TEST(AtmHdDecoder, ShortRepliesWrongSizesAndMissingBuffers) {
    for (const ShortRow& row : kShortRows) {
        const std::vector<uint8_t> reply(static_cast<size_t>(row.needed - 1), 0x11);
        std::vector<uint8_t> record(static_cast<size_t>(row.record_size), 0xCC);
        EXPECT_EQ(DecodeAtmHdStructure(row.needed - 1, record.data(), reply.data(), row.record_size,
                                       row.iType),
                  -7)
            << std::hex << row.iType;
        EXPECT_EQ(record, std::vector<uint8_t>(record.size(), 0xCC)) << std::hex << row.iType;
        EXPECT_EQ(
            DecodeAtmHdStructure(row.needed, record.data(), nullptr, row.record_size, row.iType),
            -14);
        EXPECT_EQ(
            DecodeAtmHdStructure(row.needed, nullptr, reply.data(), row.record_size, row.iType),
            -14);
        EXPECT_EQ(DecodeAtmHdStructure(row.needed, record.data(), reply.data(), row.record_size + 1,
                                       row.iType),
                  -38);
    }
    uint8_t any[8] = {};
    EXPECT_EQ(DecodeAtmHdStructure(8, any, any, 8, AT_SET_SPEED), -1001);
}

} // namespace
