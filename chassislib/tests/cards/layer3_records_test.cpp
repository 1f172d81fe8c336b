// The card records of the layer-3 cards: stream records of every kind, the other set-up
// bodies, the name tables, and the decoders of what uploads bring back.
#include "base/byte_order.h"
#include "cards/layer3/layer3_name_tables.h"
#include "cards/layer3/layer3_record_codec.h"
#include "cards/layer3/layer3_records.h"
#include "cards/layer3/tcp_list_records.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/l3_structs.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "catalogue/structs/tcp_structs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" int32_t BKClearURLTable();
extern "C" int32_t BKClearURITable();
extern "C" int32_t BKClearURLObjLenTable();

namespace qvtbx {
namespace {

std::vector<uint8_t> Encode(int32_t iType, const void* record, int32_t length, int32_t iType2 = 0,
                            int32_t iType3 = 0, int32_t* result = nullptr) {
    std::vector<uint8_t> body(4096, 0xAA);
    const int32_t n = EncodeLayer3Structure(body.data(), static_cast<int32_t>(body.size()), record,
                                            length, iType, iType2, iType3, 0, Layer3CodecFacts{});
    if (result != nullptr) {
        *result = n;
    }
    body.resize(static_cast<size_t>(n > 0 ? n : 0));
    return body;
}

StreamIP IpStream() {
    StreamIP ip{};
    ip.ucActive = 1;
    ip.ucProtocolType = 2;
    ip.uiFrameLength = 0x0040;
    ip.ulVFD1PatternCount = 0x01020304;
    ip.ucVFD1StartVal[0] = 0x11;
    ip.DestinationMAC[0] = 0xDE;
    ip.SourceIP[3] = 0x07;
    ip.Protocol = 17;
    ip.extra[16] = 0x99;
    ip.uiActualSequenceNumber = 0x7777;
    ip.ulARPStart = 0xA1A2A3A4;
    ip.ulARPGap = 5;
    return ip;
}

TEST(Layer3StreamRecords, IpStreamCardRecord) {
    StreamIP ip = IpStream();
    // Host bytes 10, 11, 26 and 27 are alignment pads: they never reach the card.
    auto* bytes = reinterpret_cast<uint8_t*>(&ip);
    bytes[10] = bytes[11] = bytes[26] = bytes[27] = 0xEE;
    const std::vector<uint8_t> card = Encode(0x1002, &ip, sizeof ip, 3);
    ASSERT_EQ(card.size(), 104u);
    EXPECT_EQ(card[0], 1);
    EXPECT_EQ(card[1], 2);
    EXPECT_EQ(card[4], 0x00);
    EXPECT_EQ(card[5], 0x40);
    EXPECT_EQ(ReadU32BE(card.data(), 10), 0x01020304u);
    EXPECT_EQ(card[14], 0x11);
    EXPECT_EQ(card[40], 0xDE);
    EXPECT_EQ(card[63], 0x07);
    EXPECT_EQ(card[72], 17);
    EXPECT_EQ(card[89], 0x99);
    EXPECT_EQ(ReadU32BE(card.data(), 92), 0xA1A2A3A4u);
    EXPECT_EQ(ReadU32BE(card.data(), 100), 5u);
    for (const uint8_t byte : card) {
        EXPECT_NE(byte, 0xEE);
    }
    // The running sequence number's place is not set by the encoder.
    EXPECT_EQ(card[90], 0xAA);
}

TEST(Layer3StreamRecords, LengthMustFitTheKind) {
    uint8_t record[124] = {};
    EXPECT_EQ(Encode(0x1002, record, 112).size(), 0u); // IP takes 108
    EXPECT_EQ(Encode(0x1009, record, 108).size(), 0u); // IP VLAN takes 112
    EXPECT_EQ(Encode(0x1009, record, 112).size(), 104u);
    EXPECT_EQ(Encode(0x1068, record, 116).size(), 104u); // RTP VLAN
    EXPECT_EQ(Encode(0x10C0, record, 124).size(), 104u); // ICMP VLAN
    EXPECT_EQ(Encode(0x1072, record, 124).size(), 0u);   // no card encoding
}

TEST(Layer3StreamRecords, VlanTagWord) {
    StreamUDPVLAN udp{};
    udp.VLAN_Pri = 7;
    udp.VLAN_Cfi = 1;
    udp.VLAN_Vid = 0xFFF;
    udp.UDPSrc = 0x1234;
    udp.ucUDPChecksumEnable = 1;
    const std::vector<uint8_t> card = Encode(0x1007, &udp, sizeof udp);
    ASSERT_EQ(card.size(), 104u);
    EXPECT_EQ(ReadU16BE(card.data(), 78), 0xFFFF);
    EXPECT_EQ(ReadU16BE(card.data(), 72), 0x1234);
    EXPECT_EQ(card[80], 1);
    StreamRTPVLAN rtp{};
    rtp.VLAN_Pri = 5;
    rtp.VLAN_Vid = 100;
    rtp.RTPSyncSource = 0xCAFEF00D;
    rtp.ucUDPChecksumEnable = 1;
    const std::vector<uint8_t> rtp_card = Encode(0x1068, &rtp, sizeof rtp);
    EXPECT_EQ(ReadU16BE(rtp_card.data(), 78), 0xA064);
    EXPECT_EQ(ReadU32BE(rtp_card.data(), 80), 0xCAFEF00Du);
    EXPECT_EQ(rtp_card[85], 1);
    EXPECT_EQ(rtp_card[103], 0);
}

TEST(Layer3StreamRecords, VlanTagWordReadsBackIntoItsThreeFields) {
    struct Case {
        uint16_t tag;
        uint16_t priority, cfi, vid;
    };
    constexpr Case kCases[] = {
        {0x1000, 0, 1, 0}, {0x2800, 1, 0, 0x800}, {0xB123, 5, 1, 0x123}, {0xEFFF, 7, 0, 0xFFF}};
    constexpr int32_t kRtpVlanKind = 14;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        std::vector<uint8_t> card(104, 0);
        WriteU16BE(card.data(), 78, c.tag);
        StreamRTPVLAN rtp{};
        ASSERT_GT(qvtbx::DecodeStreamRecord(&rtp, sizeof rtp, card.data(), kRtpVlanKind), 0);
        EXPECT_EQ(rtp.VLAN_Pri, c.priority);
        EXPECT_EQ(rtp.VLAN_Cfi, c.cfi);
        EXPECT_EQ(rtp.VLAN_Vid, c.vid);
    }
}

TEST(Layer3StreamRecords, BodiesByOperation) {
    StreamIP ip = IpStream();
    StreamIP two[2] = {ip, ip};
    two[1].uiFrameLength = 0x80;
    const std::vector<uint8_t> define = Encode(0x1002, two, sizeof two);
    ASSERT_EQ(define.size(), 208u);
    EXPECT_EQ(define[104 + 5], 0x80);
    const std::vector<uint8_t> modify = Encode(0x1032, &ip, sizeof ip, 0x102);
    ASSERT_EQ(modify.size(), 106u);
    EXPECT_EQ(ReadU16BE(modify.data(), 0), 0x102);
    EXPECT_EQ(modify[2 + 5], 0x40);
    const std::vector<uint8_t> multi = Encode(0x1012, &ip, sizeof ip, 4, 9);
    ASSERT_EQ(multi.size(), 108u);
    EXPECT_EQ(ReadU16BE(multi.data(), 0), 4);
    EXPECT_EQ(ReadU16BE(multi.data(), 2), 9);
    EXPECT_EQ(Encode(0x1012, two, sizeof two, 4, 9).size(), 0u); // one template only
    const std::vector<uint8_t> several = Encode(0x1082, two, sizeof two, 4);
    ASSERT_EQ(several.size(), 4u + 208u);
    EXPECT_EQ(ReadU16BE(several.data(), 2), 2);
}

// Kinds whose information read is the exact inverse of their encoding.
TEST(Layer3StreamRecords, InformationReadInvertsTheEncoding) {
    struct Case {
        int32_t define;
        int32_t kind;
        int32_t size;
    };
    const Case cases[] = {{0x1002, 2, 108},  {0x1003, 3, 108},  {0x1004, 4, 108},
                          {0x1065, 13, 108}, {0x1068, 14, 116}, {0x1005, 99, 108}};
    for (const Case& c : cases) {
        std::vector<uint8_t> host(static_cast<size_t>(c.size));
        for (size_t i = 0; i < host.size(); ++i) {
            host[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        host[1] = static_cast<uint8_t>(c.kind);
        std::vector<uint8_t> card = Encode(c.define, host.data(), c.size);
        ASSERT_EQ(card.size(), 104u) << c.kind;
        std::vector<uint8_t> again(static_cast<size_t>(c.size), 0);
        const Layer3CodecFacts facts;
        ASSERT_EQ(DecodeLayer3Structure(again.data(), c.size, card.data(), 104, 0x1510, c.kind, 0,
                                        0, facts),
                  1)
            << c.kind;
        std::vector<uint8_t> card_again = Encode(c.define, again.data(), c.size);
        EXPECT_EQ(card_again, card) << c.kind;
    }
    // IPX records carry no ARP words: their last 24 card bytes are zero.
    std::vector<uint8_t> ipx(108, 0x5A);
    ipx[1] = 3;
    const std::vector<uint8_t> ipx_card = Encode(0x1003, ipx.data(), 108);
    ASSERT_EQ(ipx_card.size(), 104u);
    EXPECT_EQ(std::count(ipx_card.begin() + 80, ipx_card.end(), 0), 24);
    // IP and UDP reads take the card's running sequence number from card bytes 90 and 91.
    std::vector<uint8_t> ip_card(104, 0);
    ip_card[1] = 2;
    ip_card[90] = 0x12;
    ip_card[91] = 0x34;
    StreamIP read{};
    ASSERT_EQ(DecodeLayer3Structure(&read, sizeof read, ip_card.data(), 104, 0x1510, 2, 0, 0, {}),
              1);
    EXPECT_EQ(std::memcmp(&read.uiActualSequenceNumber, "\x12\x34", 2), 0);
    // Other kinds come back with their 64 protocol bytes as the card holds them.
    std::vector<uint8_t> card(104);
    for (size_t i = 0; i < card.size(); ++i) {
        card[i] = static_cast<uint8_t>(i);
    }
    card[1] = 11;
    StreamTCP tcp{};
    ASSERT_EQ(DecodeLayer3Structure(&tcp, sizeof tcp, card.data(), 104, 0x1510, 11, 0, 0, {}), 1);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&tcp)[44], 40);
    EXPECT_EQ(+tcp.uiFrameLength, 0x0405);
}

TEST(Layer3Records, StreamExtensionAndGroups) {
    L3StreamExtension extension{};
    extension.ulFrameRate = 1000;
    extension.ucEnableCustomStreamID = 1;
    extension.ucOAMHeaderPacketType = 0xEE; // not sent
    extension.ucStepCount2 = 2;
    extension.uiBlockCount2 = 0x0102;
    extension.ucReserved[2] = 9;
    const std::vector<uint8_t> define = Encode(0x1062, &extension, sizeof extension);
    ASSERT_EQ(define.size(), 60u);
    EXPECT_EQ(ReadU32BE(define.data(), 0), 1000u);
    EXPECT_EQ(define[48], 1);
    EXPECT_EQ(define[49], 2);
    EXPECT_EQ(ReadU16BE(define.data(), 54), 0x0102);
    EXPECT_EQ(define[58], 9);
    EXPECT_EQ(Encode(0x1063, &extension, sizeof extension, 3, 4).size(), 64u);
    EXPECT_EQ(Encode(0x1064, &extension, sizeof extension, 3).size(), 62u);
    EXPECT_EQ(Encode(0x1062, &extension, 63).size(), 0u);

    Layer3GroupInfo group{};
    group.ucGroupId = 3;
    group.ulFrameLength = 0x11223344;
    group.uiMembers[99] = 0xABCD;
    const std::vector<uint8_t> info = Encode(0x7101, &group, sizeof group);
    ASSERT_EQ(info.size(), 217u);
    EXPECT_EQ(info[4], 3);
    EXPECT_EQ(ReadU32BE(info.data(), 5), 0x11223344u);
    EXPECT_EQ(ReadU16BE(info.data(), 215), 0xABCD);

    Layer3StreamGroup stream_group{};
    stream_group.ulFrameGap = 96;
    stream_group.uiNumberOfStreams = 0x0102;
    stream_group.uiMembers[0] = 7;
    const std::vector<uint8_t> defined = Encode(0x7102, &stream_group, sizeof stream_group, 6);
    ASSERT_EQ(defined.size(), 217u);
    EXPECT_EQ(defined[4], 6);
    EXPECT_EQ(ReadU32BE(defined.data(), 9), 96u);
    EXPECT_EQ(ReadU16BE(defined.data(), 13), 0x0102);
    EXPECT_EQ(ReadU16BE(defined.data(), 17), 7);
    EXPECT_EQ(Encode(0x7102, &stream_group, 211, 6).size(), 0u);
    const std::vector<uint8_t> removed = Encode(0x7103, nullptr, 0, 0x12);
    EXPECT_EQ(removed, (std::vector<uint8_t>{0, 0, 0, 0x12}));
}

TEST(Layer3Records, WordListsAndArrays) {
    int32_t n = 0;
    const uint32_t gap = 0x1234;
    std::vector<uint8_t> body = Encode(0x1806, &gap, 4, 0, 0, &n);
    EXPECT_EQ(n, 1);
    const uint32_t action = 2;
    body = Encode(0x8707, &action, 4, 9, 0, &n);
    ASSERT_EQ(n, 2);
    uint32_t words[2];
    std::memcpy(words, body.data(), 8);
    EXPECT_EQ(words[0], 9u);
    EXPECT_EQ(words[1], 2u);
    Layer3DHCPConfig config{};
    config.ulRate = 50;
    Encode(0x870A, &config, sizeof config, 0, 0, &n);
    EXPECT_EQ(n, 7);
    Encode(0x870A, &config, 24, 0, 0, &n);
    EXPECT_EQ(n, 0);

    std::vector<uint32_t> array(5 + 3, 0);
    array[0] = 1;
    array[3] = 3; // ulFieldCount
    array[5] = 0xAABBCCDD;
    body = Encode(0x1050, array.data(), static_cast<int32_t>(array.size() * 4));
    ASSERT_EQ(body.size(), 32u);
    EXPECT_EQ(ReadU32BE(body.data(), 20), 0xAABBCCDDu);
    array[3] = 1000; // more values than the record holds
    EXPECT_EQ(Encode(0x1050, array.data(), static_cast<int32_t>(array.size() * 4)).size(), 0u);
}

// The connection data: 34 words big-endian, the URL as it stands, then zeros where the
// record's reserved bytes are, whatever the caller left in them.
TEST(Layer3Records, ConnectionDataSendsZerosForItsReservedBytes) {
    TCPISPConnectionData data;
    std::memset(&data, 0x55, sizeof data);
    data.ulType = 0x01020304;
    data.ulDataExpected = 0x0A0B0C0D;
    std::memcpy(data.ucURL, "www.example.test/a1", 20);
    int32_t n = 0;
    const std::vector<uint8_t> body =
        Encode(TCP_SET_ISP_CONNECTIONDATA, &data, sizeof data, 0, 0, &n);
    ASSERT_EQ(n, 284);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 0x01020304u);
    EXPECT_EQ(ReadU32BE(body.data(), 132), 0x0A0B0C0Du);
    EXPECT_EQ(std::memcmp(body.data() + 136, "www.example.test/a1", 20), 0);
    EXPECT_EQ(std::count(body.begin() + 156, body.end(), 0), 128);
}

