// The PPP structures that every card family carries: the table of iTypes, the big-endian wire
// bodies of the sets and requests, the reply decoders and their bounds, and the card's PPP
// switch.
#include "base/byte_order.h"
#include "cards/card_driver.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/ppp_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using qvtbx::FindPppIType;
using qvtbx::PppEncodeArgs;
using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;
using qvtbx::WriteU16BE;
using qvtbx::WriteU32BE;

namespace {

struct PppRowCase {
    int32_t iType;
    int32_t kind;
    int32_t record_size;
    bool encodes;
    bool decodes;
};

// One row per iType of the PPP family.
constexpr PppRowCase kPppRows[] = {
    {PPP_CONFIG, 0, 252, true, false},
    {PPP_SET_CTRL, 0, 36, true, false},
    {PPP_STATS_INFO, 1, 268, true, true},
    {PPP_STATUS_INFO, 1, 100, true, true},
    {PPP_PARAMS_COPY, 0, 12, true, false},
    {PPP_PARAMS_FILL, 0, 40, true, false},
    {PPP_PARAMS_MODIFY, 0, 2056, true, false},
    {PPP_CONFIG_INFO, 1, 252, true, true},
    {PPP_OE_STATS_INFO, 1, 16, true, true},
    {PPP_OE_SESSION_START, 0, 0, true, false},
    {PPP_OE_SESSION_STOP, 0, 0, true, false},
    {PPP_DEL_SESSION, 0, 8, true, false},
    {PPP_DEL_ALL, 0, 0, true, false},
    {PPP_STATUS_SEARCH_INFO, 1, 16412, true, true},
    {PPP_CONFIG_QUERY, -5, 0, false, false},
    {PPP_STATS_QUERY, -5, 0, false, false},
    {PPP_STATS_RESET, 0, 0, true, false},
    {PPP_STATUS_QUERY, -5, 0, false, false},
    {PPP_DELETE, 0, 12, true, false},
    {PPP_DELETE_ALL, 0, 0, true, false},
    {PPP_IPV6_CONFIG, -5, 288, true, false},
    {PPP_IPV6_CONFIG_INFO, -5, 288, false, false},
    {PPP_IPV6_STATUS_INFO, -5, 116, false, true},
    {PPP_SESSION_STATS_INFO, -5, 112, false, true},
    {PPP_ENHANCED_CONFIG, -5, 364, true, false},
    {PPP_ENHANCED_CONFIG_INFO, -5, 364, true, true},
};

TEST(PppTable, EveryITypeHasItsKindSizeAndCodecs) {
    EXPECT_EQ(qvtbx::PppITypeTable().size(), std::size(kPppRows));
    for (const PppRowCase& expected : kPppRows) {
        const qvtbx::PppITypeRow* row = FindPppIType(expected.iType);
        ASSERT_NE(row, nullptr) << std::hex << expected.iType;
        EXPECT_EQ(row->kind, expected.kind) << row->name;
        EXPECT_EQ(row->record_size, expected.record_size) << row->name;
        EXPECT_EQ(row->encode != nullptr, expected.encodes) << row->name;
        EXPECT_EQ(row->decode != nullptr, expected.decodes) << row->name;
    }
    EXPECT_EQ(FindPppIType(0x5200), nullptr);
    EXPECT_EQ(FindPppIType(0x5227), nullptr);
}

TEST(PppTable, ItemSizes) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 2},  {5, 2},   {6, 32},  {9, 32}, {10, 1}, {12, 1},  {13, 4},  {14, 4}, {15, 1},
        {16, 4}, {17, 6},  {18, 2},  {21, 2}, {22, 4}, {23, 1},  {25, 1},  {26, 2}, {28, 6},
        {29, 6}, {30, 16}, {31, 16}, {32, 1}, {33, 1}, {34, 16}, {35, 16}, {36, 0}, {-1, 0},
    };
    for (const auto& [item, size] : cases) {
        EXPECT_EQ(qvtbx::PppItemSize(item), size) << item;
    }
}

