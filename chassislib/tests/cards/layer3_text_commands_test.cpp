// The "MDL" lines and word downloads of the layer-3 cards.
#include "cards/layer3/layer3_records.h"
#include "cards/layer3/layer3_text_commands.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/igmp_ipv6_structs.h"
#include "catalogue/structs/tcp_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

using Kind = Layer3Command::Kind;

Layer3Command Command(int32_t iType, int32_t iType2, int32_t iType3, const void* data,
                      const Layer3CommandFacts& facts = {}) {
    RecordAddress address;
    uint32_t block[2] = {};
    const bool uses_block = MapLayer3IType(iType, iType2, iType3, 0, data, &address, block);
    return BuildLayer3Command(iType, iType2, iType3, address, uses_block ? block : data, facts);
}

std::vector<std::string> Tails(const Layer3Command& command) { return command.tails; }

TEST(Layer3TextCommands, HistogramQueries) {
    uint8_t record[64] = {};
    // A layer-3 card names the first record.
    EXPECT_EQ(Tails(Command(0x3003, 5, 0, record)), std::vector<std::string>{" 1 5 5"});
    // A multi-layer card without extended firmware: the select line first when the first record
    // is 0, then the first record and the count of records the caller's length holds.
    Layer3CommandFacts multi;
    multi.card_type = 3;
    multi.expected_length = 36;
    EXPECT_EQ(Tails(Command(0x3003, 0, 0, record, multi)),
              (std::vector<std::string>{" 1 0 5", " 1 0 F 0 3"}));
    EXPECT_EQ(Tails(Command(0x3003, 2, 0, record, multi)), std::vector<std::string>{" 1 0 F 2 3"});
    // With extended firmware the same query is a word download.
    multi.extended = true;
    const Layer3Command words = Command(0x3003, 2, 0, record, multi);
    ASSERT_EQ(words.kind, Kind::kWords);
    EXPECT_EQ(words.code, 1);
    EXPECT_EQ(words.mode, 1);
    EXPECT_EQ(words.words, (std::vector<uint32_t>{0xF, 2, 3}));
    // Indices outside the extended list keep the text form.
    EXPECT_EQ(Command(0x3005, 0, 0, record, multi).kind, Kind::kText);
}

TEST(Layer3TextCommands, ExtendedFirmwareWordDownloads) {
    Layer3CommandFacts facts;
    facts.card_type = 3;
    facts.extended = true;
    uint32_t record[520] = {};
    struct Case {
        int32_t iType;
        int32_t iType2;
        int32_t code;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {0x1700, 0, 0, {0xC}}, {0x2002, 4, 1, {1, 4}}, {0x99A2, 0, 1, {7}},
        {0x3000, 0, 1, {9}},   {0x3050, 0, 1, {9}},    {0x2003, 6, 1, {0x11, 6}},
    };
    for (const Case& c : cases) {
        const Layer3Command command = Command(c.iType, c.iType2, 0, record, facts);
        ASSERT_EQ(command.kind, Kind::kWords) << std::hex << c.iType;
        EXPECT_EQ(command.code, c.code) << std::hex << c.iType;
        EXPECT_EQ(command.words, c.words) << std::hex << c.iType;
    }
}