// TCP configuration bodies: the extended HTTP settings as eight 16-bit words, at most 20 URL
// object lengths, and the distribution questions counting the host records the link expects.
TEST(Layer3Records, HttpBodiesAndDistributionQuestions) {
    TCPHTTPExtendedConfig extended{};
    extended.uiExtendedTestMode = 0x0102;
    extended.uiKeepAlive = 0x0F10;
    int32_t n = 0;
    std::vector<uint8_t> body = Encode(0x7058, &extended, sizeof extended, 0, 0, &n);
    ASSERT_EQ(n, 32);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 0x0102);
    EXPECT_EQ(ReadU16BE(body.data(), 14), 0x0F10);
    EXPECT_EQ(std::count(body.begin() + 16, body.end(), 0), 16);

    std::vector<uint32_t> lengths(1 + 30, 5);
    lengths[0] = 25;
    body = Encode(0x7056, lengths.data(), static_cast<int32_t>(lengths.size() * 4), 0, 0, &n);
    ASSERT_EQ(n, 4 + 20 * 4);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 20u);

    for (const auto& [iType, record] : {std::pair{0x7054, 132}, std::pair{0x709C, 12}}) {
        std::vector<uint8_t> question(16, 0xAA);
        Layer3CodecFacts facts;
        facts.expected_length = 3 * record;
        ASSERT_EQ(EncodeLayer3Structure(question.data(), 16, nullptr, 0, iType, 9, 0, 0, facts), 8);
        EXPECT_EQ(ReadU32BE(question.data(), 0), 9u);
        EXPECT_EQ(ReadU32BE(question.data(), 4), 3u) << std::hex << iType;
    }
}

