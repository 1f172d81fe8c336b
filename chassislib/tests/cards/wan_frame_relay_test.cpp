// The frame-relay WAN card driver: its iType table, the line rate table, the wire bodies of its
// structures and the decoding of its replies, and a card in hub 0, slot 5 of an emulated chassis
// configured and read back through the text structure transfer.
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wan/fr_codec.h"
#include "cards/wan/fr_itypes.h"
#include "cards/wan/wan_card_driver.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fr_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "link/link_port.h"
#include "link/structure_transfer.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include "cards/wan_card.h"
#include "structure_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using qvtbx::FindFrIType;
using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;
using qvtbx::WriteU16BE;
using qvtbx::WriteU32BE;

namespace {

struct FrRowCase {
    int32_t iType;
    int32_t mode;
    int32_t text_code;
    int32_t record_size;
};

// One row per iType: transfer mode (2: the PPP slot's kind), text code, record size.
constexpr FrRowCase kFrRows[] = {
    {0x0001, 0, 1, 0},    {0x0002, 0, 2, 0},     {0x0003, 0, 3, 40},     {0x0004, 0, 4, 0},
    {0x0005, 0, 5, 0},    {0x0006, 0, 6, 9},     {0x0007, 0, 7, 44},     {0x0008, 0, 8, 56},
    {0x000A, 0, 10, 72},  {0x000B, 0, 11, 1600}, {0x000C, 0, 12, 1600},  {0x000D, 0, 13, 52},
    {0x000F, 1, 15, 6},   {0x0012, 0, 18, 52},   {0x0014, 0, 20, 0},     {0x0015, 0, 21, 0},
    {0x0016, 0, 22, 0},   {0x0017, 0, 23, 0},    {0x0019, 0, 25, 14},    {0x001A, 0, 26, 0},
    {0x001C, 0, 28, 44},  {0x001F, 1, 31, 280},  {0x0020, 1, 32, 84},    {0x0025, 1, 37, 92},
    {0x0026, 1, 38, 0},   {0x0027, 1, 39, 80},   {0x0028, 1, 40, 16},    {0x0029, 0, 41, 0},
    {0x002A, 0, 42, 0},   {0x002B, 0, 43, 24},   {0x002C, 0, 44, 24},    {0x002D, 0, 45, 0},
    {0x002E, 0, 46, 0},   {0x0033, 0, 51, 0},    {0x0034, 1, 52, 4},     {0x0035, 1, 53, 0},
    {0x003E, 0, 62, 4},   {0x0040, 1, 64, 12},   {0x0041, 1, 65, 8},     {0x0047, 1, 71, 8},
    {0x0064, 1, 0, 0},    {0x0065, 0, 1, 0},     {0x006A, 0, 6, 0},      {0x0070, 0, 12, 0},
    {0x0071, 0, 80, 52},  {0x0072, 1, 81, 44},   {0x0073, 0, 17, 40},    {0x00F2, 1, 242, 0},
    {0x1000, 0, 9, 108},  {0x1001, 0, 9, 108},   {0x1002, 0, 9, 108},    {0x1003, 0, 9, 108},
    {0x1004, 0, 9, 108},  {0x1006, 0, 9, 108},   {0x1021, 0, 16, 108},   {0x1030, 0, 19, 108},
    {0x1031, 0, 19, 108}, {0x1032, 0, 19, 108},  {0x1033, 0, 19, 108},   {0x1034, 0, 19, 108},
    {0x1036, 0, 19, 108}, {0x1040, -5, 0, 20},   {0x1050, -5, 0, 32788}, {0x1500, 1, 24, 4},
    {0x1508, 1, 14, 108}, {0x1511, 1, 14, 108},  {0x1512, 1, 14, 108},   {0x1513, 1, 14, 108},
    {0x1514, 1, 14, 108}, {0x1516, 1, 14, 108},  {0x99D6, 1, 14, 108},   {0x3000, 1, 65, 8},
    {0x3002, 1, 64, 20},  {0x3003, 1, 64, 12},   {0x3004, 1, 64, 16},    {0x3005, 1, 64, 68},
    {0x3006, 1, 64, 16},  {0x3007, 1, 64, 20},   {0x3008, 1, 64, 100},   {0x3011, 1, 64, 40},
    {0x3100, 1, 66, 0},   {12546, -5, 0, 20},    {12547, -5, 0, 12},     {12548, -5, 0, 16},
    {12549, -5, 0, 68},   {12550, -5, 0, 16},    {12551, -5, 0, 20},     {12552, -5, 0, 100},
    {12553, -5, 0, 100},  {0x3200, 0, 61, 0},    {0x3201, 0, 61, 4},     {0x3202, 0, 61, 0},
    {0x3203, 0, 61, 0},   {0x3204, 0, 61, 0},    {0x3205, 0, 61, 0},     {0x3206, 0, 61, 0},
    {0x3207, 0, 61, 0},   {0x3208, -5, 61, 0},   {0x3209, -5, 61, 0},    {0x3211, 0, 61, 0},
    {0x5201, 2, 27, 252}, {0x5202, 2, 47, 36},   {0x5203, 2, 90, 268},   {0x5204, 2, 91, 100},
};

constexpr int32_t kSlot = 5;

class WanCardTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, kSlot, 'W', "Lambda-580", 0, 0});
        StartEmulator(config);
        ASSERT_EQ(Link(), 1);
        card =
            dynamic_cast<qvtbx::WanCardDriver*>(qvtbx::CurrentLink()->Cards().FindCard(0, kSlot));
        ASSERT_NE(card, nullptr);
    }
    // The record lines the emulator received (code, flag and length first).
    size_t CountRecordsStartingWith(const std::string& head) const {
        size_t count = 0;
        for (const std::string& line : emulator->ReceivedLines()) {
            count += line.rfind(head, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    qvtbx::WanCardDriver* card = nullptr;
};

TEST_F(WanCardTest, EveryITypeHasItsModeTextCodeAndRecordSize) {
    for (const FrRowCase& expected : kFrRows) {
        ASSERT_NE(FindFrIType(expected.iType), nullptr) << std::hex << expected.iType;
        const int32_t mode =
            expected.mode == 2 ? card->GetPppStructureKind(expected.iType) : expected.mode;
        EXPECT_EQ(card->GetTransferMode(expected.iType), mode) << std::hex << expected.iType;
        EXPECT_EQ(card->MapITypeToTextCode(expected.iType, 0, 0, 0), expected.text_code)
            << std::hex << expected.iType;
        EXPECT_EQ(card->GetStructureSize(expected.iType, 0, 0, 0), expected.record_size)
            << std::hex << expected.iType;
    }
    EXPECT_EQ(card->GetTransferMode(0x0009), -5);
    EXPECT_EQ(card->MapITypeToTextCode(0x0009, 0, 0, 0), 0);
    EXPECT_EQ(card->GetStructureSize(0x0009, 0, 0, 0), 0);
}

TEST(FrLineRates, SpeedsSnapToTheNearerRateTiesDown) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {61000, 64000},     {60000, 56000},     {10000000, 8192000}, {1000, 19200},
        {19200, 19200},     {1536000, 1536000}, {2048001, 2048000},  {3072000, 2048000},
        {3072001, 4096000}, {8192000, 8192000}, {896000, 896000},    {864001, 896000},
    };
    for (const auto& [speed, rate] : cases) {
        EXPECT_EQ(qvtbx::SnapLineRate(speed).rate, rate) << speed;
    }
    const auto rates = qvtbx::FrLineRates();
    ASSERT_EQ(rates.size(), 39u);
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(&qvtbx::SnapLineRate(rates[i].rate), &rates[i]) << rates[i].rate;
        if (i > 0) {
            EXPECT_LT(rates[i - 1].rate, rates[i].rate);
        }
    }
    EXPECT_EQ(qvtbx::SnapLineRate(1536000).word, 0x9DC2B8u);
    EXPECT_EQ(qvtbx::SnapLineRate(1536000).bits, 25u);
}

