#include "api/frame_builder.h"
#include "api/frame_exports.h"
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

constexpr int32_t kEthernetUpper = 14; // upper header offset in an Ethernet frame

Bytes Built(const FrameTable& table, int32_t frame) { return table.Find(frame)->Build(); }

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// True when every checksum of an Ethernet frame's IPv4, UDP, TCP or ICMP header verifies.
void ExpectChecksumsVerify(const Bytes& frame, int32_t protocol) {
    const uint8_t* ip = frame.data() + kEthernetUpper;
    const int32_t rest = static_cast<int32_t>(frame.size()) - kEthernetUpper - 20;
    if (protocol == FRAME_PROTOCOL_IPX) {
        EXPECT_EQ(FoldChecksum(SumWords(ip, rest + 20)), 0);
        return;
    }
    if (protocol != FRAME_PROTOCOL_IP && protocol != FRAME_PROTOCOL_UDP &&
        protocol != FRAME_PROTOCOL_TCP && protocol != FRAME_PROTOCOL_ICMP) {
        return;
    }
    EXPECT_EQ(FoldChecksum(SumWords(ip, 20)), 0) << "IPv4 header";
    uint64_t sum = 0;
    if (protocol == FRAME_PROTOCOL_UDP || protocol == FRAME_PROTOCOL_TCP) {
        sum = SumWords(ip + 12, 8) + ip[9];
        sum += protocol == FRAME_PROTOCOL_UDP ? ReadU16BE(ip, 24) : static_cast<uint32_t>(rest);
    }
    if (protocol != FRAME_PROTOCOL_IP) {
        EXPECT_EQ(FoldChecksum(SumWords(ip + 20, rest, sum)), 0) << "upper checksum";
    }
}

TEST(FrameBuilder, UdpOverEthernetDefaults) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_UDP, PAT_0000});
    ASSERT_EQ(frame, 0);
    const Bytes bytes = Built(table, frame);
    const Bytes expected_head = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x08, 0x00, // L2
        0x45, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x11, 0x2D, 0x68, // IPv4 ...
        192,  168,  1,    2,    192,  168,  1,    1,                            // addresses
        0xC0, 0x20, 0x00, 0x07, 0x00, 0x1E, 0xBC, 0x36};                        // UDP
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(Slice(bytes, 0, 42), expected_head);
    EXPECT_EQ(Slice(bytes, 42, 22), Bytes(22, 0));
    EXPECT_EQ(table.Find(frame)->Payload().size(), 22u);
}

TEST(FrameBuilder, EveryProtocolAndPatternCarriesValidChecksums) {
    FrameTable table;
    for (int32_t protocol = FRAME_PROTOCOL_NULL; protocol <= FRAME_PROTOCOL_ICMP; ++protocol) {
        for (int32_t pattern : {PAT_0000, PAT_AAAA, PAT_INCB, PAT_DECW, PAT_RAND}) {
            for (int32_t length : {64, 65, 127, 1518}) {
                SCOPED_TRACE(testing::Message() << "protocol " << protocol << " pattern " << pattern
                                                << " length " << length);
                const int32_t frame =
                    table.CreateFrame({ENCAP_ETHERNET, length, protocol, pattern});
                const Bytes bytes = Built(table, frame);
                EXPECT_EQ(bytes.size(), static_cast<size_t>(length));
                ExpectChecksumsVerify(bytes, protocol);
            }
        }
    }
}