int32_t Encode(int32_t iType, const void* record, int32_t size, std::vector<uint8_t>& wire,
               int32_t iType2 = 0, int32_t iType3 = 0, int32_t iType4 = 0, int32_t model = 34) {
    wire.assign(qvtbx::kPppWireBufferSize, 0xEE);
    const PppEncodeArgs args{
        static_cast<const uint8_t*>(record), size, iType2, iType3, iType4, model};
    const int32_t length = FindPppIType(iType)->encode(args, wire.data());
    if (length >= 0) {
        wire.resize(static_cast<size_t>(length));
    }
    return length;
}

TEST(PppEncoding, ConfigurationCarriesInstanceAndCountButNoLineOrChannel) {
    PPPParamCfg config{};
    config.ulLineNo = 3;
    config.ulChannelNo = 5;
    config.ulpppCount = 10;
    config.ulpppInstance = 7;
    config.uipppMRU = 1500;
    config.ulpppMagicNumber = 0x01020304;
    std::memcpy(config.ucpppOurID, "user", 4);
    config.ucAcName[15] = 0x5A;
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_CONFIG, &config, sizeof config, wire), 252);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 7u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 10u);
    EXPECT_EQ(ReadU16BE(wire.data(), offsetof(PPPParamCfg, uipppMRU) - 8), 1500);
    EXPECT_EQ(ReadU32BE(wire.data(), offsetof(PPPParamCfg, ulpppMagicNumber) - 8), 0x01020304u);
    EXPECT_EQ(std::memcmp(wire.data() + offsetof(PPPParamCfg, ucpppOurID) - 8, "user", 4), 0);
    EXPECT_EQ(wire[243], 0x5A);
    for (size_t i = 244; i < 252; ++i) {
        EXPECT_EQ(wire[i], 0) << i;
    }
    EXPECT_EQ(Encode(PPP_CONFIG, &config, 251, wire), -38);
}

TEST(PppEncoding, ControlRecordFieldsAtTheirWireOffsets) {
    PPPControlCfg control{};
    control.ulpppCount = 2;
    control.ulpppInstance = 9;
    control.ucpppAction = PPP_START;
    control.ucpppSessionBurstSize = 4;
    control.ulpppEchoErrFreq = 0x11223344;
    control.uiIPCPStartDelay = 0x0506;
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_SET_CTRL, &control, sizeof control, wire), 36);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 9u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 2u);
    EXPECT_EQ(wire[8], PPP_START);
    EXPECT_EQ(wire[11], 4);
    EXPECT_EQ(ReadU32BE(wire.data(), 16), 0x11223344u);
    EXPECT_EQ(ReadU16BE(wire.data(), 26), 0x0506);
    EXPECT_EQ(ReadU32BE(wire.data(), 28), 0u);
    EXPECT_EQ(ReadU32BE(wire.data(), 32), 0u);
    EXPECT_EQ(Encode(PPP_SET_CTRL, &control, 0, wire), -38);
}

TEST(PppEncoding, RequestsAndSessionActions) {
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_STATS_INFO, nullptr, 0, wire, 0x10203, 4), 8);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 0x10203u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 4u);
    ASSERT_EQ(Encode(PPP_CONFIG_INFO, nullptr, 0, wire, 2, 3), 4);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 2);
    EXPECT_EQ(ReadU16BE(wire.data(), 2), 3);
    EXPECT_EQ(Encode(PPP_CONFIG_INFO, nullptr, 100, wire, 2, 3), 0);

    std::vector<uint8_t> start, stop;
    ASSERT_EQ(Encode(PPP_OE_SESSION_START, nullptr, 0, start, 6, 8), 8);
    ASSERT_EQ(Encode(PPP_OE_SESSION_STOP, nullptr, 0, stop, 6, 8), 8);
    EXPECT_EQ(start[4], 0);
    EXPECT_EQ(stop[4], 1);
    stop[4] = 0;
    EXPECT_EQ(start, stop);

    EXPECT_EQ(Encode(PPP_DEL_ALL, nullptr, 0, wire), 0);
    EXPECT_EQ(Encode(PPP_DELETE_ALL, nullptr, 4, wire), -38);
}

