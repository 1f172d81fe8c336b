// The fibre-channel card drivers against the emulator's fibre-channel cards: the route table,
// the port set-up and its read-back, the name table in blocks, the service-request frames byte
// for byte, the fabric emulation tables, the reply and record length checks, the stream
// conversion for older firmware, and the HT commands that differ on these cards.
#include "base/byte_order.h"
#include "cards/fibre/fibre_channel_card_driver.h"
#include "cards/fibre/fibre_channel_records.h"
#include "cards/fibre/fibre_channel_routes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

// Slot 2: an Xi-970A on firmware 11000000; slot 4: an Xi-980A on 10999999 with the top bit of
// its version word set.
constexpr char kFibreChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 600D 2 00000000 00000000 00A7D8C0 Xi-970A
tbx50-card 4 600E 2 00000000 00000000 80A7D8BF Xi-980A
)";

constexpr int32_t kNew970 = 2, kOld980 = 4;

class FibreChannelTest : public tbx50_test::CardMessageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kFibreChassis));
        xi970 = CardAt<Xi970ACard>(kNew970);
        xi980 = CardAt<Xi980ACard>(kOld980);
        ASSERT_NE(xi970, nullptr);
        ASSERT_NE(xi980, nullptr);
        Received();
    }
    chassis_sim::FibreCardSim& Cards() { return emulator->Tbx50().FibreCards(); }
    static chassis_sim::PortAddress Port(int32_t slot, int32_t port = 0) { return {0, slot, port}; }

    Xi970ACard* xi970 = nullptr;
    Xi980ACard* xi980 = nullptr;
};

// --- Route table ---------------------------------------------------------------------------

struct RouteCase {
    int32_t iType;
    uint16_t code;
    int32_t size;
};
constexpr RouteCase kRouteCases[] = {
    {FC_PORT_CONFIG, 0x7101, 44},
    {FC_PORT_CONFIG_INFO, 0x7102, 64},
    {0x3503, 0x7103, 1028},
    {FC_WWN, 0x7103, 20},
    {0x3504, 0x7104, 1028},
    {FC_WWN_INFO, 0x7104, 20},
    {FC_COUNTER_INFO, 0x7105, 508},
    {0x3506, 0x7106, 0},
    {FC_STATUS_INFO, 0x7108, 44},
    {FC_LINKUP, 0x7109, 2},
    {FC_WWN_LOGIN, 0x710A, 2},
    {FC_PUBLIC_DISCOVERY, 0x710B, 2},
    {FC_PRIVATE_DISCOVERY, 0x710C, 2},
    {FC_COMMIT, 0x710D, 0},
    {0x350E, 0x710E, 80},
    {0x350F, 0x710F, 80},
    {FC_WWN_COUNT_INFO, 0x7110, 4},
    {FC_DEFINE_HEADER, 0x7111, 76},
    {0x3512, 0x7112, 32},
    {FC_DEFINE_HEADER_INFO, 0x7113, 76},
    {FC_DEFINE_STREAM, 0x1021, 164},
    {FC_DEFINE_STREAM_128, 0x1021, 228},
    {FC_MOD_STREAM, 0x1022, 164},
    {FC_DEFINE_MULTI_STREAM, 0x1023, 164},
    {FC_SET_TX_MODE, 0x7122, 8},
    {FC_SEND_CUSTOM, 0x7123, 300},
    {FC_RECV_CUSTOM, 0x7124, 300},
    {FC_GET_TX_MODE, 0x7125, 8},
    {FC_LINK_DOWN, 0x712A, 44},
    {FC_HBA_CONFIG, 0x712C, 56},
    {FC_HBA_MODE_START, 0x712D, 0},
    {FC_HBA_MODE_STOP, 0x712E, 0},
    {FC_FSPF_CONFIG, 0xC901, 92},
    {FC_FSPF_CONFIG_INFO, 0xC902, 92},
    {FC_MULTI_SWITCH_CONFIG, 0xC903, 1876},
    {FC_MULTI_SWITCH_CONFIG_INFO, 0xC904, 1876},
    {FC_FABRIC_LINK_CONFIG, 0xC905, 1868},
    {FC_FABRIC_LINK_CONFIG_INFO, 0xC906, 1868},
    {FC_SWITCH_MULTI_LINK_CONFIG, 0xC907, 1872},
    {FC_SWITCH_MULTI_LINK_CONFIG_INFO, 0xC908, 1872},
    {FC_FSPF_STATS_CONFIG, 0xC909, 68},
    {FC_FSPF_STATS_CONFIG_INFO, 0xC90A, 68},
    {FC_FSPF_START, 0xC940, 0},
    {FC_FSPF_SHUTDOWN, 0xC941, 0},
    {FC_FSPF_STATS_INFO, 0xC980, 264},
    {FC_FSPF_REAL_TIME_STATS_INFO, 0xC981, 2048},
    {BK_TRIGGER_CONFIG, 0x0260, 188},
};

TEST_F(FibreChannelTest, EveryRoutedITypeHasItsMessageAndRecordSize) {
    for (const RouteCase& row : kRouteCases) {
        SCOPED_TRACE(row.iType);
        uint16_t code = 0;
        ASSERT_EQ(xi970->MapITypeToMessage(row.iType, 0, 0, 0, &code), 0);
        EXPECT_EQ(code, row.code);
        if (row.size > 0) {
            EXPECT_EQ(xi970->GetStructureSize(row.iType, 0, 0, 0), row.size);
        }
    }
}

TEST_F(FibreChannelTest, ProcessorITypesAreTakenOnlyInTheirClass) {
    struct ClassCase {
        int32_t iType;
        int32_t kind;
    };
    constexpr ClassCase kClasses[] = {
        {L3_READ_COUNTERS, 3},
        {POS_STRUC_TRIGGER, 3},
        {BK_CAPTURE_START, 3},
        {FC_DEFINE_STREAM, 4},
        {BK_PORT_TRANSMIT, 4},
        {BK_HIST_RAW_SIGNATURE, 4},
        {0x3029, 4},
        {FC_PORT_CONFIG, 6},
        {FC_FSPF_START, 6},
        {BK_TRIGGER_CONFIG, 6},
        {BK_DEFINE_IP_STREAM, 0},
        {PPP_CONFIG, 0},
    };
    for (const ClassCase& row : kClasses) {
        EXPECT_EQ(xi970->ClassifyIType(row.iType, 0, 0, 0), row.kind) << row.iType;
    }
    // A processor iType the card does not take is refused before anything is sent.
    uint16_t code = 0;
    EXPECT_EQ(xi970->MapITypeToMessage(BK_DEFINE_IP_STREAM, 0, 0, 0, &code), -1001);
    uint8_t stream[108] = {};
    EXPECT_EQ(xi970->SetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, stream, sizeof stream, 0), -1001);
    EXPECT_TRUE(Received().empty());
}