TEST(FrameBuilder, SizesAndTypeWordsByEncapsulationAndProtocol) {
    struct Case {
        int32_t encapsulation, length, protocol;
        size_t frame_size;
        Bytes head; // layer-2 header and type word
    };
    const Case cases[] = {
        {ENCAP_ETHERNET, 20, FRAME_PROTOCOL_TCP, 54, Bytes(12, 0) + Bytes{0x08, 0x00}},
        {ENCAP_ATM_PVC, 40, FRAME_PROTOCOL_ARP, 40, {0xAA, 0xAA, 3, 0, 0, 0, 0x08, 0x06}},
        {ENCAP_ATM_PVC_SNAP, 40, FRAME_PROTOCOL_RARP, 40, {0xAA, 0xAA, 3, 0, 0, 0, 0x80, 0x35}},
        {ENCAP_ATM_SVC_LANE802_3, 60, FRAME_PROTOCOL_IPX, 60, Bytes(14, 0) + Bytes{0x81, 0x37}},
        {ENCAP_ATM_SVC_LANE802_5, 30, FRAME_PROTOCOL_NULL, 30, {0,    0,    0, 0x40, 0, 0, 0, 0,
                                                                0,    0,    0, 0,    0, 0, 0, 0,
                                                                0xAA, 0xAA, 3, 0,    0, 0, 0, 0}},
        {ENCAP_TOKEN_RING, 10, FRAME_PROTOCOL_IP, 36, Bytes{0, 0x40} + Bytes(12, 0) + Bytes{8, 0}},
        {ENCAP_ROUTE_FR, 50, FRAME_PROTOCOL_IP, 50, {0x45, 0x00, 0x00, 0x30}},
    };
    FrameTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "encapsulation " << c.encapsulation);
        const int32_t frame = table.CreateFrame({c.encapsulation, c.length, c.protocol, PAT_FFFF});
        const Bytes bytes = Built(table, frame);
        EXPECT_EQ(bytes.size(), c.frame_size);
        EXPECT_EQ(Slice(bytes, 0, c.head.size()), c.head);
    }
    // No payload below the upper header: the TCP frame of length 20 is headers only.
    EXPECT_TRUE(table.Find(0)->Payload().empty());
    // The routed frame: 20 bytes of IPv4, 28 of payload, then the two bytes the type word
    // would have taken.
    const Bytes routed = Built(table, 6);
    EXPECT_EQ(Slice(routed, 20, 28), Bytes(28, 0xFF));
    EXPECT_EQ(Slice(routed, 48, 2), Bytes(2, 0));
}

TEST(FrameBuilder, RoutedFrameShorterThanItsHeaderIsCutAtItsLength) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ROUTE_FR, 10, FRAME_PROTOCOL_TCP, PAT_0000});
    const Bytes bytes = Built(table, frame);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes[0], 0x45);
}

TEST(FrameBuilder, FrameNumbersAreNeverReused) {
    FrameTable table;
    EXPECT_EQ(table.DeleteFrame(0), -5); // no frame ever made
    const FrameSpec frame_def{ENCAP_ETHERNET, 64, FRAME_PROTOCOL_IP, PAT_0000};
    EXPECT_EQ(table.CreateFrame(frame_def), 0);
    EXPECT_EQ(table.CreateFrame(frame_def), 1);
    EXPECT_EQ(table.CreateFrame(frame_def), 2);
    EXPECT_EQ(table.DeleteFrame(1), 1);
    EXPECT_EQ(table.CreateFrame(frame_def), 3);
    EXPECT_EQ(table.DeleteFrame(1), -5);
    EXPECT_EQ(table.ModifyFrame(1, FRAME_TIME_TO_LIVE, Bytes{1}.data(), 1), -5);
    EXPECT_EQ(table.Find(1), nullptr);
}

TEST(FrameBuilder, SpecsWithoutAMeaningAreRefused) {
    FrameTable table;
    for (const FrameSpec frame_def :
         {FrameSpec{10, 64, 0, 0}, FrameSpec{-1, 64, 0, 0}, FrameSpec{0, 64, 8, 0},
          FrameSpec{0, 64, 0, 15}, FrameSpec{0, -1, 0, 0}}) {
        EXPECT_EQ(table.CreateFrame(frame_def), -5);
    }
    EXPECT_EQ(table.CreateFrame({0, 64, 0, 0}), 0); // refusals took no number
}