TEST(PppEncoding, DeletePacksLineAndChannelByCardModel) {
    PPPDelete remove{2, 5, 9};
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_DELETE, &remove, sizeof remove, wire, 0, 0, 7, 34), 8);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 0x205u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 9u);
    // Models 43 and 44 take the line from iType4 and only the channel's low 8 bits: with an
    // even iType4 the channel's bit 8 would show.
    remove.ulChannelNo = 0x1FF;
    for (int32_t model : {CM_Lambda_620A, CM_Lambda_610A}) {
        ASSERT_EQ(Encode(PPP_DELETE, &remove, sizeof remove, wire, 0, 0, 6, model), 8);
        EXPECT_EQ(ReadU32BE(wire.data(), 0), 0x6FFu) << model;
    }
    EXPECT_EQ(Encode(PPP_DELETE, &remove, 8, wire), -38);
}

TEST(PppEncoding, ParameterFillAndModifyFollowTheItemSize) {
    PPPParamsFill fill{};
    fill.uipppSrcStrNum = 1;
    fill.uipppParamItemID = PPP_LOCAL_IPADDR; // 4 bytes
    std::memcpy(fill.ucpppDelta, "\x0A\x00\x00\x01\xFF", 5);
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_PARAMS_FILL, &fill, sizeof fill, wire), 16);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), PPP_LOCAL_IPADDR);
    EXPECT_EQ(ReadU32BE(wire.data(), 12), 0x0A000001u);
    fill.uipppParamItemID = 21; // a 2-byte item has no fill form
    EXPECT_EQ(Encode(PPP_PARAMS_FILL, &fill, sizeof fill, wire), 0);
    fill.uipppParamItemID = PPP_LOCAL_AUTH_ID;
    EXPECT_EQ(Encode(PPP_PARAMS_FILL, &fill, sizeof fill, wire), 44);
    EXPECT_EQ(Encode(PPP_PARAMS_FILL, &fill, 39, wire), 0);

    auto modify = std::make_unique<PPPParamsModify>();
    modify->uipppParamItemID = 28; // 6-byte values
    modify->uipppParamCount = 341;
    std::memset(modify->ucpppData, 0x42, sizeof modify->ucpppData);
    ASSERT_EQ(Encode(PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, wire), 2058);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), 6);
    EXPECT_EQ(wire[2057], 0x42);
    modify->uipppParamCount = 342;
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, wire), 12);
    modify->uipppParamItemID = PPP_LOCAL_AUTH_ID; // 32-byte values: 64 of them fill the data
    modify->uipppParamCount = 64;
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, wire), 12 + 2048);
    modify->uipppParamCount = 65;
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, wire), 12);
    modify->uipppParamItemID = 36;
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, wire), 0);
}

TEST(PppEncoding, StatusSearchAndCopyRequests) {
    std::vector<uint8_t> record(16412, 0);
    qvtbx::SetRecordHalf(record.data(), 4, 0x1234);
    qvtbx::SetRecordHalf(record.data(), 6, 0x5678);
    for (int32_t i = 0; i < 4; ++i) {
        qvtbx::SetRecordWord(record.data(), 8 + 4 * i, 0xA0 + static_cast<uint32_t>(i));
    }
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_STATUS_SEARCH_INFO, record.data(), 16412, wire, 1, 2), 24);
    EXPECT_EQ(ReadU16BE(wire.data(), 0), 1);
    EXPECT_EQ(ReadU16BE(wire.data(), 2), 2);
    EXPECT_EQ(ReadU16BE(wire.data(), 4), 0x1234);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), 0x5678);
    EXPECT_EQ(ReadU32BE(wire.data(), 20), 0xA3u);
    EXPECT_EQ(Encode(PPP_STATUS_SEARCH_INFO, record.data(), 100, wire), 0);

    PPPParamsCopy copy{3, 4, 5, 0xFFFF, 0xFFFFFFFF};
    ASSERT_EQ(Encode(PPP_PARAMS_COPY, &copy, sizeof copy, wire), 12);
    EXPECT_EQ(ReadU16BE(wire.data(), 4), 5);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), 0);
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 0u);
    EXPECT_EQ(Encode(PPP_PARAMS_COPY, &copy, 8, wire), -38);
}