TEST_F(FibreChannelTest, DefaultsAndVersionWordComeFromTheCard) {
    EXPECT_EQ(xi970->GetDefaultInterFrameGap(), 6);
    EXPECT_EQ(xi970->GetDefaultMinRandomLength(), 52);
    EXPECT_EQ(xi970->GetDefaultMaxRandomLength(), 2144);
    EXPECT_EQ(xi970->GetDefaultMinRandomGap(), 6);
    EXPECT_EQ(xi970->GetDefaultMaxRandomGap(), 0x4000000);
    EXPECT_EQ(xi970->FirmwareVersion(), 11000000u);
    EXPECT_EQ(xi980->FirmwareVersion(), 10999999u);
    uint32_t word = 0;
    EXPECT_EQ(xi980->GetHWVersion(reinterpret_cast<uint8_t*>(&word)), 1);
    EXPECT_EQ(word, 0x80A7D8BFu);
}

// --- Port set-up ---------------------------------------------------------------------------

FCPortConfig PortConfig(uint8_t speed) {
    FCPortConfig r{};
    r.ucTopology = 1;
    r.ucSpeed = speed;
    r.ulRRDYGap = 0x1234;
    r.uiBBCreditConfigRx = 16;
    r.ucStatsMode = 1;
    r.ucReserved[14] = 0x5A;
    return r;
}

TEST_F(FibreChannelTest, PortConfigGoesOutAndReadsBack) {
    FCPortConfig config = PortConfig(0x80);
    ASSERT_EQ(xi980->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 1), 0);
    const Bytes body = Cards().Kept(Port(kOld980, 1), 0x7101);
    ASSERT_EQ(body.size(), 57u);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[1], 1); // 2 Gb/s
    EXPECT_EQ(ReadU16BE(body.data(), 6), 16);
    EXPECT_EQ(ReadU32BE(body.data(), 8), 0x1234u);
    EXPECT_EQ(body[41], 1);
    EXPECT_EQ(body[56], 0x5A);

    FCPortConfigInfo info{};
    ASSERT_EQ(xi980->GetStructure(FC_PORT_CONFIG_INFO, 0, 0, 0, &info, sizeof info, 1), 57);
    EXPECT_EQ(info.ucTopology, 1);
    EXPECT_EQ(info.ucSpeed, 0x80);
    EXPECT_EQ(info.ulRRDYGap, 0x1234u);
    EXPECT_EQ(info.uiBBCreditConfigRx, 16);
    EXPECT_EQ(info.ucStatsMode, 1);
    EXPECT_EQ(info.ucReserved[14], 0x5A);

    // Any other speed goes as 1 Gb/s and reads back as 0x40.
    config = PortConfig(0x40);
    ASSERT_EQ(xi980->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 1), 0);
    ASSERT_EQ(xi980->GetStructure(FC_PORT_CONFIG_INFO, 0, 0, 0, &info, sizeof info, 1), 57);
    EXPECT_EQ(info.ucSpeed, 0x40);
}

TEST_F(FibreChannelTest, PortConfigGapFieldsKeepTheirOwnPlaces) {
    FCPortConfig config = PortConfig(0x80);
    config.ulRRDYGap = 0; // random gaps between the minimum and the maximum instead
    config.ulRRDYGapRandomEnable = 1;
    config.ulRRDYGapSeed = 0x0222222;
    config.ulRRDYGapMin = 0x0333333;
    config.ulRRDYGapMax = 0x0444444;
    ASSERT_EQ(xi980->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 1), 0);
    const Bytes body = Cards().Kept(Port(kOld980, 1), 0x7101);
    ASSERT_EQ(body.size(), 57u);
    const uint32_t words[] = {0, 1, 0x0222222, 0x0333333, 0x0444444, 0, 0, 0};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ReadU32BE(body.data(), 8 + 4 * i), words[i]) << "byte " << 8 + 4 * i;
    }
    FCPortConfigInfo info{};
    ASSERT_EQ(xi980->GetStructure(FC_PORT_CONFIG_INFO, 0, 0, 0, &info, sizeof info, 1), 57);
    EXPECT_EQ(info.ulRRDYGapRandomEnable, 1u);
    EXPECT_EQ(info.ulRRDYGapSeed, 0x0222222u);
    EXPECT_EQ(info.ulRRDYGapMin, 0x0333333u);
    EXPECT_EQ(info.ulRRDYGapMax, 0x0444444u);
}