TEST(FrameBuilder, PayloadPatterns) {
    struct Case {
        int32_t pattern;
        int32_t count;
        size_t at; // first byte compared
        Bytes expected;
    };
    const Case cases[] = {
        {PAT_0000, 3, 0, {0, 0, 0}},
        {PAT_1111, 3, 0, {0x11, 0x11, 0x11}},
        {PAT_AAAA, 3, 0, {0xAA, 0xAA, 0xAA}},
        {PAT_5555, 3, 0, {0x55, 0x55, 0x55}},
        {PAT_F0F0, 3, 0, {0xF0, 0xF0, 0xF0}},
        {PAT_0F0F, 3, 0, {0x0F, 0x0F, 0x0F}},
        {PAT_FF00, 5, 0, {0xFF, 0, 0xFF, 0, 0xFF}},
        {PAT_00FF, 5, 0, {0, 0xFF, 0, 0xFF, 0}},
        {PAT_FFFF, 3, 0, {0xFF, 0xFF, 0xFF}},
        {PAT_INCB, 260, 254, {254, 255, 0, 1, 2, 3}},
        {PAT_INCW, 7, 0, {0, 0, 0, 1, 0, 2, 0}},                          // odd: high byte last
        {PAT_INCW, 131074, 131066, {0xFF, 0xFD, 0xFF, 0xFE, 0, 0, 0, 1}}, // 0xFFFE then 0
        {PAT_DECB, 260, 254, {1, 0, 0xFF, 0xFF, 0xFE, 0xFD}},             // 0, -1, 255, ...
        {PAT_DECW, 5, 0, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF}},
        {PAT_DECW, 131074, 131066, {0, 2, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}}, // 1 then 0xFFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " at " << c.at);
        Bytes bytes(static_cast<size_t>(c.count), 0x77);
        FillPayloadPattern(c.pattern, bytes.data(), c.count);
        EXPECT_EQ(Slice(bytes, c.at, c.expected.size()), c.expected);
    }
    Bytes custom(4, 0x77);
    FillPayloadPattern(PAT_CUST, custom.data(), 4);
    EXPECT_EQ(custom, Bytes(4, 0x77));
    Bytes random(512, 0);
    FillPayloadPattern(PAT_RAND, random.data(), 512);
    EXPECT_NE(random, Bytes(512, 0));
}

TEST(FrameBuilder, CustomPatternHasNoPayloadUntilOneIsSet) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_UDP, PAT_CUST});
    EXPECT_TRUE(table.Find(frame)->Payload().empty());
    ExpectChecksumsVerify(Built(table, frame), FRAME_PROTOCOL_UDP);

    const Bytes payload = {1, 2, 3, 4, 5};
    EXPECT_EQ(table.SetPayload(frame, 5, payload.data()), frame);
    const Bytes bytes = Built(table, frame);
    EXPECT_EQ(Slice(bytes, 42, 22), payload + Bytes(17, 0)); // zero beyond the payload's count
    ExpectChecksumsVerify(bytes, FRAME_PROTOCOL_UDP);

    // A payload longer than the frame is cut where the frame ends, and so is its checksum.
    const Bytes longer(40, 0x5A);
    EXPECT_EQ(table.SetPayload(frame, 40, longer.data()), frame);
    EXPECT_EQ(table.Find(frame)->Payload().size(), 40u);
    ExpectChecksumsVerify(Built(table, frame), FRAME_PROTOCOL_UDP);

    EXPECT_EQ(table.SetPayload(frame, 0, payload.data()), -5);
    EXPECT_EQ(table.SetPayload(frame, 5, nullptr), -5);
    EXPECT_EQ(table.SetPayload(frame + 1, 5, payload.data()), -5);
}

TEST(FrameBuilder, TcpChecksumCountsTheZeroPayloadThatIsSent) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_TCP, PAT_CUST});
    ExpectChecksumsVerify(Built(table, frame), FRAME_PROTOCOL_TCP);
}

// --- BKModifyFrame -----------------------------------------------------------------------------

struct FieldCase {
    int32_t encapsulation;
    int32_t protocol;
    int32_t code;
    Bytes data;
    size_t offset; // in the built frame
    Bytes expected;
};