std::vector<uint8_t> Body(int32_t iType, const void* record, int32_t size, int32_t iType2 = 0,
                          int32_t iType3 = 0, int32_t iType4 = 0) {
    std::vector<uint8_t> wire;
    const qvtbx::FrRequest request{
        static_cast<const uint8_t*>(record), size, iType, iType2, iType3, iType4};
    EXPECT_EQ(qvtbx::EncodeFrBody(*FindFrIType(iType), request, wire), 0);
    return wire;
}

TEST(FrEncoding, LineCardAndPvcBodies) {
    FRLineCfg line{};
    line.ulSpeed = 61000;
    line.ulProgBits = 0xDEADBEEF;
    line.ulProgBitsLen = 99;
    line.ucLineMode = 1;
    line.ucReserved[12] = 0x5A;
    std::vector<uint8_t> wire = Body(FR_LINE, &line, sizeof line);
    ASSERT_EQ(wire.size(), 44u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 64000u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 0x10C190u);
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 22u);
    EXPECT_EQ(wire[12], 1);
    EXPECT_EQ(wire[43], 0x5A);

    FRCardCfg config{};
    config.ulBurstCnt = 0x01020304;
    std::memset(config.reserve1, 0xFF, sizeof config.reserve1);
    config.ucEncapType = 7;
    config.ucHistogramPerPVC = 9;
    wire = Body(FR_CARD_CFG, &config, sizeof config);
    ASSERT_EQ(wire.size(), 68u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 0x01020304u);
    EXPECT_EQ(wire[50], 7);
    EXPECT_EQ(wire[51] | wire[52] | wire[53], 0);
    EXPECT_EQ(wire[57], 9);

    FRPvcTableEntry pvc{};
    pvc.ulCIR = 64000;
    pvc.uiDLCI = 16;
    pvc.ucReserved[11] = 0x77;
    wire = Body(FR_PVC, &pvc, sizeof pvc);
    ASSERT_EQ(wire.size(), 38u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 64000u);
    EXPECT_EQ(ReadU16BE(wire.data(), 4), 16);
    EXPECT_EQ(wire[37], 0x77);
    EXPECT_TRUE(Body(FR_PVC, &pvc, 38).empty());

    wire = Body(FR_DUP_PVC, &pvc, sizeof pvc, 3, 4);
    ASSERT_EQ(wire.size(), 42u);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 3);
    EXPECT_EQ(ReadU16BE(wire.data(), 2), 4);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 64000u);
    EXPECT_EQ(ReadU16BE(wire.data(), 8), 16);

    FRPvcControl control{};
    control.uiDLCI = 0x123;
    control.ucEnable = 1;
    control.ulReserved[3] = 0xA1B2C3D4;
    wire = Body(FR_PVC_CTRL, &control, sizeof control);
    ASSERT_EQ(wire.size(), 22u);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 0x123);
    EXPECT_EQ(wire[2], 1);
    EXPECT_EQ(ReadU32BE(wire.data(), 18), 0xA1B2C3D4u);
}