struct UrlRecord {
    uint16_t count;
    char names[20][8];
};

UrlRecord Urls(std::initializer_list<const char*> names) {
    UrlRecord record{};
    for (const char* name : names) {
        std::strncpy(record.names[record.count++], name, 8);
    }
    return record;
}

TEST(Layer3NameTables, UrlTable) {
    BKClearURLTable();
    const UrlRecord first = Urls({"a", "bb"});
    int32_t n = 0;
    std::vector<uint8_t> body = Encode(0x0063, &first, sizeof first, 0, 0, &n);
    ASSERT_EQ(n, 4 + 2 * 4 + 3);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 2u);
    EXPECT_EQ(ReadU16BE(body.data(), 4), 1);  // length of "a"
    EXPECT_EQ(ReadU16BE(body.data(), 6), 0);  // index 0
    EXPECT_EQ(ReadU16BE(body.data(), 10), 1); // index 1
    EXPECT_EQ(std::string(body.begin() + 12, body.end()), "abb");
    // A name already in the table keeps its index.
    body = Encode(0x0063, &first, sizeof first, 0, 0, &n);
    EXPECT_EQ(ReadU16BE(body.data(), 10), 1);
    EXPECT_EQ(NameCount(NameTable::kUrl), 2);
    // Equal names in one record refuse it.
    const UrlRecord twice = Urls({"x", "x"});
    Encode(0x0063, &twice, sizeof twice, 0, 0, &n);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(NameCount(NameTable::kUrl), 2);
    // A record too short for its own count, or none at all, is refused.
    std::vector<uint8_t> body_out(64);
    EXPECT_EQ(EncodeNameRecord(NameTable::kUrl, body_out.data(), 64, &first, 1), -5);
    EXPECT_EQ(EncodeNameRecord(NameTable::kUrl, body_out.data(), 64, nullptr, sizeof first), -5);
    EXPECT_EQ(NameCount(NameTable::kUrl), 2);

    UrlRecord many{};
    for (int i = 0; i < 17; ++i) {
        std::snprintf(many.names[many.count++], 8, "m%d", i);
    }
    Encode(0x0063, &many, sizeof many, 0, 0, &n);
    EXPECT_GT(n, 0);
    EXPECT_EQ(NameCount(NameTable::kUrl), 19);
    // Past 20 names the record is refused and its new names are taken out again.
    const UrlRecord over = Urls({"p", "q"});
    Encode(0x0063, &over, sizeof over, 0, 0, &n);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(NameCount(NameTable::kUrl), 19);
    EXPECT_EQ(NameAt(NameTable::kUrl, 2), "m0");

    // Distribution records name their URL by index; 20 and beyond are unknown.
    uint8_t card[24] = {};
    WriteU32BE(card, 0, 1);
    WriteU32BE(card, 4, 33);
    WriteU32BE(card, 8, 20);
    WriteU32BE(card, 16, 0xFFFFFFFF);
    uint8_t host[36] = {};
    EXPECT_EQ(DecodeLayer3Structure(host, 36, card, 24, 0x709C, 0, 3, 0, {}), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(host), "bb");
    uint32_t count = 0;
    std::memcpy(&count, host + 8, 4);
    EXPECT_EQ(count, 33u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host + 12), 7), "UnKnown");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host + 24), 7), "UnKnown");

    BKClearURLTable();
    const UrlRecord again = Urls({"zz"});
    body = Encode(0x0063, &again, sizeof again, 0, 0, &n);
    EXPECT_EQ(ReadU16BE(body.data(), 6), 0);
}