// Each field code once, on the headers that have it; offsets in the built frame.
const FieldCase kFieldCases[] = {
    {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_TYPE, {0x86, 0xDD}, 12, {0x86, 0xDD}},
    {ENCAP_ETHERNET,
     FRAME_PROTOCOL_IP,
     FRAME_DST_MAC_ADDR,
     {1, 2, 3, 4, 5, 6},
     0,
     {1, 2, 3, 4, 5, 6}},
    {ENCAP_BRIDGE_FR,
     FRAME_PROTOCOL_IP,
     FRAME_SRC_MAC_ADDR,
     {1, 2, 3, 4, 5, 6},
     6,
     {1, 2, 3, 4, 5, 6}},
    {ENCAP_ATM_SVC_LANE802_3, 0, FRAME_DST_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4, 5, 6}},
    {ENCAP_ATM_SVC_LANE802_3, 0, FRAME_SRC_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 8, {1, 2, 3, 4, 5, 6}},
    {ENCAP_ATM_SVC_LANE802_3, 0, FRAME_LEC_ID, {0x12, 0x34}, 0, {0x12, 0x34}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_LEC_ID, {0x12, 0x34}, 0, {0x12, 0x34}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_AC_PAD, {0x99}, 2, {0x99}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_FC, {0x41}, 3, {0x41}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_DST_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 4, {1, 2, 3, 4, 5, 6}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_SRC_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 10, {1, 2, 3, 4, 5, 6}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_LLC_DSAP, {0x42}, 16, {0x42}},
    {ENCAP_ATM_SVC_LANE802_5, 0, FRAME_SNAP_OUI, {7, 8, 9}, 19, {7, 8, 9}},
    {ENCAP_ATM_PVC, 0, FRAME_LLC_DSAP, {0x42}, 0, {0x42, 0xAA, 3}},
    {ENCAP_ATM_SVC_SNAP, 0, FRAME_LLC_SSAP, {0x43}, 0, {0xAA, 0x43, 3}},
    {ENCAP_ATM_SVC_CLASSICAL_IP, 0, FRAME_LLC_CONTROL, {0x13}, 0, {0xAA, 0xAA, 0x13}},
    {ENCAP_ATM_PVC, 0, FRAME_SNAP_OUI, {0, 0x80, 0xC2}, 3, {0, 0x80, 0xC2}},
    {ENCAP_TOKEN_RING, 0, FRAME_AC, {0x10}, 0, {0x10, 0x40}},
    {ENCAP_TOKEN_RING, 0, FRAME_FC, {0x41}, 0, {0, 0x41}},
    {ENCAP_TOKEN_RING, 0, FRAME_DST_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4, 5, 6}},
    // IPv4 (offset 14 on Ethernet)
    {0, FRAME_PROTOCOL_IP, FRAME_VERSION, {0xF6}, 14, {0x65}},
    {0, FRAME_PROTOCOL_IP, FRAME_HEADER_LENGTH, {0xF6}, 14, {0x46}},
    {0, FRAME_PROTOCOL_TCP, FRAME_TYPE_SERVICE, {0xB8}, 15, {0xB8}},
    {0, FRAME_PROTOCOL_IP, FRAME_TOTAL_LENGTH, {0x01, 0x02}, 16, {0x01, 0x02}},
    {0, FRAME_PROTOCOL_ICMP, FRAME_SEQUENCE, {0xAB, 0xCD}, 18, {0xAB, 0xCD}},
    {0, FRAME_PROTOCOL_IP, FRAME_FLAGS, {0xFA}, 20, {0x40, 0x00}},
    {0, FRAME_PROTOCOL_IP, FRAME_FRAGMENTS_OFFSET, {0xFF, 0xFF}, 20, {0x1F, 0xFF}},
    {0, FRAME_PROTOCOL_UDP, FRAME_TIME_TO_LIVE, {64}, 22, {64}},
    {0, FRAME_PROTOCOL_IP, FRAME_PROTOCOL, {47}, 23, {47}},
    {0, FRAME_PROTOCOL_IP, FRAME_SRC_IP_ADDR, {10, 0, 0, 1}, 26, {10, 0, 0, 1}},
    {0, FRAME_PROTOCOL_UDP, FRAME_DST_IP_ADDR, {10, 0, 0, 2}, 30, {10, 0, 0, 2}},
    // UDP (offset 34)
    {0, FRAME_PROTOCOL_UDP, FRAME_SRC_PORT, {0x04, 0xD2}, 34, {0x04, 0xD2}},
    {0, FRAME_PROTOCOL_UDP, FRAME_DST_PORT, {0x00, 0x35}, 36, {0x00, 0x35}},
    {0, FRAME_PROTOCOL_UDP, FRAME_UDP_HEADER_LENGTH, {0x00, 0x09}, 38, {0x00, 0x09}},
    // TCP
    {0, FRAME_PROTOCOL_TCP, FRAME_SRC_PORT, {0x04, 0xD2}, 34, {0x04, 0xD2}},
    {0, FRAME_PROTOCOL_TCP, FRAME_DST_PORT, {0x00, 0x50}, 36, {0x00, 0x50}},
    {0, FRAME_PROTOCOL_TCP, FRAME_TCP_SEQUENCE, {1, 2, 3, 4}, 38, {1, 2, 3, 4}},
    {0, FRAME_PROTOCOL_TCP, FRAME_ACKNOWLEDGE, {5, 6, 7, 8}, 42, {5, 6, 7, 8}},
    {0, FRAME_PROTOCOL_TCP, FRAME_TCP_HEADER_LENGTH, {0x36}, 46, {0x60, 0x00}},
    {0, FRAME_PROTOCOL_TCP, FRAME_RESERVED, {0x2D}, 46, {0x5B, 0x40}},
    {0, FRAME_PROTOCOL_TCP, FRAME_URG_BIT, {1}, 47, {0x20}},
    {0, FRAME_PROTOCOL_TCP, FRAME_ACK_BIT, {1}, 47, {0x10}},
    {0, FRAME_PROTOCOL_TCP, FRAME_PSH_BIT, {1}, 47, {0x08}},
    {0, FRAME_PROTOCOL_TCP, FRAME_RST_BIT, {1}, 47, {0x04}},
    {0, FRAME_PROTOCOL_TCP, FRAME_SYN_BIT, {1}, 47, {0x02}},
    {0, FRAME_PROTOCOL_TCP, FRAME_FIN_BIT, {1}, 47, {0x01}},
    {0, FRAME_PROTOCOL_TCP, FRAME_WINDOW_SIZE, {0xFF, 0xF0}, 48, {0xFF, 0xF0}},
    {0, FRAME_PROTOCOL_TCP, FRAME_URGENT_POINTER, {0, 9}, 52, {0, 9}},
    // ICMP
    {0, FRAME_PROTOCOL_ICMP, FRAME_HEADER_TYPE, {0}, 34, {0, 0}},
    {0, FRAME_PROTOCOL_ICMP, FRAME_HEADER_CODE, {3}, 34, {8, 3}},
    {0, FRAME_PROTOCOL_ICMP, FRAME_IDENTIFIER, {0x12, 0x34}, 38, {0x12, 0x34}},
    // ARP and RARP (offset 14)
    {0, FRAME_PROTOCOL_ARP, FRAME_HARDWARE_TYPE, {0, 6}, 14, {0, 6, 8, 0}},
    {0, FRAME_PROTOCOL_RARP, FRAME_PROTOCOL_TYPE, {0x86, 0xDD}, 16, {0x86, 0xDD}},
    {0, FRAME_PROTOCOL_ARP, FRAME_HARDWARE_SIZE, {8}, 18, {8, 4}},
    {0, FRAME_PROTOCOL_ARP, FRAME_PROTOCOL_SIZE, {16}, 18, {6, 16}},
    {0, FRAME_PROTOCOL_RARP, FRAME_OPERATION, {0, 4}, 20, {0, 4}},
    {0, FRAME_PROTOCOL_ARP, FRAME_SEN_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 22, {1, 2, 3, 4, 5, 6}},
    {0, FRAME_PROTOCOL_ARP, FRAME_DST_IP_ADDR, {10, 0, 0, 1}, 28, {10, 0, 0, 1}},
    {0, FRAME_PROTOCOL_ARP, FRAME_REC_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 32, {1, 2, 3, 4, 5, 6}},
    {0, FRAME_PROTOCOL_RARP, FRAME_SRC_IP_ADDR, {10, 0, 0, 2}, 38, {10, 0, 0, 2}},
    // IPX (offset 14)
    {0, FRAME_PROTOCOL_IPX, FRAME_HEADER_LENGTH, {0x40}, 16, {0, 0x40}},
    {0, FRAME_PROTOCOL_IPX, FRAME_HOP, {3}, 18, {3, 4}},
    {0, FRAME_PROTOCOL_IPX, FRAME_HEADER_TYPE, {17}, 18, {0, 17}},
    {0, FRAME_PROTOCOL_IPX, FRAME_DST_IP_ADDR, {1, 2, 3, 4}, 20, {1, 2, 3, 4}},
    {0, FRAME_PROTOCOL_IPX, FRAME_REC_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 24, {1, 2, 3, 4, 5, 6}},
    {0, FRAME_PROTOCOL_IPX, FRAME_DST_SOCKET, {0x04, 0x51}, 30, {0x04, 0x51}},
    {0, FRAME_PROTOCOL_IPX, FRAME_SRC_IP_ADDR, {5, 6, 7, 8}, 32, {5, 6, 7, 8}},
    {0, FRAME_PROTOCOL_IPX, FRAME_SEN_MAC_ADDR, {1, 2, 3, 4, 5, 6}, 36, {1, 2, 3, 4, 5, 6}},
    {0, FRAME_PROTOCOL_IPX, FRAME_SRC_SOCKET, {0x04, 0x52}, 42, {0x04, 0x52}},
};