TEST(FrEncoding, DuplicatePvcBodyPlacesEveryField) {
    FRPvcTableEntry pvc{};
    pvc.ulCIR = 0x01020304;
    pvc.uiDLCI = 0x0506;
    pvc.uiFrameSize = 0x0708;
    pvc.ulBc = 0x090A0B0C;
    pvc.ulAccessRate = 0x0D0E0F10;
    pvc.ulBe = 0x11121314;
    pvc.uiFrameRate = 0x1516;
    pvc.uiStreamCount = 0x1718;
    std::memset(pvc.ucReserved, 0x5A, sizeof pvc.ucReserved);
    const std::vector<uint8_t> wire = Body(FR_DUP_PVC, &pvc, sizeof pvc, 0x0102, 0x0304);
    ASSERT_EQ(wire.size(), 42u);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 0x0102);
    EXPECT_EQ(ReadU16BE(wire.data(), 2), 0x0304);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 0x01020304u);
    EXPECT_EQ(ReadU16BE(wire.data(), 8), 0x0506);
    EXPECT_EQ(ReadU16BE(wire.data(), 10), 0x0708);
    EXPECT_EQ(ReadU32BE(wire.data(), 12), 0x090A0B0Cu);
    EXPECT_EQ(ReadU32BE(wire.data(), 16), 0x0D0E0F10u);
    EXPECT_EQ(ReadU32BE(wire.data(), 20), 0x11121314u);
    EXPECT_EQ(ReadU16BE(wire.data(), 24), 0x1516);
    EXPECT_EQ(ReadU16BE(wire.data(), 26), 0x1718);
    EXPECT_EQ(std::count(wire.begin() + 28, wire.begin() + 40, 0x5A), 12);
}

