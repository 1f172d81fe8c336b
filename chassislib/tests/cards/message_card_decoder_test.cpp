// Caller records from message card replies: counter word lists, address and configuration
// records, IGMPv3 groups, per-stream histograms, capture statistics over several replies and
// real-time tracking rates.
#include "message_card_codec_support.h"

#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace message_card_test;
using namespace qvtbx;

// A reply of `words` 32-bit words, word i holding base + i.
Bytes Counting(size_t words, uint32_t base = 0x100) {
    Bytes reply;
    for (size_t i = 0; i < words; ++i) {
        PutWord(reply, i, base + static_cast<uint32_t>(i));
    }
    return reply;
}

class MessageCardDecoder : public ::testing::Test {
protected:
    int32_t Decode(int32_t iType, const Bytes& reply, void* record, int32_t size,
                   int32_t iType2 = 0) {
        return codec.Decode(static_cast<int32_t>(reply.size()), record, reply.data(), size, iType,
                            iType2, 0, 0);
    }

    FakeHost host;
    MessageCardCodec codec{host};
};

struct WordListCase {
    int32_t iType;
    int32_t size;
    std::vector<int32_t> sources; // wire word of each record word; -1: 0
};

TEST_F(MessageCardDecoder, CounterWordLists) {
    std::vector<int32_t> in_order(64);
    for (int32_t i = 0; i < 64; ++i) {
        in_order[static_cast<size_t>(i)] = i;
    }
    const WordListCase cases[] = {
        {0x6110, 80, std::vector<int32_t>(in_order.begin(), in_order.begin() + 20)},
        {0x6111, 36, std::vector<int32_t>(in_order.begin(), in_order.begin() + 9)},
        {0x0613, 96, {0,  1,  2,  3,  4,  5,  7,  6,  8,  9,  11, 10,
                      12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {0x5019, 128, {0,  1,  2,  3,  4,  5,  7,  6,  8,  9,  11, 10, 12, 13, 16, 17,
                       20, 21, 18, 19, 22, 23, -1, -1, 24, 25, 26, 27, 28, 29, -1, -1}},
        {0x99C6, 256, in_order},
        {0x99C7, 128, std::vector<int32_t>(in_order.begin(), in_order.begin() + 32)},
    };
    for (const WordListCase& c : cases) {
        std::array<uint32_t, 65> record;
        record.fill(0xEEEEEEEE);
        ASSERT_EQ(Decode(c.iType, Counting(64), record.data(), c.size), c.size) << c.iType;
        for (size_t word = 0; word < c.sources.size(); ++word) {
            const int32_t source = c.sources[word];
            EXPECT_EQ(record[word], source < 0 ? 0u : 0x100u + static_cast<uint32_t>(source))
                << std::hex << c.iType << " word " << std::dec << word;
        }
        EXPECT_EQ(record[c.sources.size()], 0xEEEEEEEE) << c.iType; // nothing past the record
    }
}

TEST_F(MessageCardDecoder, CounterSizeMismatchesAndShortReplies) {
    std::array<uint32_t, 64> record{};
    EXPECT_EQ(Decode(0x6110, Counting(20), record.data(), 76), 0);
    EXPECT_EQ(Decode(0x5019, Counting(32), record.data(), 124), 0);
    EXPECT_EQ(Decode(0x99C6, Counting(64), record.data(), 252), -38);
    EXPECT_EQ(Decode(0x99C7, Counting(32), record.data(), 132), -38);
    EXPECT_EQ(record[0], 0u);
    EXPECT_EQ(Decode(0x6110, Counting(19), record.data(), 80), -7);
    EXPECT_EQ(Decode(0x5019, Counting(29), record.data(), 128), -7);
}

TEST_F(MessageCardDecoder, SmallReplies) {
    std::array<uint32_t, 33> record{};
    const Bytes counters = Counting(33);
    ASSERT_EQ(Decode(0x3210, counters, record.data(), 132), 132);
    EXPECT_EQ(record[8], 0x108u);
    // The 96 bytes behind the nine counters are copied as they came.
    EXPECT_EQ(std::memcmp(record.data() + 9, counters.data() + 36, 96), 0);
    EXPECT_EQ(Decode(0x7022, Counting(33), record.data(), 100), 0);

    record.fill(0);
    ASSERT_EQ(Decode(0x99A2, Counting(2), record.data(), 4), 4);
    EXPECT_EQ(record[0], 0x101u);
    ASSERT_EQ(Decode(0x1500, Counting(1), record.data(), 4), 4);
    EXPECT_EQ(record[0], 0x100u);
    record.fill(7);
    ASSERT_EQ(Decode(0x06B0, Counting(1), record.data(), 8), 8);
    EXPECT_EQ(record[0], 7u);
    EXPECT_EQ(record[1], 0x100u);
    EXPECT_EQ(Decode(0x06B0, Counting(1), record.data(), 12), 0);
}

TEST_F(MessageCardDecoder, DataCheckAndStreamBackground) {
    L3DataCheck check{};
    ASSERT_EQ(Decode(0x6103, Hex("01 000000 1122334455667788"), &check, 12), 12);
    EXPECT_EQ(check.bRcvMarkerCheck, 1);
    EXPECT_EQ(check.ucMarker[7], 0x88);

    Bytes reply = Hex("00010003");
    for (int i = 0; i < 64; ++i) {
        reply.push_back(static_cast<uint8_t>(0x80 + i));
    }
    L3StreamBGConfig background{};
    EXPECT_EQ(Decode(0x0755, reply, &background, 64, 4), 0);
    EXPECT_EQ(background.ucPattern[0], 0);
    ASSERT_EQ(Decode(0x0755, reply, &background, 64, 3), 64);
    EXPECT_EQ(background.ucPattern[63], 0xBF);
}

TEST_F(MessageCardDecoder, StreamExtensionHasNoPacketTypeOnTheWire) {
    Bytes reply(59);
    PutWord(reply, 0, 1000);
    reply[20] = 0x12; // uiInitialSeqNumber
    reply[21] = 0x34;
    reply[25] = 1;    // ucIncUDPPort
    reply[26] = 0x02; // uiIPLimitCount
    reply[27] = 0x03;
    reply[32] = 0x44; // ulBGPatternIndex
    reply[43] = 6;    // ucIPOptionsCount
    reply[44] = 0xC1; // ulCustomStreamID
    reply[47] = 0xC4;
    reply[48] = 1;    // ucEnableCustomStreamID
    reply[49] = 9;    // ucStepCount2
    reply[54] = 0x0A; // uiBlockCount2
    reply[55] = 0x0B;
    reply[58] = 0x77;
    reply.resize(59);
    L3StreamExtension extension{};
    extension.ucOAMHeaderPacketType = 0x5C;
    ASSERT_EQ(Decode(0x0720, reply, &extension, 64), 60);
    EXPECT_EQ(extension.ulFrameRate, 1000u);
    EXPECT_EQ(extension.uiInitialSeqNumber, 0x1234);
    EXPECT_EQ(extension.ucIncUDPPort, 1);
    EXPECT_EQ(extension.uiIPLimitCount, 0x0203);
    EXPECT_EQ(extension.ulBGPatternIndex, 0x44000000u);
    EXPECT_EQ(extension.ucIPOptionsCount, 6);
    EXPECT_EQ(extension.ulCustomStreamID, 0xC10000C4u);
    EXPECT_EQ(extension.ucEnableCustomStreamID, 1);
    EXPECT_EQ(extension.ucOAMHeaderPacketType, 0x5C);
    EXPECT_EQ(extension.ucStepCount2, 9);
    EXPECT_EQ(extension.uiBlockCount2, 0x0A0B);
    EXPECT_EQ(extension.ucReserved[2], 0x77);
}

TEST_F(MessageCardDecoder, StreamExtensionWordsLandInTheirOwnFields) {
    Bytes reply = Counting(15); // word n is 0x100 + n
    reply.resize(59);
    L3StreamExtension extension{};
    ASSERT_EQ(Decode(0x0720, reply, &extension, 64), 60);
    EXPECT_EQ(extension.ulFrameRate, 0x100u);
    EXPECT_EQ(extension.ulTxMode, 0x101u);
    EXPECT_EQ(extension.ulBurstCount, 0x102u);
    EXPECT_EQ(extension.ulMBurstCount, 0x103u);
    EXPECT_EQ(extension.ulBurstGap, 0x104u);
    EXPECT_EQ(extension.ulStartOffset, 0x107u);
}

TEST_F(MessageCardDecoder, AddressRecords) {
    Layer3Address address{};
    address.iGeneralIPResponse = 5;
    const Bytes reply = Hex("001020304050 FFFF 0A000001 FFFFFF00 0A0000FE 0A000002 8001 000A "
                            "0014 001E FFFFFFFF");
    ASSERT_EQ(Decode(0x1700, reply, &address, 44), 44);
    EXPECT_EQ(address.szMACAddress[5], 0x50);
    EXPECT_EQ(address.Gateway[3], 0xFE);
    EXPECT_EQ(address.iControl, 0x8001); // zero-extended
    EXPECT_EQ(address.iRIPTime, 30);
    EXPECT_EQ(address.iGeneralIPResponse, 0);

    // The IPv6 address comes back as it went out.
    Layer3IPv6Address sent{};
    std::memcpy(sent.ucMACAddress, "\x01\x02\x03\x04\x05\x06", 6);
    sent.ucPrefixLength = 48;
    sent.IP[3] = 0x33;
    sent.Gateway[9] = 0x99;
    sent.ucReserved[0] = 1;
    sent.ucReserved[20] = 2;
    Bytes wire(68);
    int32_t length = 0;
    ASSERT_EQ(codec.Encode(&length, wire.data(), 68, &sent, 68, 0x1702, 0, 0, 0), 68);
    Layer3IPv6Address back{};
    ASSERT_EQ(Decode(0x1704, wire, &back, 68), 68);
    EXPECT_EQ(std::memcmp(&back, &sent, sizeof sent), 0);
    EXPECT_EQ(Decode(0x1704, wire, &back, 64), -38);
}

TEST_F(MessageCardDecoder, ConfigurationRecords) {
    Layer3DHCPConfig dhcp{};
    ASSERT_EQ(Decode(0x870E,
                     Hex("00000010 01 000000 00000000 00000000 00000000 00000000 "
                         "0000000F"),
                     &dhcp, 28),
              28);
    EXPECT_EQ(dhcp.ulRate, 16u);
    EXPECT_EQ(dhcp.ucBroadcastEnable, 1);
    EXPECT_EQ(dhcp.ulReserved[4], 15u);
    EXPECT_EQ(Decode(0x870E, Bytes(28), &dhcp, 24), -38);

    BKARPConfig arp{};
    Bytes reply = Hex("01 01");
    reply.resize(20, 0x42);
    ASSERT_EQ(Decode(0x9A23, reply, &arp, 21), 20);
    EXPECT_EQ(arp.ucARPMode, 1);
    EXPECT_EQ(arp.ucReserved[17], 0x42);
    EXPECT_EQ(arp.ucReserved[18], 0);
    EXPECT_EQ(Decode(0x9A23, reply, &arp, 20), -38);
}

TEST_F(MessageCardDecoder, ArpStatusDerivesItsWaitingCount) {
    std::array<uint32_t, 31> record{};
    Bytes reply = Counting(24);
    PutWord(reply, 12, 10); // sent
    PutWord(reply, 13, 25); // answered
    ASSERT_EQ(Decode(0x99ED, reply, record.data(), 124), 124);
    EXPECT_EQ(record[12], 10u);
    EXPECT_EQ(record[13], 15u);
    EXPECT_EQ(record[14], 25u);
    EXPECT_EQ(record[15], 0x10Eu);
    // Record bytes 64 to 99 are wire bytes 60 to 95 as they came.
    EXPECT_EQ(std::memcmp(record.data() + 16, reply.data() + 60, 36), 0);
    PutWord(reply, 12, 30);
    ASSERT_EQ(Decode(0x99ED, reply, record.data(), 124), 124);
    EXPECT_EQ(record[13], 0u);
    EXPECT_EQ(Decode(0x99ED, reply, record.data(), 120), -38);
}

TEST_F(MessageCardDecoder, CaptureDataFillsTheAreaAndZeroesTheRest) {
    std::vector<uint8_t> record(2080, 0xEE);
    Bytes reply(120, 0x5A);
    ASSERT_EQ(Decode(0x2005, reply, record.data(), 2080), 100);
    EXPECT_EQ(HostWord(record[0], 3), 100u);
    EXPECT_EQ(record[32], 0x5A);
    EXPECT_EQ(record[131], 0x5A);
    EXPECT_EQ(record[132], 0);
    EXPECT_EQ(record[2079], 0);
    EXPECT_EQ(Decode(0x2005, Bytes{}, record.data(), 2080), 0);
    EXPECT_EQ(Decode(0x2005, Bytes(10), record.data(), 2080), -7);
    Bytes huge(3000, 1);
    ASSERT_EQ(Decode(0x2005, huge, record.data(), 2080), 2048);
    EXPECT_EQ(Decode(0x2005, reply, record.data(), 2000), 0);
}

Bytes GroupEntry(uint16_t tag, uint8_t group_byte) {
    Bytes entry = Hex("E0000001");
    entry.push_back(group_byte);
    entry.push_back(1);
    entry.push_back(static_cast<uint8_t>(tag >> 8));
    entry.push_back(static_cast<uint8_t>(tag));
    const Bytes rest = Hex("0A000002 000102030405 1234 00000011 00000022");
    entry.insert(entry.end(), rest.begin(), rest.end());
    return entry;
}

TEST_F(MessageCardDecoder, IgmpV3Groups) {
    std::vector<uint8_t> record(60);
    ASSERT_EQ(Decode(0x99CF, GroupEntry(0xBABC, 7), record.data(), 60), 28);
    const auto& head = *reinterpret_cast<const IgmpV3GroupHead*>(record.data());
    EXPECT_EQ(head.priority, 5);
    EXPECT_EQ(head.cfi, 1);
    EXPECT_EQ(head.vlan_id, 0x0ABC);
    EXPECT_EQ(head.group_byte, 7);
    EXPECT_EQ(head.group_word, 0x1234);
    EXPECT_EQ(head.mac_address[5], 5);
    EXPECT_EQ(HostWord(record[0], 6), 0x11u);
    EXPECT_EQ(HostWord(record[0], 7), 0x22u);

    Bytes two = GroupEntry(0x0001, 1);
    const Bytes second = GroupEntry(0x0002, 2);
    two.insert(two.end(), second.begin(), second.end());
    std::vector<uint8_t> records(180);
    EXPECT_EQ(Decode(0x99D3, two, records.data(), 180), 120); // two entries came
    EXPECT_EQ(records[60 + 20], 2);
    EXPECT_EQ(Decode(0x99D3, two, records.data(), 60), 60);

    std::array<uint32_t, 30> stats{};
    ASSERT_EQ(Decode(0x99D0, Counting(14), stats.data(), 120), 56);
    EXPECT_EQ(stats[5], 0u);
    EXPECT_EQ(stats[6], 0x100u);
    EXPECT_EQ(stats[17], 0x10Bu);
    const Bytes wire = Counting(14);
    EXPECT_EQ(std::memcmp(stats.data() + 18, wire.data() + 48, 8), 0);
}

TEST_F(MessageCardDecoder, PerStreamHistograms) {
    std::vector<uint32_t> record(200, 0xEEEEEEEE);
    Bytes reply = Counting(8); // two 16-byte entries
    PutWord(reply, 0, 0xF0000005);
    host.sizes[0x3025] = 144;
    EXPECT_EQ(Decode(0x3025, reply, record.data(), 300), -38);
    ASSERT_EQ(Decode(0x3025, reply, record.data(), 432), 2); // three asked, two came
    EXPECT_EQ(record[0], 5u);
    EXPECT_EQ(record[3], 0x103u);
    EXPECT_EQ(record[4], 0xEEEEEEEEu);
    EXPECT_EQ(record[36], 0x104u);
    EXPECT_EQ(record[72], 0xEEEEEEEEu);

    Bytes combo = Counting(25);
    PutWord(combo, 0, 0x10000009);
    ASSERT_EQ(Decode(0x3026, combo, record.data(), 308), 1);
    const std::vector<uint32_t> head = {9,     0x101, 0x102, 0x103, 0x104, 0, 0x105, 0,
                                        0x106, 0,     0x108, 0,     0x107, 0, 0x109};
    EXPECT_EQ(std::vector<uint32_t>(record.begin(), record.begin() + 15), head);
    EXPECT_EQ(record[43], 0u);
    EXPECT_EQ(record[44], 0x118u);

    ASSERT_EQ(Decode(0x3028, Counting(5), record.data(), 160), 1);
    const std::vector<uint32_t> sequence = {0x100, 0, 0x101, 0, 0x102, 0, 0x104};
    EXPECT_EQ(std::vector<uint32_t>(record.begin(), record.begin() + 7), sequence);

    ASSERT_EQ(Decode(0x3029, Counting(17), record.data(), 520), 1);
    EXPECT_EQ(record[1], 0u);
    EXPECT_EQ(record[32], 0x110u);
    ASSERT_EQ(Decode(0x3027, Counting(5), record.data(), 152), 1);
    EXPECT_EQ(record[4], 0u);
    EXPECT_EQ(record[5], 0x104u);
}

// A capture-statistics reply: count, then 20-byte entries numbered from `first`.
Bytes CaptureReply(uint32_t first, uint32_t count) {
    Bytes reply;
    PutWord(reply, 0, 0);
    PutWord(reply, 1, count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 2 + 5 * i;
        PutWord(reply, at, first + i);              // word 0
        PutWord(reply, at + 1, 0x1000 + first + i); // word 1
        PutWord(reply, at + 2, 0xAAAA0000 + first + i);
        PutWord(reply, at + 3, 3);                  // time stamp in card ticks
        PutWord(reply, at + 4, 0x2000 + first + i); // word 2
    }
    return reply;
}

TEST_F(MessageCardDecoder, CaptureStatisticsContinueUntilEveryRecordIsRead) {
    host.scale = 0x40000000;
    std::vector<CaptureStatsInfo> records(7);
    std::vector<std::pair<int32_t, int32_t>> asked;
    // The card carries at most three records a reply.
    host.read = [&](int32_t iType, int32_t index, int32_t count, void* record, int32_t size) {
        EXPECT_EQ(iType, 0x2004);
        asked.emplace_back(index, count);
        const Bytes reply =
            CaptureReply(static_cast<uint32_t>(index), static_cast<uint32_t>(std::min(count, 3)));
        return codec.Decode(static_cast<int32_t>(reply.size()), record, reply.data(), size, iType,
                            index, count, 0);
    };
    const Bytes first = CaptureReply(10, 3);
    ASSERT_EQ(codec.Decode(static_cast<int32_t>(first.size()), records.data(), first.data(), 7 * 44,
                           0x2004, 10, 7, 0),
              20 * 3 + 20 * 3 + 20 * 3);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{12, 5}, {14, 3}};
    EXPECT_EQ(asked, expected);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(records[i].words[0], 10 + i);
        EXPECT_EQ(records[i].words[2], 0x2000 + 10 + i);
        EXPECT_EQ(records[i].high_half, 0xAAAA);
        EXPECT_EQ(records[i].low_half, 10 + i);
        EXPECT_EQ(records[i].timestamp.high, 0u); // 3 x 2^30
        EXPECT_EQ(records[i].timestamp.low, 0xC0000000u);
    }
}