TEST(FrameBuilderModify, EveryFieldCodeLandsInPlaceAndChecksumsFollow) {
    FrameTable table;
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " encapsulation " << c.encapsulation
                                        << " protocol " << c.protocol);
        const int32_t frame = table.CreateFrame({c.encapsulation, 80, c.protocol, PAT_INCB});
        const int32_t count = c.code == FRAME_TYPE ? 0 : static_cast<int32_t>(c.data.size());
        ASSERT_EQ(table.ModifyFrame(frame, c.code, c.data.data(), count), frame);
        const Bytes bytes = Built(table, frame);
        EXPECT_EQ(Slice(bytes, c.offset, c.expected.size()), c.expected);
        if (c.encapsulation == ENCAP_ETHERNET) {
            ExpectChecksumsVerify(bytes, c.protocol);
        }
    }
}

TEST(FrameBuilderModify, ChecksumFieldsKeepTheGivenValueUntilTheNextChange) {
    struct Case {
        int32_t protocol, code;
        size_t offset;
    };
    const Case cases[] = {
        {FRAME_PROTOCOL_IP, FRAME_HEADER_CRC, 24},
        {FRAME_PROTOCOL_UDP, FRAME_UDP_HEADER_CRC, 40},
        {FRAME_PROTOCOL_TCP, FRAME_TCP_HEADER_CRC, 50},
        {FRAME_PROTOCOL_ICMP, FRAME_ICMP_HEADER_CRC, 36},
        {FRAME_PROTOCOL_IPX, FRAME_HEADER_CRC, 14},
    };
    FrameTable table;
    const Bytes value = {0xBE, 0xEF};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 70, c.protocol, PAT_INCB});
        ASSERT_EQ(table.ModifyFrame(frame, c.code, value.data(), 2), frame);
        EXPECT_EQ(Slice(Built(table, frame), c.offset, 2), value);
        // Any other field recomputes it.
        const uint8_t other_code =
            c.protocol == FRAME_PROTOCOL_IPX ? FRAME_HOP : FRAME_TIME_TO_LIVE;
        const uint8_t one = 1;
        ASSERT_EQ(table.ModifyFrame(frame, other_code, &one, 1), frame);
        ExpectChecksumsVerify(Built(table, frame), c.protocol);
    }
    // On a UDP frame the IPv4 header checksum stays as given while the UDP checksum follows.
    const int32_t udp = table.CreateFrame({ENCAP_ETHERNET, 70, FRAME_PROTOCOL_UDP, PAT_INCB});
    ASSERT_EQ(table.ModifyFrame(udp, FRAME_HEADER_CRC, value.data(), 2), udp);
    EXPECT_EQ(Slice(Built(table, udp), 24, 2), value);
}