// URIs travel as their host part and the rest, each under the name's one index.
TEST(Layer3NameTables, UriTableSplitsHostAndRest) {
    BKClearURITable();
    TCPURIArray uris{};
    uris.ulNumOfURIElements = 2;
    std::strcpy(uris.URI[0], "host.test/a/b");
    std::strcpy(uris.URI[1], "plain");
    int32_t n = 0;
    std::vector<uint8_t> body = Encode(0x7051, &uris, sizeof uris, 0, 0, &n);
    ASSERT_EQ(n, 4 + 2 * 8 + 13 + 5);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 2u);
    const uint16_t heads[8] = {9, 0, 4, 0, 5, 1, 0, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ReadU16BE(body.data(), 4 + 2 * i), heads[i]) << i;
    }
    EXPECT_EQ(std::string(body.begin() + 20, body.end()), "host.test/a/bplain");
    EXPECT_EQ(NameCount(NameTable::kUri), 2);
    BKClearURITable();
    EXPECT_EQ(NameCount(NameTable::kUri), 0);
}

// The URL object lengths a record sends stay in the table (at most 20) until the clear call.
TEST(Layer3NameTables, UrlObjectLengthTable) {
    EXPECT_EQ(BKClearURLObjLenTable(), 0);
    std::vector<uint32_t> lengths = {3, 100, 200, 300, 7};
    int32_t n = 0;
    Encode(0x7056, lengths.data(), static_cast<int32_t>(lengths.size() * 4), 0, 0, &n);
    ASSERT_EQ(n, 4 + 3 * 4);
    EXPECT_EQ(UrlObjectLengthCount(), 3);
    EXPECT_EQ(UrlObjectLengthAt(0), 100u);
    EXPECT_EQ(UrlObjectLengthAt(2), 300u);
    EXPECT_EQ(UrlObjectLengthAt(3), 0u) << "beyond the entries in use";

    std::vector<uint32_t> many(1 + 25, 9);
    many[0] = 25;
    Encode(0x7056, many.data(), static_cast<int32_t>(many.size() * 4), 0, 0, &n);
    EXPECT_EQ(UrlObjectLengthCount(), 20);
    EXPECT_EQ(UrlObjectLengthAt(19), 9u);

    EXPECT_EQ(BKClearURLObjLenTable(), 0);
    EXPECT_EQ(UrlObjectLengthCount(), 0);
    EXPECT_EQ(UrlObjectLengthAt(0), 0u);
}