TEST(PppEncoding, EnhancedConfigTagWordRoundTrips) {
    PPPEnhancedConfig config{};
    config.ulpppInstance = 4;
    config.uipppWeWish = 0x0102;
    config.ucpppPeerIPv6Addr[15] = 0x99;
    config.ucEnableVLAN = 1;
    config.ucPRI = 5;
    config.ucCFI = 1;
    config.uiVID = 0x123;
    config.ulStreamIndex = 0xCAFE;
    std::memset(config.ucReserved4, 0x77, sizeof config.ucReserved4);
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_ENHANCED_CONFIG, &config, sizeof config, wire), 312);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 4u);
    EXPECT_EQ(ReadU16BE(wire.data(), 8), 0x0102);
    EXPECT_EQ(wire[287], 0x99);
    EXPECT_EQ(wire[288], 1);
    EXPECT_EQ(ReadU16BE(wire.data(), 290), 0xB123);
    EXPECT_EQ(ReadU32BE(wire.data(), 292), 0xCAFEu);
    EXPECT_EQ(wire[311], 0x77);

    // Two elements on the wire, room for one record: only the first is decoded.
    std::vector<uint8_t> reply(wire);
    reply.insert(reply.end(), wire.begin(), wire.end());
    PPPEnhancedConfig back{};
    std::memset(back.ucReserved4, 0x11, sizeof back.ucReserved4);
    const auto* row = FindPppIType(PPP_ENHANCED_CONFIG_INFO);
    ASSERT_EQ(row->decode(reinterpret_cast<uint8_t*>(&back), sizeof back, reply.data(),
                          static_cast<int32_t>(reply.size())),
              364);
    EXPECT_EQ(back.ulpppInstance, 4u);
    EXPECT_EQ(back.uipppWeWish, 0x0102);
    EXPECT_EQ(back.ucPRI, 5);
    EXPECT_EQ(back.ucCFI, 1);
    EXPECT_EQ(back.uiVID, 0x123);
    EXPECT_EQ(back.ulStreamIndex, 0xCAFEu);
    EXPECT_EQ(back.ucReserved4[0], 0x11); // left as it was

    PPPIPv6ParamCfg v6{};
    v6.ulpppCount = 3;
    v6.ucpppOurIPv6Addr[0] = 0xFE;
    ASSERT_EQ(Encode(PPP_IPV6_CONFIG, &v6, sizeof v6, wire), 288);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 3u);
    EXPECT_EQ(wire[256], 0xFE);
}

int32_t Decode(int32_t iType, void* record, int32_t record_size, const std::vector<uint8_t>& wire) {
    return FindPppIType(iType)->decode(static_cast<uint8_t*>(record), record_size, wire.data(),
                                       static_cast<int32_t>(wire.size()));
}

TEST(PppDecoding, StatisticsAndStatusLeaveLineAndChannelAlone) {
    std::vector<uint8_t> wire(536, 0);
    WriteU32BE(wire.data(), 0, 0x51);
    WriteU32BE(wire.data(), 4, 0x52);
    WriteU32BE(wire.data(), 256, 0x53);
    std::vector<uint32_t> stats(67, 0xDDDDDDDD);
    EXPECT_EQ(Decode(PPP_STATS_INFO, stats.data(), 268, wire), 268);
    EXPECT_EQ(stats[0], 0x51u);
    EXPECT_EQ(stats[1], 0xDDDDDDDDu);
    EXPECT_EQ(stats[2], 0xDDDDDDDDu);
    EXPECT_EQ(stats[3], 0x52u);
    EXPECT_EQ(stats[66], 0x53u);
    wire.resize(260);
    EXPECT_EQ(Decode(PPP_STATS_INFO, stats.data(), 268, wire), -5);
    wire.resize(268);
    EXPECT_EQ(Decode(PPP_STATS_INFO, stats.data(), 200, wire), -38);

    // Three status elements into room for two.
    wire.assign(300, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        WriteU32BE(wire.data(), static_cast<int32_t>(100 * i), 10 + i);
        WriteU32BE(wire.data(), static_cast<int32_t>(100 * i + 88), 20 + i);
    }
    std::vector<uint32_t> status(75, 0xDDDDDDDD);
    EXPECT_EQ(Decode(PPP_STATUS_INFO, status.data(), 200, wire), 200);
    EXPECT_EQ(status[0], 10u);
    EXPECT_EQ(status[1], 0xDDDDDDDDu);
    EXPECT_EQ(status[24], 20u);
    EXPECT_EQ(status[25], 11u);
    EXPECT_EQ(status[50], 0xDDDDDDDDu); // the third element found no room
    wire.resize(150);
    EXPECT_EQ(Decode(PPP_STATUS_INFO, status.data(), 300, wire), -5);
}