TEST(FrameBuilderModify, FlagBitsAreOnlyEverSet) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_TCP, PAT_0000});
    const uint8_t one = 1, zero = 0;
    ASSERT_EQ(table.ModifyFrame(frame, FRAME_SYN_BIT, &one, 1), frame);
    ASSERT_EQ(table.ModifyFrame(frame, FRAME_SYN_BIT, &zero, 1), frame);
    ASSERT_EQ(table.ModifyFrame(frame, FRAME_FIN_BIT, &one, 1), frame);
    EXPECT_EQ(Built(table, frame)[47], 0x03);
}

TEST(FrameBuilderModify, Refusals) {
    struct Case {
        int32_t encapsulation, protocol, code, count;
    };
    const Case cases[] = {
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_DST_MAC_ADDR, 4}, // wrong count
        {ENCAP_ATM_PVC, FRAME_PROTOCOL_IP, FRAME_DST_MAC_ADDR, 6},  // no MAC there
        {ENCAP_ATM_PVC_SNAP, FRAME_PROTOCOL_IP, FRAME_LLC_DSAP, 1}, // fields not reachable
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_LLC_DSAP, 1},
        {ENCAP_ATM_PVC, FRAME_PROTOCOL_IP, FRAME_SNAP_PROTOCOL_ID, 2},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_PAD, 2},
        {ENCAP_ATM_SVC_LANE802_3, FRAME_PROTOCOL_IP, FRAME_AC_PAD, 1},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_AC, 1},
        {ENCAP_ROUTE_FR, FRAME_PROTOCOL_IP, FRAME_TYPE, 0},
        {ENCAP_ROUTE_FR, FRAME_PROTOCOL_IP, FRAME_DST_MAC_ADDR, 6},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_TYPE, 2}, // the type word counts 0 bytes
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, 13, 0},         // codes 13 to 49 do not exist
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, 49, 0},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, 95, 2},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, -1, 0},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_TCP, FRAME_UDP_SEQUENCE, 0},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_TCP, 77, 0},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IP, FRAME_SRC_PORT, 2},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_UDP, FRAME_TCP_SEQUENCE, 4},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_ARP, FRAME_TIME_TO_LIVE, 1},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_NULL, FRAME_DST_IP_ADDR, 4},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_IPX, FRAME_HARDWARE_TYPE, 2},
        {ENCAP_ETHERNET, FRAME_PROTOCOL_UDP, FRAME_ICMP_HEADER_CRC, 2},
    };
    FrameTable table;
    const Bytes data(8, 0x5A);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " encapsulation " << c.encapsulation
                                        << " protocol " << c.protocol);
        const int32_t frame = table.CreateFrame({c.encapsulation, 64, c.protocol, PAT_0000});
        const Bytes before = Built(table, frame);
        EXPECT_EQ(table.ModifyFrame(frame, c.code, data.data(), c.count), -5);
        EXPECT_EQ(Built(table, frame), before);
    }
    const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_IP, PAT_0000});
    EXPECT_EQ(table.ModifyFrame(frame, FRAME_TYPE, nullptr, 0), -5);
    EXPECT_EQ(table.ModifyFrame(frame, FRAME_TIME_TO_LIVE, nullptr, 1), -5);
}