// The card's data length bounds the start: a start at the length itself begins at 0.
TEST(Layer3Decoders, CaptureDataStartAtTheLength) {
    std::vector<uint8_t> card(2 + 2048, 9);
    WriteU16BE(card.data(), 0, 100);
    std::vector<uint8_t> host(2080, 0xCC);
    const uint32_t start = 100, requested = 0;
    std::memcpy(host.data() + 4, &start, 4);
    std::memcpy(host.data() + 8, &requested, 4);
    ASSERT_EQ(DecodeLayer3Structure(host.data(), 2080, card.data(),
                                    static_cast<int32_t>(card.size()), 0x2005, 7, 0, 0, {}),
              1);
    uint32_t words[4];
    std::memcpy(words, host.data(), 16);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[3], 100u);
    // A reply of its length field alone is read as one without data.
    const std::vector<uint8_t> bare = {0, 100};
    ASSERT_EQ(DecodeLayer3Structure(host.data(), 2080, bare.data(), 2, 0x2005, 7, 0, 0, {}), 1);
    std::memcpy(words, host.data(), 16);
    EXPECT_EQ(words[1], 0u);
}

TEST(Layer3Decoders, CaptureData) {
    std::vector<uint8_t> card(2 + 2048, 0);
    WriteU16BE(card.data(), 0, 100);
    for (int i = 0; i < 100; ++i) {
        card[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    }
    std::vector<uint8_t> host(2080, 0xCC);
    const uint32_t start = 3000, requested = 10;
    std::memcpy(host.data() + 4, &start, 4);
    std::memcpy(host.data() + 8, &requested, 4);
    ASSERT_EQ(DecodeLayer3Structure(host.data(), 2080, card.data(),
                                    static_cast<int32_t>(card.size()), 0x2005, 7, 0, 0, {}),
              1);
    uint32_t words[4];
    std::memcpy(words, host.data(), 16);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 0u); // a start beyond the data begins at 0
    EXPECT_EQ(words[3], 10u);
    EXPECT_EQ(host[32], 1);
    EXPECT_EQ(host[41], 10);
    EXPECT_EQ(host[42], 0); // the rest of the area is cleared

    // A stated length beyond what the card sent is cut to the bytes that came.
    std::vector<uint8_t> short_card(2 + 16, 5);
    WriteU16BE(short_card.data(), 0, 0xFFFF);
    const uint32_t all = 0;
    std::memcpy(host.data() + 4, &all, 4);
    std::memcpy(host.data() + 8, &all, 4);
    ASSERT_EQ(DecodeLayer3Structure(host.data(), 2080, short_card.data(), 18, 0x2005, 0, 0, 0, {}),
              1);
    std::memcpy(words, host.data(), 16);
    EXPECT_EQ(words[3], 16u);
}

uint32_t MapStatus(uint8_t status) { return status == 0x01 ? 0x0008u : 0u; }

TEST(Layer3Decoders, CaptureStatistics) {
    uint8_t card[2 + 4 + 4 + 1] = {};
    WriteU16BE(card, 0, 4);
    WriteU32BE(card, 6, 3);
    card[10] = 0x01;
    Layer3CodecFacts facts;
    facts.timestamp_scale = 100;
    facts.map_capture_status = MapStatus;
    uint8_t host[44] = {};
    ASSERT_EQ(DecodeLayer3Structure(host, 44, card, sizeof card, 0x2004, 9, 0, 0, facts), 1);
    uint32_t words[5];
    std::memcpy(words, host, 20);
    EXPECT_EQ(words[0], 9u);
    EXPECT_EQ(words[1], 4u);
    EXPECT_EQ(words[2], 0x0008u);
    EXPECT_EQ(words[3], 0u);   // high half of the scaled time stamp
    EXPECT_EQ(words[4], 300u); // low half
    // The older capture information: index, status byte and a zero, length, raw time stamp.
    uint8_t fst[12];
    std::memset(fst, 0xCC, sizeof fst);
    ASSERT_EQ(DecodeLayer3Structure(fst, 12, card, sizeof card, 0x0506, 9, 0, 0, facts), 1);
    EXPECT_EQ(fst[4], 0x01);
    EXPECT_EQ(fst[5], 0);
    uint16_t length = 0;
    std::memcpy(&length, fst + 6, 2);
    EXPECT_EQ(length, 4u);
    std::memcpy(words, fst + 8, 4);
    EXPECT_EQ(words[0], 3u);
    // A length that runs past the card bytes is a malformed reply.
    WriteU16BE(card, 0, 200);
    EXPECT_EQ(DecodeLayer3Structure(host, 44, card, sizeof card, 0x2004, 9, 0, 0, facts), -7);
}

TEST(Layer3Decoders, TransmitAddressByCard) {
    std::vector<uint8_t> card(112, 0);
    card[0] = 0x00;
    card[5] = 0x42;
    WriteU16BE(card.data(), 22, 3); // iControl
    WriteU16BE(card.data(), 30, 1); // iGeneralIPResponse
    Layer3Address address{};
    Layer3CodecFacts facts;
    facts.card = {'F', 0, 23, 0, 0};
    ASSERT_EQ(DecodeLayer3Structure(&address, 44, card.data(), 32, 0x1700, 0, 0, 0, facts), 1);
    EXPECT_EQ(+address.szMACAddress[5], 0x42);
    EXPECT_EQ(+address.iControl, 3);
    EXPECT_EQ(+address.iGeneralIPResponse, 1);
    // An older layer-3 card keeps the address further in and its settings in single bytes.
    std::vector<uint8_t> old(112, 0);
    old[80 + 5] = 0x24;
    old[106] = 1;
    old[108] = 1;
    old[111] = 9;
    old[102] = 6;
    facts.card = {'A', 100, 10, 0, 0};
    ASSERT_EQ(DecodeLayer3Structure(&address, 44, old.data(), 112, 0x1700, 0, 0, 0, facts), 1);
    EXPECT_EQ(+address.szMACAddress[5], 0x24);
    EXPECT_EQ(+address.iControl, 6);
    old[106] = 0;
    old[107] = 1;
    ASSERT_EQ(DecodeLayer3Structure(&address, 44, old.data(), 112, 0x1700, 0, 0, 0, facts), 1);
    EXPECT_EQ(+address.iControl, 5);
    EXPECT_EQ(+address.iPingTime, 9);
    EXPECT_EQ(+address.iGeneralIPResponse, 6);
    facts.card = {'A', 117, 10, 0, 0};
    std::vector<uint8_t> shifted(108, 0);
    shifted[76 + 5] = 0x17;
    ASSERT_EQ(DecodeLayer3Structure(&address, 44, shifted.data(), 108, 0x1700, 0, 0, 0, facts), 1);
    EXPECT_EQ(+address.szMACAddress[5], 0x17);
    facts.card = {'G', 0, 10, 0, 0};
    EXPECT_EQ(DecodeLayer3Structure(&address, 44, old.data(), 112, 0x1700, 0, 0, 0, facts), -13);
}