TEST_F(FibreChannelTest, PortConfigChecksRefuseBeforeSending) {
    FCPortConfig config = PortConfig(0x80);
    EXPECT_EQ(xi970->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 0), -5);
    config = PortConfig(0x40);
    config.ucDisableTimer = 1;
    EXPECT_EQ(xi970->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 0), -5);
    EXPECT_EQ(xi980->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 0), -5);
    config = PortConfig(0x40);
    config.ulRRDYGapRandomEnable = 1; // random gaps want no fixed gap
    EXPECT_EQ(xi970->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 0), -5);
    // The set-up's length and presence are checked too.
    config = PortConfig(0x40);
    EXPECT_EQ(xi970->SetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config - 1, 0), -38);
    EXPECT_EQ(xi970->SetStructure(FC_PORT_CONFIG, 0, 0, 0, nullptr, sizeof config, 0), -5);
    // Commands that take no record refuse one.
    uint8_t two[2] = {};
    EXPECT_EQ(xi970->SetStructure(FC_LINKUP, 0, 0, 0, two, sizeof two, 0), -5);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(xi970->SetStructure(FC_LINKUP, 0, 0, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(Codes(), std::vector<uint16_t>{0x7109});
}

TEST_F(FibreChannelTest, TransmitModeHostAdapterAndHeadersTravelInTheirLayouts) {
    FCHBAConfig hba{};
    hba.ulPollRetryCount = 3;
    hba.ulPollRetryTimer = 1000;
    ASSERT_EQ(xi970->SetStructure(FC_HBA_CONFIG, 0, 0, 0, &hba, sizeof hba, 0), 0);
    const Bytes hba_body = Cards().Kept(Port(kNew970), 0x712C);
    ASSERT_EQ(hba_body.size(), 56u);
    EXPECT_EQ(ReadU32BE(hba_body.data(), 16), 1000u);
    EXPECT_EQ(ReadU32BE(hba_body.data(), 20), 3u);

    FCTransmitMode mode{2, 1, 1, {9, 8, 7, 6, 5}};
    ASSERT_EQ(xi970->SetStructure(FC_SET_TX_MODE, 0, 0, 0, &mode, sizeof mode, 0), 0);
    FCTransmitMode back{};
    ASSERT_EQ(xi970->GetStructure(FC_GET_TX_MODE, 0, 0, 0, &back, sizeof back, 0), 8);
    EXPECT_EQ(std::memcmp(&back, &mode, sizeof mode), 0);

    // Two headers and a partial third: two runs go out, and both read back.
    FCConfig headers[2] = {};
    headers[0].ucCOS = 2;
    headers[0].ucR_CTL = 0x22;
    headers[0].u64SourceWWN = {0x10000000, 0xC9000001};
    headers[1].ulF_CTL = 0x290000;
    headers[1].uiOX_ID = 0xBEEF;
    Bytes buffer(2 * sizeof(FCConfig) + 74);
    std::memcpy(buffer.data(), headers, sizeof headers);
    ASSERT_EQ(xi970->SetStructure(FC_DEFINE_HEADER, 0, 0, 0, buffer.data(),
                                  static_cast<int32_t>(buffer.size()), 0),
              0);
    const Bytes runs = Cards().Kept(Port(kNew970), 0x7111);
    ASSERT_EQ(runs.size(), 136u);
    EXPECT_EQ(runs[1], 2);
    EXPECT_EQ(runs[5], 0x22);
    EXPECT_EQ(ReadU32BE(runs.data(), 12), 0x10000000u);
    EXPECT_EQ(ReadU32BE(runs.data(), 68 + 28), 0x290000u);
    // A partial second record is left out; a header the card cannot carry is refused.
    ASSERT_EQ(xi970->SetStructure(FC_DEFINE_HEADER, 0, 0, 0, buffer.data(), 150, 0), 0);
    EXPECT_EQ(Cards().Kept(Port(kNew970), 0x7111).size(), 68u);
    FCConfig bad = headers[0];
    bad.ucCOS = 1;
    EXPECT_EQ(xi970->SetStructure(FC_DEFINE_HEADER, 0, 0, 0, &bad, sizeof bad, 0), -5);
    bad = headers[0];
    bad.ulF_CTL = 0x1000000;
    EXPECT_EQ(xi970->SetStructure(FC_DEFINE_HEADER, 0, 0, 0, &bad, sizeof bad, 0), -5);
    ASSERT_EQ(xi970->SetStructure(FC_DEFINE_HEADER, 0, 0, 0, headers, sizeof headers, 0), 0);
    FCConfig read[2] = {};
    ASSERT_EQ(xi970->GetStructure(FC_DEFINE_HEADER_INFO, 0, 0, 0, read, sizeof read, 0), 204);
    EXPECT_EQ(std::memcmp(read, headers, sizeof headers), 0);
}

// --- Names ---------------------------------------------------------------------------------

std::vector<FCWWN> Names(int32_t count) {
    std::vector<FCWWN> names(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        FCWWN& name = names[static_cast<size_t>(i)];
        name.u64WWN = {0x20000000, static_cast<uint32_t>(i + 1)};
        name.ucSupportedCOS = i == 60 ? 2 : 1;
        name.ucPublic = 1;
        name.ucRemote = i % 2 == 0 ? 1 : 0;
    }
    return names;
}

TEST_F(FibreChannelTest, NameTableGoesOutInBlocksOfFifty) {
    auto names = Names(120);
    ASSERT_EQ(xi970->SetStructure(FC_WWN, 0, 0, 0, names.data(), 120 * 20, 0), 0);
    const auto blocks = Received();
    ASSERT_EQ(blocks.size(), 3u);
    const uint32_t expected[3][3] = {{0, 0, 50}, {1, 50, 50}, {1, 100, 20}};
    for (size_t b = 0; b < 3; ++b) {
        EXPECT_EQ(blocks[b].code, 0x7103);
        ASSERT_EQ(blocks[b].body.size(), 1028u);
        for (int32_t w = 0; w < 3; ++w) {
            EXPECT_EQ(ReadU32BE(blocks[b].body.data(), 4 * w), expected[b][w]) << b << w;
        }
    }
    // The second block's eleventh name is name 60: class 2, public, remote.
    EXPECT_EQ(ReadU32BE(blocks[1].body.data(), 28 + 10 * 20 + 8), 0x20C00000u);
    EXPECT_EQ(ReadU32BE(blocks[1].body.data(), 28 + 10 * 20 + 4), 61u);
    // Entries past the count are zero.
    EXPECT_EQ(std::count(blocks[2].body.begin() + 28 + 20 * 20, blocks[2].body.end(), 0), 30 * 20);
    EXPECT_EQ(Cards().Names(Port(kNew970)).size(), 120u);

    // A full last block is followed by an empty one; past 1000 names nothing goes out.
    names = Names(100);
    ASSERT_EQ(xi970->SetStructure(FC_WWN, 0, 0, 0, names.data(), 100 * 20, 0), 0);
    const auto hundred = Received();
    ASSERT_EQ(hundred.size(), 3u);
    EXPECT_EQ(ReadU32BE(hundred[2].body.data(), 8), 0u);
    names = Names(1001);
    EXPECT_EQ(xi970->SetStructure(FC_WWN, 0, 0, 0, names.data(), 1001 * 20, 0), -5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(FibreChannelTest, NameTableReadsBackBlockByBlock) {
    auto names = Names(120);
    ASSERT_EQ(xi970->SetStructure(FC_WWN, 0, 0, 0, names.data(), 120 * 20, 0), 0);
    Received();
    std::vector<FCWWN> back(120);
    ASSERT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, back.data(), 120 * 20, 0), 2400);
    ASSERT_EQ(Received().size(), 3u);
    for (size_t i = 0; i < 120; ++i) {
        EXPECT_EQ(back[i].u64WWN.low, names[i].u64WWN.low);
        EXPECT_EQ(back[i].ucSupportedCOS, names[i].ucSupportedCOS);
        EXPECT_EQ(back[i].ucPublic, 1);
        EXPECT_EQ(back[i].ucRemote, names[i].ucRemote);
    }
    // Three names asked in one block.
    FCWWN three[3] = {};
    ASSERT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, three, sizeof three, 0), 60);
    const auto asked = Received();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(ReadU32BE(asked[0].body.data(), 8), 3u);
    EXPECT_EQ(three[2].u64WWN.low, 3u);
    FCWWNCount count{};
    ASSERT_EQ(xi970->GetStructure(FC_WWN_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0), 4);
    EXPECT_EQ(count.ulWWNCount, 120u);
}