TEST_F(MessageCardDecoder, CaptureStatisticsStopWithoutProgress) {
    std::vector<uint8_t> area(3 * 44 + 88, 0xEE);
    uint8_t* records = area.data() + 44;
    int32_t reads = 0;
    host.read = [&](int32_t, int32_t index, int32_t count, void* record, int32_t size) {
        ++reads;
        const Bytes reply = CaptureReply(static_cast<uint32_t>(index), 1);
        return codec.Decode(static_cast<int32_t>(reply.size()), record, reply.data(), size, 0x2004,
                            index, count, 0);
    };
    // A reply of one record brings nothing new after the first: no endless re-reading.
    const Bytes one = CaptureReply(0, 1);
    EXPECT_EQ(Decode(0x2004, one, records, 3 * 44), 20);
    EXPECT_EQ(reads, 0);
    // A reply of none leaves the record alone and never writes before it.
    const Bytes none = CaptureReply(0, 0);
    std::vector<uint8_t> before(area.begin(), area.begin() + 44);
    EXPECT_EQ(Decode(0x2004, none, records, 3 * 44), 0);
    EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + 44), before);
    // A reply claiming more records than asked writes only the records asked for.
    const Bytes many = CaptureReply(0, 5);
    EXPECT_EQ(Decode(0x2004, many, records, 3 * 44), 60);
    EXPECT_EQ(area[44 + 3 * 44], 0xEE);
}