TEST(FrEncoding, SubnetsFillPatternsAndRequests) {
    FRIPSubnetRegister subnets[3]{};
    for (uint16_t i = 0; i < 3; ++i) {
        subnets[i].uiIPSubnetId = static_cast<uint16_t>(i + 1);
        subnets[i].ucIPAddress[3] = static_cast<uint8_t>(10 + i);
    }
    std::vector<uint8_t> wire = Body(FR_IP_SUBNET_REG, subnets, sizeof subnets);
    ASSERT_EQ(wire.size(), 42u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadU16BE(wire.data(), 14 * i), i + 1);
        EXPECT_EQ(wire[static_cast<size_t>(14 * i + 5)], 10 + i);
    }
    EXPECT_TRUE(Body(FR_IP_SUBNET_REG, subnets, 41).empty());

    FRIPSubnetDeRegister ignored{};
    wire = Body(FR_IP_SUBNET_DEREG, &ignored, 0, 7, 2);
    ASSERT_EQ(wire.size(), 4u);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 2);
    EXPECT_EQ(ReadU16BE(wire.data(), 2), 7);

    std::vector<uint8_t> pattern(1600, 0x33);
    EXPECT_EQ(Body(FR_FILL_PATTERN, pattern.data(), 1600).size(), 1600u);
    pattern.push_back(0);
    EXPECT_TRUE(Body(FR_FILL_PATTERN, pattern.data(), 1601).empty());

    wire = Body(FR_PVC_INFO, nullptr, 0, 0x0102);
    ASSERT_EQ(wire.size(), 2u);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 0x0102);
    EXPECT_TRUE(Body(FR_PVC_INFO, nullptr, 84, 0x0102).empty());
    EXPECT_TRUE(Body(FR_LINK_INFO, nullptr, 0).empty());
}

TEST(FrEncoding, HistogramSelectsAndRequests) {
    std::vector<uint8_t> wire = Body(FR_HIST_SEQUENCE, nullptr, 0);
    ASSERT_EQ(wire.size(), 72u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 1u);
    EXPECT_EQ(std::count(wire.begin() + 4, wire.end(), 0), 68);

    uint16_t intervals[16];
    for (uint16_t i = 0; i < 16; ++i) {
        intervals[i] = static_cast<uint16_t>(10 * (i + 1));
    }
    wire = Body(FR_HIST_LATENCY_DISTRIBUTION, intervals, 0);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 4u);
    EXPECT_EQ(ReadU16BE(wire.data(), 4), 10);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), 20);
    EXPECT_EQ(ReadU16BE(wire.data(), 34), 160);

    const uint32_t interval = 250;
    wire = Body(FR_HIST_V2_LATENCY, &interval, 0);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 6u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 250u);

    wire = Body(FR_HIST_LATENCY_PER_STREAM_INFO, nullptr, 0, 5, 9);
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 3u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 5u);
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 9u);
    wire = Body(FR_HIST_SUMMARY_INFO, nullptr, 0, FR_AGGR_LATENCY_INFO, 0, FR_AGGR_RAW_TAGS_INFO);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 5u);
    // The multicast latency per stream and the 32-bit latency per stream share type code 17.
    wire = Body(0x3011, nullptr, 0, 5, 9);
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 17u);
    wire = Body(0x3211, nullptr, 0);
    ASSERT_EQ(wire.size(), 72u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 17u);
}

int32_t Decode(int32_t iType, void* record, int32_t capacity, const std::vector<uint8_t>& wire,
               int32_t iType2 = 0) {
    return qvtbx::DecodeFrReply(*FindFrIType(iType), static_cast<uint8_t*>(record), capacity,
                                wire.data(), static_cast<int32_t>(wire.size()), iType, iType2);
}