// Each block's names go to the table from index 50 x b on, whatever the blocks before it held;
// the read then copies as many bytes from the table's start as the blocks answered.
TEST_F(FibreChannelTest, ShortBlockLeavesTheRestOfItsPlaceInTheTable) {
    Bytes reply(1028);
    WriteU32BE(reply.data(), 8, 10); // every block answers ten names
    for (uint32_t k = 0; k < 10; ++k) {
        WriteU32BE(reply.data(), 28 + 20 * k + 4, 0x100 + k);
    }
    Cards().SetReadReply(Port(kNew970), 0x7104, reply);
    std::vector<FCWWN> names(120);
    for (FCWWN& name : names) {
        name.u64WWN.low = 0xEEEE;
    }
    ASSERT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, names.data(), 120 * 20, 0), 30 * 20);
    ASSERT_EQ(Received().size(), 3u);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(names[i].u64WWN.low, 0x100 + i) << i;
    }
    // Names 10 to 29 come from the empty part of the first block's place.
    for (size_t i = 10; i < 30; ++i) {
        EXPECT_EQ(names[i].u64WWN.low, 0u) << i;
    }
    EXPECT_EQ(names[30].u64WWN.low, 0xEEEEu);
}

TEST_F(FibreChannelTest, NameReplyWithMoreNamesThanRoomIsRefused) {
    // The card answers five names to a request for three.
    Bytes reply(1028);
    WriteU32BE(reply.data(), 8, 5);
    Cards().SetReadReply(Port(kNew970), 0x7104, reply);
    FCWWN three[3] = {};
    EXPECT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, three, sizeof three, 0), -5);
    // A count past the block's 50 names, and a reply too short for its count.
    WriteU32BE(reply.data(), 8, 51);
    Cards().SetReadReply(Port(kNew970), 0x7104, reply);
    FCWWN many[60] = {};
    EXPECT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, many, sizeof many, 0), -5);
    Bytes short_reply(28 + 20);
    WriteU32BE(short_reply.data(), 8, 2);
    Cards().SetReadReply(Port(kNew970), 0x7104, short_reply);
    EXPECT_EQ(xi970->GetStructure(FC_WWN_INFO, 0, 0, 0, many, sizeof many, 0), -5);
}

// --- Service requests ----------------------------------------------------------------------

Bytes SentFrame(chassis_sim::FibreCardSim& cards, int32_t slot) {
    return cards.Kept({0, slot, 0}, 0x7123);
}

TEST_F(FibreChannelTest, FabricLoginFrameIsLittleEndianWordsByteForByte) {
    FCFlogi login{};
    login.StartOfFrame = 0x01020304;
    login.R_CTL = 0x22;
    login.D_ID = 0xAAFFFFFE; // the top byte is lost
    login.CS_CTL = 0x11;
    login.S_ID = 0x010203;
    login.Type = 0x01;
    login.F_CTL = 0x290000;
    login.SEQ_ID = 5;
    login.DF_CTL = 6;
    login.SEQ_CNT = 0x0708;
    login.OX_ID = 0x1234;
    login.RX_ID = 0xFFFF;
    login.Parameter = 0xCAFEBABE;
    login.CommandCode = 0x04000000;
    login.HighVersion = 0x20;
    login.LowVersion = 0x20;
    login.BBCredit = 0x0003;
    login.MaxRxSize = 0x0800;
    login.WWNhigh = 0x10000000;
    login.WWNlow = 0xC9123456;
    login.Reserved3 = 0xDEADDEAD; // not sent
    login.C_3Val = 0x80000000;
    login.EndOfFrame = 0x0A0B0C0D;
    ASSERT_EQ(xi970->SetStructure(FC_FLOGI, 0, 0, 0, &login, sizeof login, 0), 0);
    const Bytes body = SentFrame(Cards(), kNew970);
    ASSERT_EQ(body.size(), 300u);
    Bytes expected(300);
    WriteU32BE(expected.data(), 0, 148); // ulLength
    WriteU32BE(expected.data(), 4, 50);  // ulTimeToWait
    const uint8_t payload[] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0x22, 0x03, 0x02, 0x01,
                               0x11, 0x00, 0x00, 0x29, 0x01, 0x08, 0x07, 0x06, 0x05, 0xFF, 0xFF,
                               0x34, 0x12, 0xBE, 0xBA, 0xFE, 0xCA, 0x00, 0x00, 0x00, 0x04, 0x03,
                               0x00, 0x20, 0x20, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x56, 0x34, 0x12,
                               0xC9, 0x00, 0x00, 0x00, 0x10, 0x56, 0x34, 0x12, 0xC9};
    std::memcpy(expected.data() + 16, payload, sizeof payload);
    WriteU32BE(expected.data(), 16 + 96, 0x00000080); // C_3Val, low byte first
    WriteU32BE(expected.data(), 16 + 144, 0x0D0C0B0A);
    EXPECT_EQ(body, expected);
}