TEST_F(MessageCardDecoder, CaptureStatisticsContinuationFailureKeepsWhatWasRead) {
    std::vector<CaptureStatsInfo> records(6);
    host.read = [](int32_t, int32_t, int32_t, void*, int32_t) { return -27; };
    const Bytes first = CaptureReply(0, 3);
    EXPECT_EQ(Decode(0x2004, first, records.data(), 6 * 44), -27);
    EXPECT_EQ(records[2].words[0], 2u);
}

// A tracking-counter reply at `time` with (stream, count) pairs.
Bytes TrackingReply(uint32_t high, uint32_t low,
                    const std::vector<std::pair<uint32_t, uint32_t>>& streams) {
    Bytes reply;
    PutWord(reply, 0, static_cast<uint32_t>(streams.size()));
    PutWord(reply, 1, high);
    PutWord(reply, 2, low);
    PutWord(reply, 6, 0);
    for (size_t i = 0; i < streams.size(); ++i) {
        const size_t at = 7 * (i + 1);
        PutWord(reply, at, streams[i].first);
        PutWord(reply, at + 1, 0);
        PutWord(reply, at + 2, streams[i].second);
        PutWord(reply, at + 3, 0x77);
        PutWord(reply, at + 6, 0x99);
    }
    return reply;
}