TEST(PppDecoding, ConfigurationRepliesRoundTrip) {
    PPPParamCfg config{};
    config.ulpppCount = 1;
    config.ulpppInstance = 2;
    config.uipppMaxFailure = 5;
    config.ucpppPeerIPAddr[3] = 9;
    config.uiAcNameLen = 3;
    std::vector<uint8_t> body;
    ASSERT_EQ(Encode(PPP_CONFIG, &config, sizeof config, body), 252);
    std::vector<uint8_t> reply(4, 0xFF);
    reply.insert(reply.end(), body.begin(), body.end());
    reply.insert(reply.end(), body.begin(), body.end());
    PPPParamCfg back[2]{};
    back[1].ulLineNo = 6;
    EXPECT_EQ(Decode(PPP_CONFIG_INFO, back, sizeof back, reply), 2);
    back[1].ulLineNo = 0;
    EXPECT_EQ(std::memcmp(&back[0], &config, sizeof config), 0);
    EXPECT_EQ(std::memcmp(&back[1], &config, sizeof config), 0);
    reply.pop_back();
    EXPECT_EQ(Decode(PPP_CONFIG_INFO, back, sizeof back, reply), -5);
    EXPECT_EQ(Decode(PPP_CONFIG_INFO, back, sizeof back, std::vector<uint8_t>(3)), -5);

    std::vector<uint8_t> oe(4 + 32, 0);
    WriteU32BE(oe.data(), 4 + 16 + 12, 77);
    uint32_t counters[8]{};
    EXPECT_EQ(Decode(PPP_OE_STATS_INFO, counters, sizeof counters, oe), 2);
    EXPECT_EQ(counters[7], 77u);
    EXPECT_EQ(Decode(PPP_OE_STATS_INFO, counters, 16, oe), 1);
}

TEST(PppDecoding, StatusSearchElementsBySize) {
    struct Case {
        uint16_t size;
        std::vector<uint8_t> element;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {
        {1, {0x7F}, 0, 0x7F},
        {2, {0x12, 0x34}, 0, 0x1234},
        {4, {1, 2, 3, 4}, 0, 0x01020304},
        {6, {1, 2, 3, 4, 5, 6}, 0x01020304, 0x0506},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}, 0x01020304, 0x05060708},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> wire(8, 0);
        WriteU16BE(wire.data(), 0, 0xAB);
        WriteU16BE(wire.data(), 2, 2);
        WriteU16BE(wire.data(), 4, 0xCD);
        WriteU16BE(wire.data(), 6, c.size);
        wire.insert(wire.end(), c.element.begin(), c.element.end());
        wire.insert(wire.end(), c.element.begin(), c.element.end());
        std::vector<uint8_t> record(16412, 0);
        ASSERT_EQ(Decode(PPP_STATUS_SEARCH_INFO, record.data(), 16412, wire), 0) << c.size;
        EXPECT_EQ(qvtbx::RecordHalf(record.data(), 2), 2);
        EXPECT_EQ(qvtbx::RecordHalf(record.data(), 24), c.size);
        EXPECT_EQ(qvtbx::RecordWord(record.data(), 36), c.first) << c.size;
        EXPECT_EQ(qvtbx::RecordWord(record.data(), 40), c.second) << c.size;
        wire.pop_back();
        EXPECT_EQ(Decode(PPP_STATUS_SEARCH_INFO, record.data(), 16412, wire), -7) << c.size;
    }
    std::vector<uint8_t> odd(8 + 3, 0);
    WriteU16BE(odd.data(), 2, 1);
    WriteU16BE(odd.data(), 6, 3);
    std::vector<uint8_t> record(16412, 0);
    EXPECT_EQ(Decode(PPP_STATUS_SEARCH_INFO, record.data(), 16412, odd), -7);
    EXPECT_EQ(Decode(PPP_STATUS_SEARCH_INFO, record.data(), 16412, std::vector<uint8_t>(7)), 0);

    // More elements than the caller's record holds: the rest is not written.
    std::vector<uint8_t> many(8 + 4 * 10, 0x01);
    WriteU16BE(many.data(), 2, 10);
    WriteU16BE(many.data(), 6, 4);
    std::vector<uint8_t> small(28 + 16 + 8, 0);
    EXPECT_EQ(Decode(PPP_STATUS_SEARCH_INFO, small.data(), 28 + 16, many), 0);
    EXPECT_EQ(qvtbx::RecordWord(small.data(), 40), 0x01010101u);
    EXPECT_EQ(qvtbx::RecordWord(small.data(), 48), 0u);
}