TEST_F(FibreChannelTest, ServiceRequestsCarryTheirWordsLengthsAndWaits) {
    FCPlogi port_login{};
    port_login.WWNhigh = 5;
    port_login.WWNlow = 7;
    port_login.C_3RxSize = 0x0800;
    ASSERT_EQ(xi970->SetStructure(FC_PLOGI, 0, 0, 0, &port_login, sizeof port_login, 0), 0);
    Bytes body = SentFrame(Cards(), kNew970);
    const uint8_t names[] = {5, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(Bytes(body.begin() + 16 + 48, body.begin() + 16 + 64),
              Bytes(std::begin(names), std::end(names)));
    EXPECT_EQ(ReadU32BE(body.data(), 16 + 100), 0x00080000u); // halves (0, 0x0800), LSB first

    FCNameServer query{};
    query.TimeToWait = 250;
    query.PayLoadLenght = 20;
    query.PayLoad[207] = 0xEE;
    query.EndOfFrame = 1;
    ASSERT_EQ(xi970->SetStructure(FC_NAME_SERVER_QUERY, 0, 0, 0, &query, sizeof query, 0), 0);
    body = SentFrame(Cards(), kNew970);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 256u);
    EXPECT_EQ(ReadU32BE(body.data(), 4), 250u);
    EXPECT_EQ(body[16 + 251], 0xEE);
    EXPECT_EQ(body[16 + 252], 1);

    struct Fixed {
        int32_t iType;
        int32_t size;
        uint32_t length;
        uint32_t wait;
    };
    constexpr Fixed kFixed[] = {
        {FC_PORT_NAME_REQUEST, sizeof(FCGetRPN_ID), 60, 50},
        {FC_LOGO, sizeof(FCLOG_Out), 48, 50},
        {FC_PORT_ID_QUERY, sizeof(FCGetGID_PN), 56, 100},
        {FC_COS_QUERY, sizeof(FCGetCOS_ID), 52, 5},
        {FC_STATE_CHNG_REQUEST, sizeof(FCSCReg), 40, 100},
    };
    for (const Fixed& row : kFixed) {
        SCOPED_TRACE(row.iType);
        Bytes request(static_cast<size_t>(row.size), 0xFF);
        ASSERT_EQ(xi970->SetStructure(row.iType, 0, 0, 0, request.data(), row.size, 0), 0);
        body = SentFrame(Cards(), kNew970);
        EXPECT_EQ(ReadU32BE(body.data(), 0), row.length);
        EXPECT_EQ(ReadU32BE(body.data(), 4), row.wait);
        // Everything after the frame is zero.
        EXPECT_TRUE(std::all_of(body.begin() + 16 + row.length, body.end(),
                                [](uint8_t b) { return b == 0; }));
    }
    // A request record shorter than its structure is refused.
    Bytes short_request(sizeof(FCSCReg) - 1);
    EXPECT_EQ(xi970->SetStructure(FC_STATE_CHNG_REQUEST, 0, 0, 0, short_request.data(),
                                  static_cast<int32_t>(short_request.size()), 0),
              -38);
}