// --- Exports -----------------------------------------------------------------------------------

TEST(FrameExports, CreateWithPayloadModifyAndDelete) {
    const Bytes payload(10, 0x3C);
    const FrameSpec frame_def{ENCAP_ETHERNET, 60, FRAME_PROTOCOL_ICMP, PAT_CUST};
    const int32_t frame = BKCreateFrameAndPayload(frame_def, 10, payload.data());
    ASSERT_GE(frame, 0);
    const uint8_t ttl = 200;
    EXPECT_EQ(BKModifyFrame(frame, FRAME_TIME_TO_LIVE, &ttl, 1), frame);
    const Bytes bytes = FrameTable::Process().Find(frame)->Build();
    EXPECT_EQ(bytes[22], 200);
    EXPECT_EQ(Slice(bytes, 42, 10), payload);
    ExpectChecksumsVerify(bytes, FRAME_PROTOCOL_ICMP);

    // A refused payload still leaves the new frame behind, as two separate calls would.
    const int32_t empty = BKCreateFrameAndPayload(frame_def, 0, payload.data());
    EXPECT_EQ(empty, -5);
    EXPECT_EQ(BKDeleteFrame(frame + 1), frame + 1);
    EXPECT_EQ(BKDeleteFrame(frame), frame);
    EXPECT_EQ(BKDeleteFrame(frame), -5);
    EXPECT_EQ(BKSetPayload(frame, 10, payload.data()), -5);
    EXPECT_EQ(BKCreateFrame({ENCAP_ETHERNET, 64, 99, 0}), -5);
}

// --- A dissector's view ------------------------------------------------------------------------

void WritePcap(const std::filesystem::path& path, const std::vector<Bytes>& frames) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    put32(0xA1B2C3D4); // native byte order, microsecond stamps
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(65535);
    put32(1); // Ethernet
    uint32_t second = 0;
    for (const Bytes& frame : frames) {
        put32(++second);
        put32(0);
        put32(static_cast<uint32_t>(frame.size()));
        put32(static_cast<uint32_t>(frame.size()));
        out.write(reinterpret_cast<const char*>(frame.data()),
                  static_cast<std::streamsize>(frame.size()));
    }
}