TEST_F(MessageCardDecoder, TrackingRatesFromThePreviousReply) {
    host.port = 1;
    std::vector<uint32_t> record(1362, 0xEEEEEEEE);
    const Bytes first = TrackingReply(0, 1000, {{3, 500}, {9, 100}});
    ASSERT_EQ(Decode(0x99C2, first, record.data(), 5448), 28 * 3);
    EXPECT_EQ(record[0], 2u);
    EXPECT_EQ(record[2], 1000u);
    EXPECT_EQ(record[4], 1000u); // elapsed from 0 after a configuration
    EXPECT_EQ(record[5], 3u);
    EXPECT_EQ(record[7], 500u);
    EXPECT_EQ(record[8], 0x77u);
    EXPECT_EQ(record[11], 0x99u);
    EXPECT_EQ(record[12], 0u); // rate: 500 counts over 1000 ticks
    EXPECT_EQ(record[13], 0xEEEEEEEEu);
    EXPECT_EQ(record[26], 9u);

    const Bytes second = TrackingReply(0, 1010, {{3, 600}, {9, 100}});
    ASSERT_EQ(Decode(0x99C2, second, record.data(), 5448), 28 * 3);
    EXPECT_EQ(record[4], 10u);
    EXPECT_EQ(record[12], 10u); // 100 counts over 10 ticks
    EXPECT_EQ(record[33], 0u);

    // The receive table of the same port is its own.
    ASSERT_EQ(Decode(0x99C3, second, record.data(), 5448), 28 * 3);
    EXPECT_EQ(record[4], 1010u);
    EXPECT_EQ(record[12], 0u);
}