TEST(Layer3TextCommands, FormsWithData) {
    uint32_t words[16] = {0x10, 0x20, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Case {
        int32_t iType;
        int32_t iType2;
        int32_t iType3;
        const char* tail;
    };
    const Case cases[] =
        {
            {0x8704, 3, 0, " 0 0 2C 3 1"}, // DHCP statistics, count at least 1
            {0x8705, 3, 5, " 0 0 2A 3 5"},
            {0x1700, 0, 0, " 0 0 C 10 20"}, // the record's first two words
            {0x1519, 2, 4, " 0 0 26 2 4"},  // RTP counters
            {0x3202, 0, 0, " 1 0 3 2 10"},  // latency set-up: one word
            {0x3022, 0, 0, " 1 0 3 6 10"},  // printed as index 6
            {0x3107, 4, 9, " 1 0 C  4 9"},  // aggregate: two blanks before the block
            {0x99A2, 0, 0, " 1 0 7"},
            {0x2003, 6, 0, " 1 2 11 6"},
            {0x3210, 0, 0, " 0 0 20"},
            {0x7022, 0, 0, " 0 0 20"},
            {0x7105, 0, 0, " 1 0 4B"},
            {0x7004, 0, 0, " 3 1 4"},
            {0x7007, 1, 2, " 3 2 7 1 2"},
            {0x700B, 1, 2, " 3 2 A 1 2"},
            {0x7031, 3, 0, " 3 1 31 3"},
            {0x7003, 0, 0, " 3 1 3 10"}, // the connection: first 16-bit value
            {0x7042, 1, 2, " 4 0 2 1 2"},
            {0x709C, 1, 0, " 4 0 9 1 4"}, // count from the expected length
            {0x7019, 0, 0, " 0 0 19"},
        };
    Layer3CommandFacts facts;
    facts.expected_length = 48;
    for (const Case& c : cases) {
        const Layer3Command command = Command(c.iType, c.iType2, c.iType3, words, facts);
        ASSERT_EQ(command.kind, Kind::kText) << std::hex << c.iType;
        EXPECT_EQ(Tails(command), std::vector<std::string>{c.tail}) << std::hex << c.iType;
    }
    const Layer3Command distribution = Command(0x3204, 0, 0, words);
    EXPECT_EQ(distribution.tails[0].rfind(" 1 0 3 4 10 0 20 0 3 0", 0), 0u);
    const Layer3Command per_stream = Command(0x3021, 0, 0, words);
    EXPECT_EQ(per_stream.tails[0], " 1 0 3 7 10 20 3 4 5 6 7 8 9 A B C D E F 10");
}

TEST(Layer3TextCommands, FormsWithoutData) {
    struct Case {
        int32_t iType;
        const char* tail;
    };
    const Case cases[] = {
        {0x1802, " 0 2 10 5 7"}, {0x7004, " 3 0 4"},     {0x7021, " 3 0 20"},
        {0x700C, " 3 1 B 5"},    {0x7015, " 0 0 15"},    {0x7042, " 4 0 2"},
        {0x7047, " 4 0 4"},      {0x7048, " 4 2 5 5 7"}, {0x709A, " 4 1 7 5"},
        {0x7001, " 7001 5 7 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tails(Command(c.iType, 5, 7, nullptr)), std::vector<std::string>{c.tail})
            << std::hex << c.iType;
    }
    EXPECT_EQ(Command(0x2015, 0, 0, nullptr).kind, Kind::kNone);
    Layer3CommandFacts facts;
    facts.ppp_kind = 3;
    const Layer3Command reset = Command(0x5217, 1, 2, nullptr, facts);
    ASSERT_EQ(reset.kind, Kind::kWords);
    EXPECT_EQ(reset.code, 2);
    EXPECT_EQ(reset.mode, 3);
    EXPECT_EQ(reset.words, (std::vector<uint32_t>{0x70, 1, 2}));
}

TEST(Layer3TextCommands, TcpRecords) {
    TCPSetup setup{};
    setup.ulMeAddress = 0x0A000001;
    setup.uiMePort = 80;
    setup.ulHisAddress = 0x0A000002;
    setup.uiHisPort = 0x1F90;
    setup.ucTtl = 64;
    setup.ulOption4 = 0xDEAD;
    EXPECT_EQ(Tails(Command(0x7002, 0, 0, &setup)),
              std::vector<std::string>{
                  " 3 12 2 A000001 50 A000002 1F90 0 0 0 0 40 0 0 0 0 0 0 0 0 DEAD"});
    TCPICMPPing ping{};
    ping.ulDestIP = 1;
    ping.ulRouterIP = 2;
    ping.ulSourceIP = 3;
    ping.uiTraceRouterNumb = 4;
    ping.ulTraceRouterIndex = 99;
    EXPECT_EQ(Tails(Command(0x7030, 0, 0, &ping)), std::vector<std::string>{" 3 5 30 1 2 3 4"});
    TCPGaps gaps{1, 2, 3, 4};
    EXPECT_EQ(Tails(Command(0x7046, 0, 0, &gaps)), std::vector<std::string>{" 4 3 3 2 3 4"});
}

TEST(Layer3TextCommands, StructuresSentAsText) {
    BKIGMPAddressVLAN join{};
    join.ucIPAddress[0] = 0xE0;
    join.ucIPAddress[3] = 0x01;
    join.ucPRI = 5;
    join.uiVID = 100;
    join.uiTPID = 0x1234; // not sent
    const Layer3Command vlan =
        BuildLayer3StructureCommand(0x7023, reinterpret_cast<const uint8_t*>(&join), sizeof join);
    EXPECT_EQ(Tails(vlan), std::vector<std::string>{" 0 0 27 E0000001 8100A064 00000000"});
    const uint8_t config[4] = {2, 1, 0xFF, 0xFF};
    EXPECT_EQ(Tails(BuildLayer3StructureCommand(0x7016, config, 4)),
              std::vector<std::string>{" 0 0 16 020103EA"});
    for (const auto& [events, type] :
         {std::pair{0x201u, "1"}, {1u, "2"}, {0x200u, "2"}, {0x40u, "4"}, {0u, "1"}}) {
        BKCaptureSetup setup{};
        setup.ulCaptureEvents = events;
        const Layer3Command command = BuildLayer3StructureCommand(
            0x999B, reinterpret_cast<const uint8_t*>(&setup), sizeof setup);
        EXPECT_TRUE(command.generic);
        EXPECT_EQ(Tails(command), std::vector<std::string>{std::string(" 1 0 2 ") + type})
            << events;
    }
    // A record too short for its form is not sent.
    EXPECT_EQ(BuildLayer3StructureCommand(0x7023, config, 4).kind, Kind::kNone);
}

TEST(Layer3TextCommands, WordLists) {
    const uint32_t words[7] = {1, 0xA, 0xFF, 4, 5, 6, 7};
    EXPECT_EQ(Tails(BuildLayer3WordList({0, 1, 0x14, 0}, words, 1)),
              std::vector<std::string>{" 0 1 14 1"});
    EXPECT_EQ(Tails(BuildLayer3WordList({0, 0, 0x34, 0}, words, 7)),
              std::vector<std::string>{" 0 0 34 1 A FF 4 5 6 7"});
    std::vector<uint32_t> many(100, 0xFFFFFFFF);
    EXPECT_EQ(BuildLayer3WordList({0, 0, 0x34, 0}, many.data(), 100).kind, Kind::kTooLong);
    // 56 words of 9 characters stay at 504 characters: still sent.
    EXPECT_EQ(BuildLayer3WordList({0, 0, 0x34, 0}, many.data(), 56).kind, Kind::kText);
}

TEST(Layer3TextCommands, UsbPowerIsABinaryDownload) {
    const uint8_t power[2] = {2, 3};
    const Layer3Command command = Command(0x8003, 0, 0, power);
    ASSERT_EQ(command.kind, Kind::kBytes);
    EXPECT_EQ(command.mode, 1);
    EXPECT_EQ(command.bytes, (std::vector<uint8_t>{0, 0, 0, 70, 2, 3}));
}

} // namespace
} // namespace qvtbx