TEST(FrameBuilderPcap, DissectorFindsNoMalformedFieldOrBadChecksum) {
    FrameTable table;
    std::vector<Bytes> frames;
    const uint8_t mac[] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x01};
    for (int32_t protocol = FRAME_PROTOCOL_IP; protocol <= FRAME_PROTOCOL_ICMP; ++protocol) {
        for (int32_t length : {64, 65, 512}) {
            const int32_t frame = table.CreateFrame({ENCAP_ETHERNET, length, protocol, PAT_INCB});
            table.ModifyFrame(frame, FRAME_DST_MAC_ADDR, mac, 6);
            if (protocol == FRAME_PROTOCOL_IP) {
                // The default IPv4 protocol 4 would have the payload read as an inner IPv4
                // header; 253 is left for experiments.
                const uint8_t experimental = 253;
                table.ModifyFrame(frame, FRAME_PROTOCOL, &experimental, 1);
            }
            frames.push_back(Built(table, frame));
        }
    }
    const int32_t tcp = table.CreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_TCP, PAT_0000});
    const uint8_t ports[] = {0x04, 0x00};
    const uint8_t one = 1;
    table.ModifyFrame(tcp, FRAME_SRC_PORT, ports, 2);
    table.ModifyFrame(tcp, FRAME_DST_PORT, ports, 2);
    table.ModifyFrame(tcp, FRAME_SYN_BIT, &one, 1);
    frames.push_back(Built(table, tcp));

    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("frame_builder_" + std::to_string(::getpid()) + ".pcap");
    WritePcap(path, frames);
    if (std::system("command -v tshark >/dev/null 2>&1") != 0) {
        std::filesystem::remove(path);
        GTEST_SKIP() << "tshark is not installed";
    }
    const std::string command =
        "tshark -n -r '" + path.string() +
        "' -o ip.check_checksum:TRUE -o udp.check_checksum:TRUE -o tcp.check_checksum:TRUE -V "
        "2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    std::filesystem::remove(path);
    EXPECT_NE(output.find("Frame " + std::to_string(frames.size()) + ":"), std::string::npos)
        << output;
    for (const char* fault :
         {"Malformed", "[Bad", "incorrect", "status: Bad", "Status: Bad", "Expert Info (Error"}) {
        EXPECT_EQ(output.find(fault), std::string::npos) << fault << "\n" << output;
    }
    EXPECT_NE(output.find("[Header checksum status: Good]"), std::string::npos);
    EXPECT_NE(output.find("[Checksum Status: Good]"), std::string::npos) << output;
}

} // namespace

namespace {

using namespace qvtbx;

TEST(FrameBuilderPortLoad, AtmFrameDefinitionCarriesTheBytesAndNeverOverruns) {
    FrameTable table;
    const int32_t frame = table.CreateFrame({ENCAP_ATM_PVC, 100, FRAME_PROTOCOL_UDP, PAT_INCB});
    const std::vector<uint8_t> bytes = table.Find(frame)->Build();
    ATMFrameDefinition record;
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(MakeAtmFrameDefinition(bytes, 3, &record), 0);
    EXPECT_EQ(record.uiStreamIndex, 3);
    EXPECT_EQ(record.uiFrameLength, 100);
    EXPECT_EQ(record.uiDataLength, 100);
    EXPECT_EQ(record.uiFrameFillPattern, 0);
    EXPECT_EQ(record.ulFrameFlags, 0u);
    EXPECT_EQ(std::memcmp(record.ucFrameData, bytes.data(), 100), 0);
    EXPECT_EQ(record.ucFrameData[100], 0);

    // A frame longer than the 2048-byte data area is refused, the record untouched.
    const int32_t jumbo = table.CreateFrame({ENCAP_ATM_PVC, 2049, FRAME_PROTOCOL_NULL, PAT_0000});
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_EQ(MakeAtmFrameDefinition(table.Find(jumbo)->Build(), 0, &record), -5);
    EXPECT_EQ(record.uiStreamIndex, 0xEEEE);
    const int32_t fits = table.CreateFrame({ENCAP_ATM_PVC, 2048, FRAME_PROTOCOL_NULL, PAT_FFFF});
    EXPECT_EQ(MakeAtmFrameDefinition(table.Find(fits)->Build(), 0, &record), 0);
    EXPECT_EQ(record.ucFrameData[2047], 0xFF);
}

TEST(FrameBuilderPortLoad, FillPatternIsOneWordPerByte) {
    EXPECT_EQ(MakeFillPattern({0x00, 0x80, 0xFF}), (std::vector<int32_t>{0, 0x80, 0xFF}));
}

} // namespace