// A stream record read back from its wire form goes out again as the same wire bytes, for the
// head and each protocol part; every host byte is distinct, so a field read from the wrong place
// shows.
TEST(FrDecoding, StreamRecordsReadBackToTheirOwnWireForm) {
    for (const int32_t kind :
         {STREAM_PROTOCOL_IP, STREAM_PROTOCOL_IPX, STREAM_PROTOCOL_UDP, STREAM_PROTOCOL_8023}) {
        uint8_t host[108];
        for (size_t i = 0; i < sizeof host; ++i) {
            host[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        host[1] = static_cast<uint8_t>(kind);
        uint8_t wire[104] = {};
        ASSERT_EQ(
            qvtbx::LinkPort::EncodeStructure(wire, host, sizeof host, static_cast<uint32_t>(kind)),
            104)
            << kind;
        uint8_t decoded[108] = {};
        ASSERT_EQ(qvtbx::DecodeStreamRecord(decoded, wire, kind), 1) << kind;
        uint8_t again[104] = {};
        ASSERT_EQ(qvtbx::LinkPort::EncodeStructure(again, decoded, sizeof decoded,
                                                   static_cast<uint32_t>(kind)),
                  104);
        for (size_t i = 0; i < sizeof wire; ++i) {
            EXPECT_EQ(again[i], wire[i]) << "kind " << kind << ", wire byte " << i;
        }
    }
}

TEST(FrDecoding, RepliesOfTheWrongLengthLeaveTheRecordAlone) {
    std::vector<uint8_t> wire(84, 0);
    WriteU16BE(wire.data(), 0, 16);
    WriteU32BE(wire.data(), 80, 0x55);
    uint32_t record[21];
    std::memset(record, 0xAB, sizeof record);
    EXPECT_EQ(Decode(FR_PVC_INFO, record, sizeof record, std::vector<uint8_t>(80)), -7);
    EXPECT_EQ(record[0], 0xABABABABu);
    EXPECT_EQ(Decode(FR_PVC_INFO, record, 40, wire), -38);
    EXPECT_EQ(Decode(FR_PVC_INFO, record, sizeof record, wire), 84);
    EXPECT_EQ(qvtbx::RecordHalf(reinterpret_cast<uint8_t*>(record), 0), 16);
    EXPECT_EQ(record[20], 0x55u);

    // T1/E1 line information leaves its last 16 record bytes as they were.
    uint32_t line[11];
    std::memset(line, 0xAB, sizeof line);
    EXPECT_EQ(Decode(FR_T1E1_LINE_INFO, line, sizeof line, std::vector<uint8_t>(44, 1)), 44);
    EXPECT_EQ(line[6], 0x01010101u);
    EXPECT_EQ(line[7], 0xABABABABu);

    std::vector<uint8_t> status(256, 0x42);
    std::vector<uint8_t> copy(256, 0);
    EXPECT_EQ(Decode(FR_PVC_STATUS_INFO, copy.data(), 256, status, 2), 256);
    EXPECT_EQ(copy[255], 0x42);
    EXPECT_EQ(Decode(FR_PVC_STATUS_INFO, copy.data(), 256, status, 1), -7);
    EXPECT_EQ(Decode(FR_PVC_STATUS_INFO, copy.data(), 100, std::vector<uint8_t>(128, 1), 1), 100);
    EXPECT_EQ(Decode(FR_HIST_DATA_TYPE_INFO, record, sizeof record, std::vector<uint8_t>(8)), -7);
}

TEST(FrDecoding, HistogramElementsStopAtTheReplyAndTheRecord) {
    // Latency per stream: 14 wire bytes into 16 record bytes, the last word at 12.
    std::vector<uint8_t> wire(12 + 3 * 14, 0);
    WriteU32BE(wire.data(), 8, 3);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t at = 12 + 14 * i;
        WriteU32BE(wire.data(), at, static_cast<uint32_t>(100 + i));
        WriteU16BE(wire.data(), at + 4, static_cast<uint16_t>(i));
        WriteU32BE(wire.data(), at + 10, static_cast<uint32_t>(200 + i));
    }
    uint32_t record[12]{};
    EXPECT_EQ(Decode(FR_HIST_LATENCY_PER_STREAM_INFO, record, sizeof record, wire), 3);
    EXPECT_EQ(record[4], 101u);
    EXPECT_EQ(record[7], 201u);
    EXPECT_EQ(record[11], 202u);
    EXPECT_EQ(Decode(FR_HIST_LATENCY_PER_STREAM_INFO, record, 32, wire), 2);
    WriteU32BE(wire.data(), 8, 1000000);
    EXPECT_EQ(Decode(FR_HIST_LATENCY_PER_STREAM_INFO, record, sizeof record, wire), 3);
    EXPECT_EQ(Decode(FR_HIST_SEQUENCE_INFO, record, sizeof record, std::vector<uint8_t>(11)), -7);

    // A summary of the latency kind: 36 bytes make three 12-byte elements.
    std::vector<uint8_t> summary(36, 0);
    WriteU16BE(summary.data(), 24, 0x0BB8);
    uint32_t elements[9]{};
    EXPECT_EQ(
        Decode(FR_HIST_SUMMARY_INFO, elements, sizeof elements, summary, FR_AGGR_LATENCY_INFO), 3);
    EXPECT_EQ(qvtbx::RecordHalf(reinterpret_cast<uint8_t*>(elements), 24), 0x0BB8);
    EXPECT_EQ(Decode(FR_HIST_SUMMARY_INFO, elements, sizeof elements, summary, 0), 0);

    std::vector<uint8_t> pairs(20, 1);
    uint32_t words[4]{};
    EXPECT_EQ(Decode(FR_HIST_TYPE_INFO, words, sizeof words, pairs), 2);
}

TEST_F(WanCardTest, DiscoveryReadsTheVersionWordsAndSwitchesPppOn) {
    EXPECT_EQ(card->GetModelCode(), CM_Lambda_580);
    EXPECT_EQ(card->GetStatus(), 0);
    EXPECT_EQ(card->IsPppEnabled(), 1);
    uint16_t words[3]{};
    ASSERT_EQ(card->GetCardVersionWords(words), 3);
    EXPECT_EQ(words[2], chassis_sim::kWanVersionWords[2]);
    uint32_t wide[3]{};
    ASSERT_EQ(card->GetHWVersion(reinterpret_cast<uint8_t*>(wide)), 3);
    EXPECT_EQ(wide[1], chassis_sim::kWanVersionWords[1]);
    EXPECT_EQ(card->GetMaxAllowableLength(0), 8191);
    EXPECT_EQ(card->GetMinAcceptableGap(0), 9600);
}

TEST_F(WanCardTest, ConfiguredPvcAndStreamReadBack) {
    FRPvcTableEntry pvc{};
    pvc.ulCIR = 128000;
    pvc.uiDLCI = 42;
    ASSERT_GE(HTSetStructure(FR_PVC, 0, 0, 0, &pvc, sizeof pvc, 0, kSlot, 0), 0);
    uint8_t info[84]{};
    ASSERT_EQ(HTGetStructure(FR_PVC_INFO, 3, 0, 0, info, sizeof info, 0, kSlot, 0), 84);
    EXPECT_EQ(qvtbx::RecordHalf(info, 0), 42);
    EXPECT_EQ(qvtbx::RecordHalf(info, 2), 3);
    EXPECT_EQ(qvtbx::RecordWord(info, 4), 128000u);

    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 128;
    stream.DestinationIP[0] = 192;
    stream.TimeToLive = 64;
    ASSERT_GE(HTSetStructure(FR_DEFINE_IP_STREAM, 2, 0, 0, &stream, sizeof stream, 0, kSlot, 0), 0);
    StreamIP back{};
    ASSERT_GE(HTGetStructure(FR_IP_STREAM_INFO, 2, 0, 0, &back, sizeof back, 0, kSlot, 0), 0);
    EXPECT_EQ(back.uiFrameLength, 128);
    EXPECT_EQ(back.DestinationIP[0], 192);
    EXPECT_EQ(back.TimeToLive, 64);

    uint8_t links[280]{};
    ASSERT_EQ(HTGetStructure(FR_LINK_INFO, 0, 0, 0, links, sizeof links, 0, kSlot, 0), 280);
    EXPECT_EQ(qvtbx::RecordWord(links, 4 * 69), 1069u);
    std::vector<uint8_t> status(1152);
    ASSERT_EQ(HTGetStructure(FR_PVC_STATUS_INFO, 3, 0, 0, status.data(), 1152, 0, kSlot, 0), 1152);
}

TEST_F(WanCardTest, HistogramSelectIsFollowedByItsResetAndReadsBack) {
    ASSERT_GE(HTSetCommand(FR_HIST_SEQUENCE, 0, 0, 0, nullptr, 0, kSlot, 0), 0);
    EXPECT_EQ(CountRecordsStartingWith("3D10048"), 1u); // code 61, 72 bytes
    EXPECT_EQ(CountRecordsStartingWith("3E10004"), 1u); // code 62, the type code
    uint32_t pairs[2]{};
    ASSERT_GE(HTGetStructure(FR_HIST_TYPE_INFO, 0, 0, 0, pairs, sizeof pairs, 0, kSlot, 0), 0);
    EXPECT_EQ(pairs[0], 1u);

    uint32_t sequence[15]{};
    ASSERT_GE(
        HTGetStructure(FR_HIST_SEQUENCE_INFO, 0, 0, 0, sequence, sizeof sequence, 0, kSlot, 0), 0);
    EXPECT_EQ(sequence[0], 100u);
    EXPECT_EQ(sequence[14], 114u);

    // A select the transfer refuses keeps its own failure over the reset's result.
    EXPECT_EQ(HTSetCommand(FR_HIST_LATENCY_PRECISION, 0, 0, 0, nullptr, 0, kSlot, 0), -5);
}

TEST_F(WanCardTest, PppSessionConfiguredAndItsStatusRead) {
    PPPParamCfg config{};
    config.ulpppCount = 1;
    config.ulpppInstance = 12;
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config, 0, kSlot, 0), 0);
    uint32_t status[25]{};
    ASSERT_GE(HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, status, sizeof status, 0, kSlot, 0), 0);
    EXPECT_EQ(status[0], 12u);
    EXPECT_EQ(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, 100, 0, kSlot, 0), -38);
}