TEST(Layer3Decoders, HistogramRecords) {
    // Sequence per stream: three card words as 64-bit counters, the fourth card word skipped.
    uint8_t card[40] = {};
    WriteU32BE(card, 0, 1);
    WriteU32BE(card, 4, 2);
    WriteU32BE(card, 8, 3);
    WriteU32BE(card, 12, 0xEEEEEEEE);
    WriteU32BE(card, 16, 5);
    WriteU32BE(card, 20, 11);
    std::vector<uint32_t> host(80, 0xCCCCCCCC);
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 320, card, 40, 0x3028, 0, 0, 0, {}), 2);
    EXPECT_EQ(host[0], 0u);
    EXPECT_EQ(host[1], 1u);
    EXPECT_EQ(host[3], 2u);
    EXPECT_EQ(host[5], 3u);
    EXPECT_EQ(host[6], 5u);
    EXPECT_EQ(host[7], 0xCCCCCCCCu); // not named: stays
    EXPECT_EQ(host[41], 11u);        // second record
    // Latency over time: four words, then the fifth card word as a 64-bit counter whose high
    // word is cleared even where the caller's record held something.
    std::vector<uint32_t> over_time(38, 0xCCCCCCCC);
    EXPECT_EQ(DecodeLayer3Structure(over_time.data(), 152, card, 20, 0x3027, 0, 0, 0, {}), 1);
    EXPECT_EQ(over_time[3], 0xEEEEEEEEu);
    EXPECT_EQ(over_time[4], 0u);
    EXPECT_EQ(over_time[5], 5u);
    EXPECT_EQ(over_time[6], 0xCCCCCCCCu);
    // Latency per stream: card 14 bytes into host 16.
    uint8_t latency[14] = {};
    WriteU32BE(latency, 0, 7);
    WriteU16BE(latency, 4, 8);
    WriteU32BE(latency, 10, 9);
    uint32_t out[4] = {};
    EXPECT_EQ(DecodeLayer3Structure(out, 16, latency, 14, 0x3004, 0, 0, 0, {}), 1);
    EXPECT_EQ(out[0], 7u);
    EXPECT_EQ(out[3], 9u);
    // The caller's length bounds the records decoded.
    EXPECT_EQ(DecodeLayer3Structure(out, 15, latency, 14, 0x3004, 0, 0, 0, {}), 0);
}

// Card byte i holds i + 1: each case names host places and the card bytes they must hold.
TEST(Layer3Decoders, RecordFieldsByIType) {
    std::vector<uint8_t> card(400);
    for (size_t i = 0; i < card.size(); ++i) {
        card[i] = static_cast<uint8_t>(i + 1);
    }
    struct Check {
        int32_t host;
        int32_t width; // 1, 2 or 4 bytes, host order
        uint32_t value;
    };
    struct Case {
        int32_t iType;
        int32_t iType2;
        int32_t host_length;
        int32_t card_length;
        int32_t result;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {0x8705, 0, 36, 36, 1, {{28, 2, 0x1D1E}, {30, 2, 0x1F20}, {32, 4, 0x21222324}}},
        {0x8704, 0, 24, 24, 1, {{4, 2, 0x0506}, {22, 2, 0x1718}}},
        {0x1519, 0, 24, 24, 1, {{20, 4, 0x15161718}}},
        {0x2003, 0, 120, 120, 1, {{20, 4, 0x15161718}, {119, 1, 120}}},
        {0x7029, 0, 6, 6, 2, {{0, 2, 0x0102}, {2, 1, 3}, {5, 1, 6}}},
        {0x7021, 1, 11, 11, 1, {{0, 4, 0x01020304}, {9, 1, 10}, {10, 1, 11}}},
        {0x3003, 0, 12, 12, 1, {{0, 2, 0x0102}, {2, 2, 0x0304}, {8, 4, 0x090A0B0C}}},
        // Combination per stream: card 20, 24, 32, 28 as 64-bit counters at host 24 to 48.
        {0x3026,
         0,
         308,
         100,
         1,
         {{28, 4, 0x15161718},
          {36, 4, 0x191A1B1C},
          {40, 4, 0},
          {44, 4, 0x21222324},
          {52, 4, 0x1D1E1F20},
          {60, 4, 0x25262728}}},
        // Multicast latency per stream: card 32 is not read; the 16 values start at card 36.
        {0x3011, 0, 356, 100, 1, {{44, 4, 0x1D1E1F20}, {48, 4, 0}, {52, 4, 0x25262728}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> host(static_cast<size_t>(c.host_length), 0xCC);
        EXPECT_EQ(DecodeLayer3Structure(host.data(), c.host_length, card.data(), c.card_length,
                                        c.iType, c.iType2, 5, 0, {}),
                  c.result)
            << std::hex << c.iType;
        for (const Check& check : c.checks) {
            uint32_t value = 0;
            if (check.width == 1) {
                value = host[static_cast<size_t>(check.host)];
            } else if (check.width == 2) {
                uint16_t half = 0;
                std::memcpy(&half, host.data() + check.host, 2);
                value = half;
            } else {
                std::memcpy(&value, host.data() + check.host, 4);
            }
            EXPECT_EQ(value, check.value)
                << std::hex << c.iType << " at " << std::dec << check.host;
        }
    }
    // A packet is at most 2048 bytes, whatever length the card states.
    std::vector<uint8_t> packet(2 + 3000, 7);
    WriteU16BE(packet.data(), 0, 3000);
    std::vector<uint8_t> host(2 + 3000, 0);
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 3002, packet.data(), 3002, 0x2002, 0, 0, 0, {}),
              2050);
}