TEST(PppDecoding, SessionAndIpv6Statistics) {
    std::vector<uint8_t> wire(112, 0);
    WriteU32BE(wire.data(), 108, 28);
    uint32_t session[28]{};
    EXPECT_EQ(Decode(PPP_SESSION_STATS_INFO, session, sizeof session, wire), 112);
    EXPECT_EQ(session[27], 28u);
    wire.resize(100);
    EXPECT_EQ(Decode(PPP_SESSION_STATS_INFO, session, sizeof session, wire), -5);

    std::vector<uint8_t> v6(232, 0);
    WriteU32BE(v6.data(), 116 + 112, 5);
    uint32_t status[58]{};
    EXPECT_EQ(Decode(PPP_IPV6_STATUS_INFO, status, sizeof status, v6), 232);
    EXPECT_EQ(status[57], 5u);
    v6.resize(117);
    EXPECT_EQ(Decode(PPP_IPV6_STATUS_INFO, status, sizeof status, v6), -5);
}

// The information records of the catalogue: a record's values sent as the card's reply come
// back whole through the decoder.
TEST(PppDecoding, InformationRecordsRoundTripThroughTheirReplies) {
    const std::pair<int32_t, size_t> sizes[] = {
        {PPP_STATS_INFO, sizeof(PPPStatsInfo)},
        {PPP_STATUS_INFO, sizeof(PPPStatusInfo)},
        {PPP_OE_STATS_INFO, sizeof(PPPoEStatsInfo)},
        {PPP_STATUS_SEARCH_INFO, sizeof(PPPStatusSearchInfo)},
        {PPP_IPV6_STATUS_INFO, sizeof(PPPIPv6StatusInfo)},
        {PPP_SESSION_STATS_INFO, sizeof(PPPSessionStatsInfo)},
    };
    for (const auto& [iType, size] : sizes) {
        EXPECT_EQ(static_cast<size_t>(FindPppIType(iType)->record_size), size) << iType;
    }

    // Statistics: the reply carries the session and the counters, not line and channel.
    PPPStatsInfo stats{};
    stats.ulpppInstance = 0x0305;
    stats.ulLineNo = 3;
    stats.ulChannelNo = 5;
    std::vector<uint8_t> wire(268, 0);
    WriteU32BE(wire.data(), 0, stats.ulpppInstance);
    for (uint32_t k = 0; k < 64; ++k) {
        stats.ulpppCounters[k] = 1000 + k;
        WriteU32BE(wire.data(), static_cast<int32_t>(4 + 4 * k), 1000 + k);
    }
    PPPStatsInfo stats_back{};
    stats_back.ulLineNo = 3;
    stats_back.ulChannelNo = 5;
    EXPECT_EQ(Decode(PPP_STATS_INFO, &stats_back, sizeof stats_back, wire), 268);
    EXPECT_EQ(std::memcmp(&stats, &stats_back, sizeof stats), 0);

    PPPStatusInfo status{};
    status.ulpppInstance = 9;
    wire.assign(100, 0);
    WriteU32BE(wire.data(), 0, 9);
    for (uint32_t k = 0; k < 22; ++k) {
        status.ulpppStatus[k] = 0xA000 + k;
        WriteU32BE(wire.data(), static_cast<int32_t>(4 + 4 * k), 0xA000 + k);
    }
    PPPStatusInfo status_back{};
    EXPECT_EQ(Decode(PPP_STATUS_INFO, &status_back, sizeof status_back, wire), 100);
    EXPECT_EQ(std::memcmp(&status, &status_back, sizeof status), 0);

    PPPoEStatsInfo oe{{1, 2, 3, 0xFFFFFFFF}};
    wire.assign(4 + 16, 0);
    for (int32_t k = 0; k < 4; ++k) {
        WriteU32BE(wire.data(), 4 + 4 * k, oe.ulpppoeCounters[k]);
    }
    PPPoEStatsInfo oe_back{};
    EXPECT_EQ(Decode(PPP_OE_STATS_INFO, &oe_back, sizeof oe_back, wire), 1);
    EXPECT_EQ(std::memcmp(&oe, &oe_back, sizeof oe), 0);

    PPPIPv6StatusInfo v6{};
    PPPSessionStatsInfo session{};
    std::vector<uint8_t> v6_wire(116, 0), session_wire(112, 0);
    for (uint32_t k = 0; k < 29; ++k) {
        v6.ulpppStatus[k] = 0x600 + k;
        WriteU32BE(v6_wire.data(), static_cast<int32_t>(4 * k), 0x600 + k);
        if (k < 28) {
            session.ulpppCounters[k] = 0x700 + k;
            WriteU32BE(session_wire.data(), static_cast<int32_t>(4 * k), 0x700 + k);
        }
    }
    PPPIPv6StatusInfo v6_back{};
    PPPSessionStatsInfo session_back{};
    EXPECT_EQ(Decode(PPP_IPV6_STATUS_INFO, &v6_back, sizeof v6_back, v6_wire), 116);
    EXPECT_EQ(Decode(PPP_SESSION_STATS_INFO, &session_back, sizeof session_back, session_wire),
              112);
    EXPECT_EQ(std::memcmp(&v6, &v6_back, sizeof v6), 0);
    EXPECT_EQ(std::memcmp(&session, &session_back, sizeof session), 0);

    // A status search: the request carries the record's item and criteria, the reply its
    // start, count, item and value size and the values.
    auto search = std::make_unique<PPPStatusSearchInfo>();
    search->uiParamItemID = 13;
    search->uiSearchMode = 2;
    search->ulCriteria[0] = 0x0A000001;
    search->ulCriteria[3] = 0x0A0000FF;
    std::vector<uint8_t> request;
    ASSERT_EQ(Encode(PPP_STATUS_SEARCH_INFO, search.get(), sizeof *search, request, 4, 2), 24);
    EXPECT_EQ(ReadU16BE(request.data(), 4), 13);
    EXPECT_EQ(ReadU16BE(request.data(), 6), 2);
    EXPECT_EQ(ReadU32BE(request.data(), 8), 0x0A000001u);
    EXPECT_EQ(ReadU32BE(request.data(), 20), 0x0A0000FFu);
    std::vector<uint8_t> reply(8 + 2 * 4, 0);
    WriteU16BE(reply.data(), 0, 4);
    WriteU16BE(reply.data(), 2, 2);
    WriteU16BE(reply.data(), 4, 13);
    WriteU16BE(reply.data(), 6, 4);
    WriteU32BE(reply.data(), 8, 0x0A000005);
    WriteU32BE(reply.data(), 12, 0x0A000007);
    EXPECT_EQ(Decode(PPP_STATUS_SEARCH_INFO, search.get(), sizeof *search, reply), 0);
    EXPECT_EQ(search->uiStartIndex, 4);
    EXPECT_EQ(search->uiCount, 2);
    EXPECT_EQ(search->uiElementSize, 4);
    EXPECT_EQ(search->uiSearchMode, 2); // the request's criteria stay
    EXPECT_EQ(search->ulCriteria[3], 0x0A0000FFu);
    EXPECT_EQ(search->ulValues[1], 0x0A000005u);
    EXPECT_EQ(search->ulValues[3], 0x0A000007u);
}