TEST_F(WanCardTest, AReadWhoseReplyTheDecoderRefusesFails) {
    // A link information reply cut to 10 bytes.
    emulator->SetReply("EUL 0 5 0",
                       "EUL 00 05 00 " +
                           chassis_sim::FormatStructureRecord(31, std::vector<uint8_t>(10, 1)) +
                           "\r\n\r\n>>");
    std::vector<uint8_t> links(280, 0xCC);
    EXPECT_EQ(HTGetStructure(FR_LINK_INFO, 0, 0, 0, links.data(), 280, 0, kSlot, 0), -7);
    EXPECT_EQ(links[0], 0xCC);
}

TEST_F(WanCardTest, PppPasswordsNeverReachTheCommandLog) {
    const std::string path = ::testing::TempDir() + "wan_ppp_" + std::to_string(getpid()) + ".log";
    ASSERT_GE(qvtbx::CurrentLink()->SetCommandLog(0x3, path.c_str()), 0);
    PPPParamCfg config{};
    config.ulpppInstance = 1;
    std::memcpy(config.ucpppOurID, "operator", 8);
    std::memcpy(config.ucpppOurPW, "hunter22hunter22", 16);
    std::memcpy(config.ucpppPeerPW, "letmein!letmein!", 16);
    std::vector<uint8_t> wire;
    ASSERT_EQ(card->EncodeStructure(wire, &config, sizeof config, PPP_CONFIG, 0, 0, 0, 0), 0);
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config, 0, kSlot, 0), 0);
    qvtbx::CurrentLink()->SetCommandLog(0, nullptr);
    const std::string logged = link_test::ReadWholeFile(path);
    std::remove(path.c_str());
    ASSERT_FALSE(logged.empty());

    std::vector<uint8_t> masked(wire);
    qvtbx::MaskPppSecrets(PPP_CONFIG, masked.data(), static_cast<int32_t>(masked.size()));
    // Each logged data line carries up to 90 bytes; the passwords sit in the first two.
    for (int32_t line = 0; line < 2; ++line) {
        char real[130] = {}, shown[130] = {};
        qvtbx::BinEncode(real, wire.data() + 90 * line, 90);
        qvtbx::BinEncode(shown, masked.data() + 90 * line, 90);
        EXPECT_EQ(logged.find(real), std::string::npos) << line;
        EXPECT_NE(logged.find(shown), std::string::npos) << line;
    }
}

} // namespace