TEST(Layer3Decoders, TcpListSummary) {
    std::vector<uint8_t> card(11 * 3, 0);
    card[0] = 0x5A;
    WriteU16BE(card.data(), 1, 2); // two entries follow
    WriteU32BE(card.data(), 11, 0x0A000001);
    card[11 + 10] = 1;
    WriteU32BE(card.data(), 22, 0x0A000002);
    TCPArpEntry entries[4] = {};
    static_assert(sizeof(TCPArpEntry) == 11);
    // The summary alone.
    EXPECT_EQ(DecodeLayer3Structure(entries, 44, card.data(), 33, 0x7021, 0, 1, 1, {}), 1);
    uint32_t number = 0;
    std::memcpy(&number, &entries[0], 4);
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(entries)[10], 0x5A);
    // The entries behind the summary, no more than the summary names.
    std::memset(entries, 0, sizeof entries);
    EXPECT_EQ(DecodeLayer3Structure(entries, 44, card.data(), 33, 0x7021, 0, 10, 0, {}), 2);
    // The summary counts as the first of the iType3 records asked for.
    EXPECT_EQ(DecodeLayer3Structure(entries, 44, card.data(), 33, 0x7021, 0, 2, 0, {}), 1);
    EXPECT_EQ(+entries[0].ulIpAddress, 0x0A000001u);
    EXPECT_EQ(+entries[1].ulIpAddress, 0x0A000002u);
}

// The summary byte and count land where each list keeps them, at their own widths.
TEST(Layer3Decoders, TcpListSummaryPlaces) {
    std::vector<uint8_t> card(37, 0);
    card[0] = 0x5A;
    WriteU16BE(card.data(), 1, 3);
    std::vector<uint8_t> host(37, 0xCC);
    // The second receive log: the count at 0, the byte widened to 32 bits at 2.
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 16, card.data(), 16, 0x700B, 0, 1, 1, {}), 1);
    uint16_t number = 0;
    std::memcpy(&number, host.data(), 2);
    EXPECT_EQ(number, 3u);
    uint32_t byte = 0;
    std::memcpy(&byte, host.data() + 2, 4);
    EXPECT_EQ(byte, 0x5Au);
    // The receive log: the count at 20, the byte at 36.
    std::fill(host.begin(), host.end(), 0xCC);
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 37, card.data(), 37, 0x700A, 0, 1, 1, {}), 1);
    std::memcpy(&number, host.data() + 20, 2);
    EXPECT_EQ(number, 3u);
    EXPECT_EQ(host[36], 0x5A);
}

// IGMP time stamps: the address, then the two times; the long record clears what lies between.
TEST(Layer3Decoders, IgmpTimeStamps) {
    uint8_t card[12] = {10, 0, 0, 1};
    WriteU32BE(card, 4, 7);
    WriteU32BE(card, 8, 9);
    std::vector<uint8_t> host(40, 0xCC);
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 40, card, 12, 0x7019, 0, 0, 0, {}), 40);
    EXPECT_EQ(host[3], 1);
    EXPECT_EQ(std::count(host.begin() + 4, host.begin() + 16, 0), 12);
    uint32_t times[2];
    std::memcpy(times, host.data() + 16, 8);
    EXPECT_EQ(times[0], 7u);
    EXPECT_EQ(times[1], 9u);
    EXPECT_EQ(host[24], 0xCC);
}

TEST(Layer3Decoders, DhcpExtendedOnAMultiLayerCard) {
    std::vector<uint8_t> card(60, 0);
    WriteU32BE(card.data(), 0, 42);
    card[36] = 1;
    card[52] = 2;
    card[56] = 3;
    std::vector<uint8_t> host(540, 0xCC);
    Layer3CodecFacts facts;
    facts.card.model = 23;
    EXPECT_EQ(DecodeLayer3Structure(host.data(), 540, card.data(), 60, 0x8706, 0, 0, 0, facts), 1);
    uint32_t first = 0;
    std::memcpy(&first, host.data(), 4);
    EXPECT_EQ(first, 42u);
    EXPECT_EQ(host[36], 1);
    EXPECT_EQ(host[100], 2);
    EXPECT_EQ(host[228], 3);
    EXPECT_EQ(host[300], 0);
}

TEST(Layer3Decoders, CountsAndPackets) {
    const uint8_t count_card[2] = {0x01, 0x02};
    uint32_t count = 0;
    EXPECT_EQ(DecodeLayer3Structure(&count, 4, count_card, 2, 0x1500, 0, 0, 0, {}), 1);
    EXPECT_EQ(count, 0x0102u);
    Layer3CodecFacts facts;
    facts.card = {'A', 100, 10, 0, 0};
    EXPECT_EQ(DecodeLayer3Structure(&count, 4, count_card, 2, 0x99A1, 0, 0, 0, facts), 1);
    EXPECT_EQ(count, 1u);
    uint8_t packet[2 + 4] = {0x10, 0x00, 1, 2, 3, 4}; // states 4096 bytes, carries 4
    uint8_t host[2050] = {};
    EXPECT_EQ(DecodeLayer3Structure(host, 2050, packet, 6, 0x2002, 0, 0, 0, {}), 6);
    EXPECT_EQ(host[5], 4);
}