TEST_F(MessageCardDecoder, TrackingTimeStampCarryAndNoElapsedTime) {
    std::vector<uint32_t> record(1362);
    ASSERT_GT(Decode(0x99C2, TrackingReply(0, 0xFFFFFFFF, {{1, 10}}), record.data(), 5448), 0);
    ASSERT_GT(Decode(0x99C2, TrackingReply(1, 0, {{1, 20}}), record.data(), 5448), 0);
    EXPECT_EQ(record[3], 0u);
    EXPECT_EQ(record[4], 1u);
    EXPECT_EQ(record[12], 10u);
    // The same time stamp again: no time elapsed, rate 0 rather than a division by zero.
    ASSERT_GT(Decode(0x99C2, TrackingReply(1, 0, {{1, 30}}), record.data(), 5448), 0);
    EXPECT_EQ(record[4], 0u);
    EXPECT_EQ(record[12], 0u);
}

TEST_F(MessageCardDecoder, TrackingEntriesBeyondTheRecordAreNotWritten) {
    std::vector<std::pair<uint32_t, uint32_t>> streams;
    for (uint32_t i = 0; i < 70; ++i) {
        streams.emplace_back(i, i);
    }
    std::vector<uint32_t> record(1400, 0xEEEEEEEE);
    EXPECT_EQ(Decode(0x99C2, TrackingReply(0, 5, streams), record.data(), 5448), 28 * 65);
    EXPECT_EQ(record[0], 64u);
    EXPECT_EQ(record[1362], 0xEEEEEEEEu);
    // A record with room for two entries gets two.
    EXPECT_EQ(Decode(0x99C2, TrackingReply(0, 6, streams), record.data(), 20 + 2 * 84), 28 * 3);
    // A reply cut short gives only the entries it holds.
    Bytes cut = TrackingReply(0, 7, streams);
    cut.resize(28 * 4 + 10);
    EXPECT_EQ(Decode(0x99C2, cut, record.data(), 5448), 28 * 4);
}

TEST_F(MessageCardDecoder, NullArgumentsAndUnlistedITypes) {
    uint32_t word = 0;
    const Bytes reply = Counting(20);
    EXPECT_EQ(codec.Decode(80, nullptr, reply.data(), 80, 0x6110, 0, 0, 0), 0);
    EXPECT_EQ(codec.Decode(80, &word, nullptr, 80, 0x6110, 0, 0, 0), 0);
    EXPECT_EQ(Decode(0x5000, reply, &word, 4), -778);
    EXPECT_EQ(Decode(0x3004, reply, &word, 4), -778);
    EXPECT_EQ(host.other_decodes, 2);
}

} // namespace