TEST(PppSecrets, PasswordsAreMaskedInALoggedCopy) {
    PPPParamCfg config{};
    std::memcpy(config.ucpppOurID, "alice", 5);
    std::memcpy(config.ucpppOurPW, "secret1", 7);
    std::memcpy(config.ucpppPeerPW, "secret2", 7);
    std::vector<uint8_t> wire;
    ASSERT_EQ(Encode(PPP_CONFIG, &config, sizeof config, wire), 252);
    qvtbx::MaskPppSecrets(PPP_CONFIG, wire.data(), static_cast<int32_t>(wire.size()));
    const std::string text(wire.begin(), wire.end());
    EXPECT_NE(text.find("alice"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);

    PPPParamsFill fill{};
    fill.uipppParamItemID = PPP_PEER_AUTH_PW;
    std::memcpy(fill.ucpppDelta, "hidden", 6);
    ASSERT_EQ(Encode(PPP_PARAMS_FILL, &fill, sizeof fill, wire), 44);
    qvtbx::MaskPppSecrets(PPP_PARAMS_FILL, wire.data(), static_cast<int32_t>(wire.size()));
    EXPECT_EQ(std::string(wire.begin(), wire.end()).find("hidden"), std::string::npos);
    EXPECT_EQ(ReadU16BE(wire.data(), 6), PPP_PEER_AUTH_PW);
}

class PppSlotsTest : public link_test::EmulatorTest {};

TEST_F(PppSlotsTest, SlotsAnswerOnlyWhileThePppFlagIsOn) {
    ASSERT_EQ(Link(), 1);
    qvtbx::CardDriver driver(1, 0, qvtbx::CurrentLink(), CM_Lambda_620A);
    PPPDelete remove{2, 0x1FF, 1};
    uint8_t wire[qvtbx::kPppWireBufferSize]{};
    uint32_t record[67]{};
    const uint8_t reply[268]{};
    EXPECT_EQ(driver.GetPppStructureSize(PPP_CONFIG), 0);
    EXPECT_EQ(driver.GetPppStructureKind(PPP_STATS_INFO), 0);
    EXPECT_EQ(driver.EncodePppStructure(wire, &remove, sizeof remove, PPP_DELETE, 0, 0, 3), 0);
    EXPECT_EQ(driver.DecodePppStructure(268, record, reply, 268, PPP_STATS_INFO), 0);

    driver.SetPppEnabled(1);
    EXPECT_EQ(driver.GetPppStructureSize(PPP_CONFIG), 252);
    EXPECT_EQ(driver.GetPppStructureSize(0x1234), 0);
    EXPECT_EQ(driver.GetPppStructureKind(PPP_STATS_INFO), 1);
    EXPECT_EQ(driver.GetPppStructureKind(0x1234), -5);
    ASSERT_EQ(driver.EncodePppStructure(wire, &remove, sizeof remove, PPP_DELETE, 0, 0, 3), 8);
    EXPECT_EQ(ReadU32BE(wire, 0), 0x3FFu); // the line card takes its line from iType4
    EXPECT_EQ(driver.EncodePppStructure(wire, nullptr, sizeof remove, PPP_DELETE, 0, 0, 3), 0);
    EXPECT_EQ(driver.EncodePppStructure(wire, nullptr, 0, PPP_STATS_RESET, 1, 2, 0), 8);
    EXPECT_EQ(driver.EncodePppStructure(wire, nullptr, 0, PPP_IPV6_CONFIG_INFO, 1, 2, 0), 0);
    EXPECT_EQ(driver.DecodePppStructure(268, record, reply, 268, PPP_STATS_INFO), 268);
    EXPECT_EQ(driver.DecodePppStructure(268, nullptr, reply, 268, PPP_STATS_INFO), 0);
    EXPECT_EQ(driver.DecodePppStructure(268, record, reply, 268, PPP_CONFIG), 0);
}

} // namespace