// The TCP list records read from an iType2 other than 0 (no summary): every field big-endian at
// its own width, at most iType3 records, never more than the caller's length holds.
TEST(Layer3Decoders, TcpListRecords) {
    struct Case {
        int32_t iType;
        std::vector<uint8_t> card;
        std::function<void(const uint8_t*)> check;
    };
    const Case cases[] = {
        {TCP_GET_RX_LOG_2,
         {0, 7, 0x80, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0x10, 0, 0x12, 0x34},
         [](const uint8_t* host) {
             TCPDataLogEventRx2 event;
             std::memcpy(&event, host, sizeof event);
             EXPECT_EQ(+event.uiConnId, 7);
             EXPECT_EQ(+event.ulFlags, 0x80000001u);
             EXPECT_EQ(+event.ulTimeStamp, 9u);
             EXPECT_EQ(+event.ulLength, 0x1000u);
             EXPECT_EQ(+event.uiWindow, 0x1234);
         }},
        {TCP_GET_TX_TIME_INFO,
         {0, 1, 0, 3, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 1, 0, 0, 0, 0, 4, 0, 0, 0x0C, 0x80},
         [](const uint8_t* host) {
             TCPTransRateInfo rate;
             std::memcpy(&rate, host, sizeof rate);
             EXPECT_EQ(+rate.uiStatus, 1);
             EXPECT_EQ(+rate.uiConnId, 3);
             EXPECT_EQ(+rate.ulStartTime, 10u);
             EXPECT_EQ(+rate.ulEndTime, 20u);
             EXPECT_EQ(+rate.ulBytes, 256u);
             EXPECT_EQ(+rate.ulFrames, 4u);
             EXPECT_EQ(+rate.ulRate, 3200u);
         }},
        {TCP_GET_TX_LOG,
         {0, 2, 0, 1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0x40, 0},
         [](const uint8_t* host) {
             TCPDataLogEventTx event;
             std::memcpy(&event, host, sizeof event);
             EXPECT_EQ(+event.uiConnId, 2);
             EXPECT_EQ(+event.uiEvent, 1);
             EXPECT_EQ(+event.ulTimeStamp, 5u);
             EXPECT_EQ(+event.ulSequence, 6u);
             EXPECT_EQ(+event.ulLength, 7u);
             EXPECT_EQ(+event.uiWindow, 0x4000);
         }},
    };
    for (const Case& c : cases) {
        const auto size = static_cast<int32_t>(c.card.size());
        // Two card records; the caller wants one and has room for one and a half.
        std::vector<uint8_t> card = c.card;
        card.insert(card.end(), c.card.begin(), c.card.end());
        std::vector<uint8_t> host(static_cast<size_t>(size) * 2, 0xEE);
        EXPECT_EQ(DecodeLayer3Structure(host.data(), size + size / 2, card.data(), 2 * size,
                                        c.iType, 1, 1, 0, {}),
                  1)
            << c.iType;
        c.check(host.data());
        EXPECT_EQ(host[static_cast<size_t>(size)], 0xEE) << "the second record is not written";
        // A summary asked for: the number and the summary's first byte.
        std::vector<uint8_t> summary(static_cast<size_t>(size), 0);
        summary[0] = 1;
        summary[2] = 5;
        EXPECT_EQ(
            DecodeLayer3Structure(host.data(), size, summary.data(), size, c.iType, 0, 1, 1, {}),
            1);
    }
    // The connection information: a connection record, two words and 60 bytes behind it.
    std::vector<uint8_t> info(165, 0);
    info[1] = 4;   // connection 4
    info[100] = 2; // first word
    info[104] = 3; // second word
    info[164] = 0x5A;
    std::vector<uint8_t> host(165, 0);
    ASSERT_EQ(DecodeLayer3Structure(host.data(), 165, info.data(), 165, TCP_GET_CONNECTIONS_INFO, 1,
                                    1, 0, {}),
              1);
    TCPConnectionStatus connection;
    std::memcpy(&connection, host.data(), sizeof connection);
    EXPECT_EQ(+connection.uiConnId, 4);
    uint32_t words[2];
    std::memcpy(words, host.data() + 97, sizeof words);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 3u);
    EXPECT_EQ(host[164], 0x5A);
}

// Curve counts beyond the record's room, or a record shorter than its counts say, give no body.
TEST(Layer3Records, ConnectionDataCurvesAreBoundedByTheirRecord) {
    auto curves = std::make_unique<TCPISPConnectionDataCurve>();
    std::memset(curves.get(), 0, sizeof *curves);
    curves->ulRecords = 1;
    curves->CurveRecords[0].ulCurveParam = 3;
    curves->CurveRecords[0].ulNumPoints = 64;
    int32_t result = -1;
    const std::vector<uint8_t> full =
        Encode(TCP_SET_ISP_CONNECTIONDATA_CURVE, curves.get(), sizeof *curves, 0, 0, &result);
    EXPECT_EQ(result, 4 + 8 + 64 * 8);
    for (const uint32_t points : {65u, 0xA46C2600u}) {
        curves->CurveRecords[0].ulNumPoints = points;
        Encode(TCP_SET_ISP_CONNECTIONDATA_CURVE, curves.get(), sizeof *curves, 0, 0, &result);
        EXPECT_EQ(result, 0) << points;
    }
    curves->CurveRecords[0].ulNumPoints = 2;
    curves->ulRecords = 65;
    Encode(TCP_SET_ISP_CONNECTIONDATA_CURVE, curves.get(), sizeof *curves, 0, 0, &result);
    EXPECT_EQ(result, 0);
    // Two records wanted, but the caller's record ends inside the second one.
    curves->ulRecords = 2;
    Encode(TCP_SET_ISP_CONNECTIONDATA_CURVE, curves.get(), 4 + 520 + 4, 0, 0, &result);
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace qvtbx