TEST_F(FibreChannelTest, PortNameGoesHighWordFirstAndLogoutWordsInPlace) {
    FCLOG_Out logout{};
    logout.Command_Code = 0x05000000;
    logout.Reserved1 = 0x00;
    logout.PortID = 0x010203;
    const uint64_t name = 0x1122334455667788ULL; // stored low word first
    std::memcpy(&logout.PortName, &name, sizeof name);
    ASSERT_EQ(xi970->SetStructure(FC_LOGO, 0, 0, 0, &logout, sizeof logout, 0), 0);
    const Bytes body = SentFrame(Cards(), kNew970);
    const uint8_t expected[] = {0x00, 0x00, 0x00, 0x05, 0x03, 0x02, 0x01, 0x00,
                                0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    EXPECT_EQ(Bytes(body.begin() + 16 + 28, body.begin() + 16 + 44),
              Bytes(std::begin(expected), std::end(expected)));
}

TEST_F(FibreChannelTest, CustomFrameLengthIsCutToThePayloadAndReadsBack) {
    FCCustomFrame frame{};
    frame.ulLength = 300;
    frame.ulTimeToWait = 9;
    frame.ucPayLoad[0] = 0xAB;
    frame.ucReserved[26] = 0x77;
    ASSERT_EQ(xi970->SetStructure(FC_SEND_CUSTOM, 0, 0, 0, &frame, sizeof frame, 0), 0);
    EXPECT_EQ(frame.ulLength, 256u);
    FCCustomFrame back{};
    ASSERT_EQ(xi970->GetStructure(FC_RECV_CUSTOM, 0, 0, 0, &back, sizeof back, 0), 300);
    EXPECT_EQ(back.ulLength, 256u);
    EXPECT_EQ(back.ulTimeToWait, 9u);
    EXPECT_EQ(back.ucPayLoad[0], 0xAB);
    EXPECT_EQ(back.ucReserved[26], 0x77);
}

// --- Fabric emulation ----------------------------------------------------------------------

TEST_F(FibreChannelTest, SwitchTableSendsItsCountAndRefusesPastTheLimit) {
    auto config = std::make_unique<FCMultiSwitchConfig>();
    *config = FCMultiSwitchConfig{};
    config->ucCount = 2;
    config->ucTopology = 3;
    config->ucReserved[0] = 0x99;
    config->Switches[1] = {0x01020304, 0x05060708, {9, 10, 11}, 0xFF};
    config->ucReserved[64] = 0x42;
    ASSERT_EQ(xi970->SetStructure(FC_MULTI_SWITCH_CONFIG, 0, 0, 0, config.get(), sizeof *config, 0),
              0);
    Bytes body = Cards().Kept(Port(kNew970), 0xC903);
    ASSERT_EQ(body.size(), 96u);
    EXPECT_EQ(body[7], 0x99);
    EXPECT_EQ(ReadU32BE(body.data(), 20), 0x01020304u);
    EXPECT_EQ(body[31], 0); // the entry's last byte goes as zero
    EXPECT_EQ(body[95], 0x42);
    auto back = std::make_unique<FCMultiSwitchConfig>();
    ASSERT_EQ(
        xi970->GetStructure(FC_MULTI_SWITCH_CONFIG_INFO, 0, 0, 0, back.get(), sizeof *back, 0), 96);
    EXPECT_EQ(back->ucCount, 2);
    EXPECT_EQ(back->Switches[1].ulValue2, 0x05060708u);
    EXPECT_EQ(back->ucReserved[64], 0x42);

    config->ucCount = 150;
    ASSERT_EQ(xi970->SetStructure(FC_MULTI_SWITCH_CONFIG, 0, 0, 0, config.get(), sizeof *config, 0),
              0);
    EXPECT_EQ(Cards().Kept(Port(kNew970), 0xC903).size(), 1872u);
    Received();
    config->ucCount = 151;
    EXPECT_EQ(xi970->SetStructure(FC_MULTI_SWITCH_CONFIG, 0, 0, 0, config.get(), sizeof *config, 0),
              -5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(FibreChannelTest, LinkTablesKeepTheCardsBytesOnTheWayBack) {
    auto links = std::make_unique<FCFabricLinkConfig>();
    *links = FCFabricLinkConfig{};
    links->uiCount = 225;
    links->ucOperation = 1;
    links->Link[224] = {{1, 2, 3, 4, 5, 6}, {7, 8}};
    ASSERT_EQ(xi970->SetStructure(FC_FABRIC_LINK_CONFIG, 0, 0, 0, links.get(), sizeof *links, 0),
              0);
    const Bytes body = Cards().Kept(Port(kNew970), 0xC905);
    ASSERT_EQ(body.size(), 1868u);
    EXPECT_EQ(body[4 + 8 * 224 + 5], 6);
    EXPECT_EQ(body[4 + 8 * 224 + 6], 0);
    EXPECT_EQ(body[4 + 8 * 224 + 7], 0);
    // The card's own bytes for the last two come back as it sent them.
    Bytes reply = body;
    reply[4 + 8 * 224 + 7] = 0x55;
    Cards().SetReadReply(Port(kNew970), 0xC906, reply);
    auto back = std::make_unique<FCFabricLinkConfig>();
    ASSERT_EQ(xi970->GetStructure(FC_FABRIC_LINK_CONFIG_INFO, 0, 0, 0, back.get(), sizeof *back, 0),
              1868);
    EXPECT_EQ(back->Link[224].ucReserved[1], 0x55);

    auto switch_links = std::make_unique<FCSwitchMultiLinkConfig>();
    *switch_links = FCSwitchMultiLinkConfig{};
    auto read = std::make_unique<FCSwitchMultiLinkConfig>();
    *read = FCSwitchMultiLinkConfig{};
    ASSERT_EQ(
        xi970->GetStructure(FC_SWITCH_MULTI_LINK_CONFIG_INFO, 0, 0, 0, read.get(), sizeof *read, 0),
        72);
    const auto sent = Received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().code, 0xC908);
    EXPECT_EQ(sent.back().body.size(), 72u);
    switch_links->uiCount = 451;
    EXPECT_EQ(xi970->SetStructure(FC_SWITCH_MULTI_LINK_CONFIG, 0, 0, 0, switch_links.get(),
                                  sizeof *switch_links, 0),
              -5);
    links->uiCount = 226;
    EXPECT_EQ(xi970->SetStructure(FC_FABRIC_LINK_CONFIG, 0, 0, 0, links.get(), sizeof *links, 0),
              -5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(FibreChannelTest, FspfConfigReadsInterOpModeFromByte28) {
    FCFSPFConfig config{};
    config.ucTopology = 2;
    config.uiBBCreditRx = 0x1234;
    config.ulOUI = 0x00AABBCC;
    config.ucFSPFLogLevel = 8;
    config.ucInterOpMode = 1;
    config.ulErrorDetectTimeOut = 2000;
    config.ucReserved[62] = 0x3C;
    ASSERT_EQ(xi970->SetStructure(FC_FSPF_CONFIG, 0, 0, 0, &config, sizeof config, 0), 0);
    FCFSPFConfig back{};
    ASSERT_EQ(xi970->GetStructure(FC_FSPF_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 92);
    EXPECT_EQ(std::memcmp(&back, &config, sizeof config), 0);
    // Byte 19 and byte 28 differ: byte 28 wins.
    Bytes reply(93);
    reply[19] = 0;
    reply[28] = 1;
    Cards().SetReadReply(Port(kNew970), 0xC902, reply);
    ASSERT_EQ(xi970->GetStructure(FC_FSPF_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 92);
    EXPECT_EQ(back.ucInterOpMode, 1);
    EXPECT_EQ(xi970->SetCommand(FC_FSPF_START, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(xi970->SetCommand(FC_FSPF_SHUTDOWN, 0, 0, 0, nullptr, 0), 0);
    const auto codes = Codes();
    EXPECT_EQ(std::vector<uint16_t>(codes.end() - 2, codes.end()),
              (std::vector<uint16_t>{0xC940, 0xC941}));
}

TEST_F(FibreChannelTest, FabricSetUpsShorterThanTheirStructureAreRefused) {
    Bytes short_table(sizeof(FCMultiSwitchConfig) - 1);
    EXPECT_EQ(xi970->SetStructure(FC_MULTI_SWITCH_CONFIG, 0, 0, 0, short_table.data(),
                                  static_cast<int32_t>(short_table.size()), 0),
              -38);
    EXPECT_EQ(xi970->SetStructure(FC_FSPF_CONFIG, 0, 0, 0, nullptr, sizeof(FCFSPFConfig), 0), -5);
    EXPECT_TRUE(Received().empty());
    FCFSPFStatsConfig stats{7, 1, {}};
    ASSERT_EQ(xi970->SetStructure(FC_FSPF_STATS_CONFIG, 0, 0, 0, &stats, sizeof stats, 0), 0);
    FCFSPFStatsConfig back{};
    ASSERT_EQ(xi970->GetStructure(FC_FSPF_STATS_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 68);
    EXPECT_EQ(back.uiPollingInterval, 7);
    EXPECT_EQ(back.uiStatsType, 1);
}

TEST_F(FibreChannelTest, RealTimeStatisticsReadAtMost255Pairs) {
    Bytes reply(8 + 8 * 300);
    WriteU32BE(reply.data(), 4, 300);
    WriteU32BE(reply.data(), 8 + 8 * 254, 0xABCD);
    Cards().SetReadReply(Port(kNew970), 0xC981, reply);
    auto stats = std::make_unique<FCFSPFRealTimeStatsInfo>();
    ASSERT_EQ(
        xi970->GetStructure(FC_FSPF_REAL_TIME_STATS_INFO, 0, 0, 0, stats.get(), sizeof *stats, 0),
        2048);
    EXPECT_EQ(stats->ulEntryCount, 300u);
    EXPECT_EQ(stats->Entries[254].ulValue1, 0xABCDu);
    // A count the reply does not carry is refused.
    Bytes short_reply(8 + 8 * 9);
    WriteU32BE(short_reply.data(), 4, 10);
    Cards().SetReadReply(Port(kNew970), 0xC981, short_reply);
    EXPECT_EQ(
        xi970->GetStructure(FC_FSPF_REAL_TIME_STATS_INFO, 0, 0, 0, stats.get(), sizeof *stats, 0),
        -5);
}

// --- Length checks of the codec ------------------------------------------------------------

TEST_F(FibreChannelTest, DecodersRefuseShortRepliesAndRecordsOfTheWrongSize) {
    FCCounterInfo counters{};
    uint8_t wrong[512] = {};
    EXPECT_EQ(xi970->GetStructure(FC_COUNTER_INFO, 0, 0, 0, wrong, sizeof wrong, 0), -38);
    Bytes reply(544);
    WriteU32BE(reply.data(), 0, 1);
    WriteU32BE(reply.data(), 4, 5);
    WriteU32BE(reply.data(), 72, 0x99);
    Cards().SetReadReply(Port(kNew970), 0x7105, reply);
    ASSERT_EQ(xi970->GetStructure(FC_COUNTER_INFO, 0, 0, 0, &counters, sizeof counters, 0), 544);
    EXPECT_EQ(counters.ulCounter[0], 5u);
    EXPECT_EQ(counters.ulCounter[9], 0x99u);

    struct ShortReply {
        uint16_t code;
        int32_t iType;
        int32_t record_size;
        size_t reply_size;
    };
    constexpr ShortReply kShort[] = {
        {0x7102, FC_PORT_CONFIG_INFO, 64, 56},
        {0x7105, FC_COUNTER_INFO, 508, 543},
        {0x7108, FC_STATUS_INFO, 44, 43},
        {0x7110, FC_WWN_COUNT_INFO, 4, 3},
        {0x7124, FC_RECV_CUSTOM, 300, 299},
        {0x7125, FC_GET_TX_MODE, 8, 7},
        {0x7113, FC_DEFINE_HEADER_INFO, 76, 135},
        {0xC980, FC_FSPF_STATS_INFO, 264, 263},
        {0xC90A, FC_FSPF_STATS_CONFIG_INFO, 68, 67},
    };
    for (const ShortReply& row : kShort) {
        SCOPED_TRACE(row.iType);
        Cards().SetReadReply(Port(kNew970), row.code, Bytes(row.reply_size));
        Bytes record(static_cast<size_t>(row.record_size));
        EXPECT_EQ(xi970->GetStructure(row.iType, 0, 0, 0, record.data(), row.record_size, 0), -5);
    }
    // A set-up read with its set message has no reply reading.
    FCPortConfig config = PortConfig(0x40);
    EXPECT_EQ(xi970->GetStructure(FC_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 0), -1001);
    // A custom frame read into a record too small for it is refused.
    Bytes small(100);
    EXPECT_EQ(xi970->GetStructure(FC_RECV_CUSTOM, 0, 0, 0, small.data(), 100, 0), -38);
}

// --- Trigger -------------------------------------------------------------------------------

TEST_F(FibreChannelTest, TriggerPatternIsReversedAndItsRangeBounded) {
    BKTrigger trigger{};
    trigger.ucTriggerCombo = 1;
    trigger.uiTrigger1Range = 3;
    trigger.ucTrigger1Data[0] = 0x11;
    trigger.ucTrigger1Data[1] = 0x22;
    trigger.ucTrigger1Data[2] = 0x33;
    trigger.ulTrigger1Offset = 96;
    ASSERT_EQ(xi970->SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof trigger, 0), 0);
    Bytes body = Received().back().body;
    ASSERT_EQ(body.size(), 42u);
    const uint8_t expected[] = {0, 3, 0,    12,   0x33, 0x22, 0x11, 0, 0, 0,
                                0, 0, 0xFF, 0xFF, 0xFF, 0,    0,    0, 0, 0};
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 20),
              Bytes(std::begin(expected), std::end(expected)));
    EXPECT_EQ(body[40], 1);

    trigger.ucTriggerCombo = 0;
    trigger.uiTrigger2Range = 5;
    ASSERT_EQ(xi970->SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof trigger, 0), 0);
    body = Received().back().body;
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[21], 0);
    EXPECT_EQ(body[40], 4);

    trigger.ucTriggerCombo = 4;
    trigger.uiTrigger2Range = 7; // more than the six pattern bytes the record holds
    EXPECT_EQ(xi970->SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger, sizeof trigger, 0), -5);
    EXPECT_TRUE(Received().empty());
}

// --- Streams -------------------------------------------------------------------------------

StreamFC FibreStream() {
    StreamFC stream{};
    stream.ucActive = 1;
    stream.uiFrameLength = 100;
    stream.ucCOS = 3;
    stream.ucDuplexMode = 1;
    stream.ucR_CTL = 0x22;
    stream.uiOX_ID = 0x4321;
    stream.ProtocolHeader[0] = 0xAA;
    return stream;
}

TEST_F(FibreChannelTest, OlderFirmwareDefinesAPlainStreamThenItsHeader) {
    StreamFC stream = FibreStream();
    ASSERT_GE(xi980->SetStructure(FC_DEFINE_STREAM, 0, 0, 0, &stream, sizeof stream, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 0x1021);
    EXPECT_EQ(sent[1].code, 0x7111);
    ASSERT_EQ(sent[1].body.size(), 68u);
    EXPECT_EQ(sent[1].body[1], 3);
    EXPECT_EQ(sent[1].body[2], 1);
    EXPECT_EQ(sent[1].body[5], 0x22);
    EXPECT_EQ(ReadU16BE(sent[1].body.data(), 36), 0x4321);
    // Firmware 11000000 takes the stream as it is.
    ASSERT_GE(xi970->SetStructure(FC_DEFINE_STREAM, 0, 0, 0, &stream, sizeof stream, 0), 0);
    EXPECT_EQ(Codes(), std::vector<uint16_t>{0x1021});
}

TEST_F(FibreChannelTest, ConvertedStreamAnswersTheFirstFailureAndStillSendsTheHeader) {
    emulator->Tbx50().SetErrorReply(0x1021, {0x0010});
    StreamFC stream = FibreStream();
    const int32_t result =
        xi980->SetStructure(FC_DEFINE_STREAM, 0, 0, 0, &stream, sizeof stream, 0);
    EXPECT_LT(result, 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x1021, 0x7111}));
    EXPECT_EQ(Cards().Kept(Port(kOld980), 0x7111).size(), 68u);
}

TEST_F(FibreChannelTest, ExtendedStreamSetsTheExtendedPayloadOfTheTransmitRecord) {
    auto stream = std::make_unique<StreamFC128>();
    *stream = StreamFC128{};
    stream->ucActive = 1;
    stream->uiFrameLength = 200;
    ASSERT_GE(xi970->SetStructure(FC_DEFINE_STREAM_128, 0, 0, 0, stream.get(), sizeof *stream, 1),
              0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 0x0250);
    EXPECT_EQ(sent[0].body[21], 1);
    EXPECT_EQ(sent[1].code, 0x1021);
    EXPECT_EQ(xi970->TransmitRecord(1)->pending, 0);
}

// A fibre-channel stream defined on its own goes behind an empty fibre-channel definition (four
// blocks: 1, 2, 3 and the frame headers 40 and 241), not behind an empty raw one.
TEST_F(FibreChannelTest, DefinedStreamsGoBehindAnEmptyFibreChannelDefinition) {
    constexpr int32_t kHeaders = 24 + 8 + 44 + 28 + 28;
    constexpr size_t kHead = kHeaders + 4 + 4 + 68 + 136;
    auto wide = std::make_unique<StreamFC128>();
    *wide = StreamFC128{};
    StreamFC stream = FibreStream();
    const struct {
        int32_t iType;
        void* record;
        int32_t size;
    } cases[] = {{FC_DEFINE_STREAM, &stream, sizeof stream},
                 {FC_DEFINE_STREAM_128, wide.get(), sizeof *wide}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        ASSERT_GE(xi970->SetStructure(c.iType, 0, 0, 0, c.record, c.size, 0), 0);
        const auto sent = Received();
        ASSERT_FALSE(sent.empty());
        const Bytes& body = sent.back().body;
        ASSERT_EQ(sent.back().code, 0x1021);
        ASSERT_GT(body.size(), kHead);
        EXPECT_EQ(ReadU32BE(body.data(), 20), 4u);
        const uint16_t codes[] = {1, 2, 3, 6};
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(ReadU16BE(body.data(), 24 + 2 * i), codes[i]);
        }
        EXPECT_EQ(ReadU32BE(body.data(), kHeaders), 2u);
        EXPECT_EQ(ReadU16BE(body.data(), kHeaders + 4), 40);
        EXPECT_EQ(ReadU16BE(body.data(), kHeaders + 6), 241);
        EXPECT_EQ(ReadU32BE(body.data(), static_cast<int32_t>(kHead)), 1u); // the caller's stream
    }
}

TEST_F(FibreChannelTest, VariableFieldRecordsBecomeVfdModifications) {
    FCVariableField fields[2] = {};
    fields[0].ucType = 1;
    fields[1].ucMode = 2;
    fields[1].ucType = 2;
    fields[1].uiRange = 6;
    fields[1].ulCycleCount = 1000;
    fields[1].uiBlockCount = 4;
    fields[1].ucStepValue = 1;
    fields[1].uiOffset = 0;
    fields[1].ucData[15] = 0xD5;
    ASSERT_GE(xi970->SetStructure(0x3512, 0, 0, 0, fields, sizeof fields, 0), 0);
    EXPECT_EQ(Codes(), std::vector<uint16_t>{0x1022});
}

// --- HT commands ---------------------------------------------------------------------------

TEST_F(FibreChannelTest, GapIsKeptInFibreChannelWords) {
    struct GapCase {
        int32_t gap;
        uint32_t words;
    };
    constexpr GapCase kGaps[] = {{95, 3}, {96, 3}, {100, 3}, {128, 4}, {0, 3}, {3200, 100}};
    for (const GapCase& row : kGaps) {
        PortTransmitRecord& record = *xi970->TransmitRecord(0);
        record.image.ucRandomGapEnable = 1;
        record.image.uiGapScale = 7;
        record.pending = 0;
        int32_t gap = row.gap;
        ASSERT_EQ(xi970->HandleHTCommand(0, kHtGap, &gap, nullptr, nullptr), 0);
        EXPECT_EQ(record.image.ulInterFrameGap, row.words) << row.gap;
        EXPECT_EQ(record.image.ucRandomGapEnable, 0);
        EXPECT_EQ(record.image.uiGapScale, 0);
        EXPECT_EQ(record.pending, 1);
    }
    PortTransmitRecord& record = *xi970->TransmitRecord(0);
    record.image.ulInterFrameGap = 9;
    record.image.ucRandomGapEnable = 1;
    int32_t negative = -10;
    ASSERT_EQ(xi970->HandleHTCommand(0, kHtGap, &negative, nullptr, nullptr), 0);
    EXPECT_EQ(record.image.ulInterFrameGap, 9u);
    EXPECT_EQ(record.image.ucRandomGapEnable, 1);
    EXPECT_EQ(xi970->HandleHTCommand(0, kHtGap, nullptr, nullptr, nullptr), -5);
    EXPECT_TRUE(Received().empty()); // the gap goes out with the next commit
}

TEST_F(FibreChannelTest, ResetPortSendsTheCardStepsFirst) {
    int32_t mode = 1;
    ASSERT_GE(xi970->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x0260, 0x7122, 0x7121, 0x0260, 0x0210, 0x0724}));
    // The reset record carries the card's defaults.
    EXPECT_EQ(xi970->TransmitRecord(0)->image.ulMaxRandomLength, 2144u);
}

TEST_F(FibreChannelTest, ClearPortRetriesItsOwnClearOnce) {
    ASSERT_GE(xi970->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x7106, 0x0210}));
    emulator->Tbx50().SetErrorReply(0x7106, {0x0010});
    EXPECT_LT(xi970->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x7106, 0x7106}));
}

} // namespace
