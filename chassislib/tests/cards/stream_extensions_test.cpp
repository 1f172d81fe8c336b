// The processor cards' stream extension bodies (message 0x1026), counter group requests (0x0608)
// and the protocol code list operations, byte for byte.
#include "cards/processor/stream_extensions.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/igmp_ipv6_structs.h"
#include "catalogue/structs/mpls_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;

constexpr int32_t kEthernetCard = 0; // neither a POS nor a signalling ATM card

std::vector<uint8_t> Encode(int32_t iType, const void* record, int32_t size,
                            int32_t card_type = kEthernetCard, int32_t iType2 = 0,
                            int32_t iType3 = 0) {
    std::vector<uint8_t> body(8192, 0xEE);
    const int32_t length =
        qvtbx::EncodeStreamExtension(iType, iType2, iType3, record, size, card_type, body.data(),
                                     static_cast<int32_t>(body.size()));
    body.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return body;
}

int32_t EncodeResult(int32_t iType, const void* record, int32_t size,
                     int32_t card_type = kEthernetCard) {
    std::vector<uint8_t> body(8192);
    return qvtbx::EncodeStreamExtension(iType, 0, 0, record, size, card_type, body.data(),
                                        static_cast<int32_t>(body.size()));
}

BKMPLSList TwoLabels() {
    BKMPLSList list = {};
    list.uiNumLabels = 2;
    list.Labels[0] = {16, 0, 1, 64};
    list.Labels[1] = {0xFFFFF, 7, 0, 255};
    return list;
}

TEST(StreamExtensionTest, LabelStackBodyOnEveryCardType) {
    const BKMPLSList list = TwoLabels();
    const std::vector<uint8_t> body = Encode(L3_DEFINE_MPLS, &list, sizeof list);
    ASSERT_EQ(body.size(), 428u);
    const uint8_t header[] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 32, 39, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 20),
              std::vector<uint8_t>(std::begin(header), std::end(header)));
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 20, body.begin() + 292),
              std::vector<uint8_t>(272, 0));
    const uint8_t* record = body.data() + 292;
    EXPECT_EQ(ReadU16BE(record, 6), 2);
    EXPECT_EQ(ReadU32BE(record, 8), 0x00010140u); // label 16, bottom of stack, TTL 64
    EXPECT_EQ(ReadU32BE(record, 12), 0xFFFFFEFFu);
    EXPECT_EQ(ReadU32BE(record, 16), 0u);

    EXPECT_EQ(Encode(L3_DEFINE_MPLS, &list, sizeof list, CT_POS)[9], 33);
    EXPECT_EQ(Encode(L3_DEFINE_MPLS, &list, sizeof list, CT_ATM_SIGNALING)[9], 42);
    // A modify names the stream twice and carries operation 4.
    const std::vector<uint8_t> modify = Encode(L3_MOD_MPLS, &list, sizeof list, kEthernetCard, 5);
    EXPECT_EQ(ReadU32BE(modify.data(), 0), 5u);
    EXPECT_EQ(ReadU32BE(modify.data(), 4), 5u);
    EXPECT_EQ(modify[11], 4);

    // Thirty-one labels or more: the count alone.
    BKMPLSList many = TwoLabels();
    many.uiNumLabels = 31;
    const std::vector<uint8_t> counted = Encode(L3_DEFINE_MPLS, &many, sizeof many);
    EXPECT_EQ(ReadU16BE(counted.data() + 292, 6), 31);
    EXPECT_EQ(ReadU32BE(counted.data() + 292, 8), 0u);
}

TEST(StreamExtensionTest, SizesAndRecordsAreChecked) {
    const BKMPLSList lists[2] = {TwoLabels(), TwoLabels()};
    EXPECT_EQ(Encode(L3_DEFINE_MPLS, lists, sizeof lists).size(), 20u + 4 * 136);
    EXPECT_EQ(EncodeResult(L3_DEFINE_MPLS, lists, 259), -38);
    EXPECT_EQ(EncodeResult(L3_DEFINE_MPLS, nullptr, 260), -14);
    EXPECT_EQ(EncodeResult(BK_COUNTER_INFO, lists, 260), -38);
    // A body larger than the room is refused before anything is written past it.
    std::vector<uint8_t> small(100, 0xEE);
    EXPECT_EQ(qvtbx::EncodeStreamExtension(L3_DEFINE_MPLS, 0, 0, lists, 260, kEthernetCard,
                                           small.data(), 100),
              -5);
}

TEST(StreamExtensionTest, IPv6ExtensionHeaderLengthsAndLayouts) {
    struct OptionsCase {
        uint8_t data_length;
        int32_t card_type;
        int32_t length; // 0: refused
    };
    const OptionsCase options[] = {{6, kEthernetCard, 8},   {7, kEthernetCard, 16},
                                   {70, kEthernetCard, 72}, {71, kEthernetCard, 0},
                                   {71, CT_POS, 80},        {78, CT_POS, 80},
                                   {79, CT_POS, 0}};
    for (const OptionsCase& c : options) {
        SCOPED_TRACE(c.data_length);
        BKIPv6ExtHopByHop header = {};
        header.ucNextHeader = 6;
        header.ucHeaderExtensionLength = 0;
        header.ucOptionDataLength = c.data_length;
        std::memset(header.ucOptionData, 0xA1, sizeof header.ucOptionData);
        const std::vector<uint8_t> body =
            Encode(BK_DEFINE_IPV6_EXT_HOP_BY_HOP, &header, sizeof header, c.card_type);
        if (c.length == 0) {
            EXPECT_TRUE(body.empty());
            continue;
        }
        ASSERT_EQ(body.size(), 20u + 3 * 96);
        EXPECT_EQ(body[9], 54);
        EXPECT_EQ(body[20], 0xFF); // the first leading record
        const uint8_t* record = body.data() + 20 + 2 * 96;
        EXPECT_EQ(record[0], 0);
        EXPECT_EQ(ReadU16BE(record, 2), c.length);
        EXPECT_EQ(record[4], 6);
        EXPECT_EQ(record[5], 255); // 0 - 1 on eight bits
        EXPECT_EQ(record[6 + c.data_length - 1], 0xA1);
        EXPECT_EQ(record[6 + c.data_length], 0);
    }

    BKIPv6ExtRouting routing = {};
    routing.ucNextHeader = 17;
    routing.ucHeaderExtensionLength = 8;
    routing.ucSegmentsLeft = 3;
    routing.ucNumAddress = 4;
    for (int i = 0; i < 4; ++i) {
        std::memset(routing.IPAddress[i], 0x10 + i, 16);
    }
    for (int32_t card : {kEthernetCard, static_cast<int32_t>(CT_POS)}) {
        const std::vector<uint8_t> body =
            Encode(BK_DEFINE_IPV6_EXT_ROUTING, &routing, sizeof routing, card);
        ASSERT_FALSE(body.empty());
        const uint8_t* record = body.data() + 212;
        EXPECT_EQ(record[0], 43);
        EXPECT_EQ(ReadU16BE(record, 2), 72);
        EXPECT_EQ(record[5], 7);
        EXPECT_EQ(record[7], 3);
        EXPECT_EQ(record[12], 0x10);
        EXPECT_EQ(record[75], 0x13);
    }
    routing.ucNumAddress = 5;
    EXPECT_EQ(EncodeResult(BK_DEFINE_IPV6_EXT_ROUTING, &routing, sizeof routing, CT_POS), -5);
    routing.ucNumAddress = 0;
    EXPECT_EQ(EncodeResult(BK_DEFINE_IPV6_EXT_ROUTING, &routing, sizeof routing), -5);

    BKIPv6ExtFragment fragment = {};
    fragment.ucNextHeader = 58;
    fragment.uiFragmentOffset = 100;
    fragment.ucMFlag = 1;
    fragment.ulIdentification = 0x01020304;
    const std::vector<uint8_t> fragmented =
        Encode(BK_MOD_IPV6_EXT_FRAGMENT, &fragment, sizeof fragment);
    const uint8_t fragment_record[] = {44, 0, 0, 8, 58, 0, 0x03, 0x21, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(fragmented.data() + 212, fragment_record, sizeof fragment_record), 0);

    BKIPv6ExtAuthentication authentication = {};
    authentication.ulSPI = 0x100;
    authentication.ulSeqNumber = 7;
    const std::vector<uint8_t> authenticated =
        Encode(BK_DEFINE_IPV6_EXT_AUTHENTICATION, &authentication, sizeof authentication);
    ASSERT_FALSE(authenticated.empty());
    EXPECT_EQ(authenticated[212], 51);
    EXPECT_EQ(ReadU16BE(authenticated.data() + 212, 2), 16);
    EXPECT_EQ(authenticated[217], 254);
    EXPECT_EQ(ReadU32BE(authenticated.data() + 212, 8), 0x100u);

    BKIPv6ExtESP esp = {};
    esp.ucNextHeader = 59;
    esp.ulSPI = 9;
    esp.ucPayloadDataLength = 4;
    std::memcpy(esp.ucPayloadData, "\x01\x02\x03\x04", 4);
    esp.ucPaddingLength = 2;
    std::memcpy(esp.ucPadding, "\x0A\x0B", 2);
    esp.ucAuthenticationDataLength = 1;
    esp.ucAuthenticationData[0] = 0xCC;
    const std::vector<uint8_t> encrypted = Encode(BK_DEFINE_IPV6_EXT_ESP, &esp, sizeof esp);
    ASSERT_FALSE(encrypted.empty());
    const uint8_t esp_record[] = {50, 15, 0, 24, 0, 0,  0,  9, 0,  0,    0,
                                  0,  1,  2, 3,  4, 10, 11, 2, 59, 0xCC, 0};
    EXPECT_EQ(std::memcmp(encrypted.data() + 212, esp_record, sizeof esp_record), 0);
    esp.ucPayloadDataLength = 0;
    esp.ucPaddingLength = 0;
    esp.ucAuthenticationDataLength = 0;
    // The shortest header still rounds up to 16 bytes and passes.
    EXPECT_EQ(EncodeResult(BK_DEFINE_IPV6_EXT_ESP, &esp, sizeof esp), 20 + 3 * 96);
    EXPECT_EQ(qvtbx::EncodeIPv6ExtensionRecords(L3_DEFINE_MPLS, std::vector<uint8_t>(300).data(), 0,
                                                reinterpret_cast<const uint8_t*>(&esp), 1,
                                                kEthernetCard),
              -5);
}

TEST(StreamExtensionTest, TunnelBodies) {
    BKIPv6OverIPv4Tunneling tunnels[2] = {};
    for (BKIPv6OverIPv4Tunneling& tunnel : tunnels) {
        tunnel.ucTypeOfService = 0x10;
        tunnel.ucTimeToLive = 64;
        tunnel.uiInitialSequenceNumber = 0x0102;
        std::memcpy(tunnel.ucDestinationIP, "\x0A\x00\x00\x02", 4);
        std::memcpy(tunnel.ucSourceIP, "\x0A\x00\x00\x01", 4);
        tunnel.ucIgnoreTunneling = 1;
    }
    const std::vector<uint8_t> body =
        Encode(BK_DEFINE_IPV6_OVER_IPV4_TUNNELING, tunnels, sizeof tunnels);
    ASSERT_EQ(body.size(), 148u);
    EXPECT_EQ(body[9], 49);
    EXPECT_EQ(body[10], 48);
    EXPECT_EQ(body[12], 1);
    const uint8_t record[] = {0x10, 64, 1, 2, 10, 0, 0, 2, 10, 0, 0, 1};
    for (size_t at : {84u, 116u}) {
        EXPECT_EQ(std::memcmp(body.data() + at, record, sizeof record), 0);
        EXPECT_EQ(body[at + 21], 1);
        EXPECT_EQ(body[at + 23], 41);
    }

    const std::vector<uint8_t> multi = Encode(BK_DEFINE_MULTI_IPV6_OVER_IPV4_TUNNELING, tunnels,
                                              sizeof tunnels, kEthernetCard, 3, 10);
    ASSERT_EQ(multi.size(), 116u);
    EXPECT_EQ(ReadU32BE(multi.data(), 0), 3u);
    EXPECT_EQ(ReadU32BE(multi.data(), 4), 13u);
    EXPECT_EQ(multi[11], 3);
    EXPECT_EQ(multi[12], 1);
    const uint8_t lead[] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(multi.data() + 20, lead, sizeof lead), 0);
    EXPECT_EQ(std::memcmp(multi.data() + 52, record, sizeof record), 0);
    EXPECT_EQ(multi[84], 0);
    EXPECT_EQ(Encode(BK_MOD_IPV6_OVER_IPV4_TUNNELING, tunnels, sizeof tunnels).size(), 116u);
}

TEST(StreamExtensionTest, CounterGroupRequests) {
    struct Case {
        int32_t iType;
        uint32_t selector;
    };
    const Case cases[] = {
        {BK_COUNTER_INFO, 0x201},          {BK_ETH_PHY_COUNTERS, 0x202},
        {BK_PROTOCOL_COUNTER_INFO, 0x203}, {BK_PROT_COUNTERS, 0x203},
        {BK_IPV4_COUNTERS, 0x204},         {BK_RATE_INFO, 0x10000201},
        {BK_ETH_PHY_RATES, 0x10000202},    {BK_PROTOCOL_RATE_INFO, 0x10000203},
        {BK_PROT_RATES, 0x10000203},       {BK_IPV4_RATES, 0x10000204},
    };
    for (const Case& c : cases) {
        uint8_t body[8] = {};
        ASSERT_EQ(qvtbx::EncodeCounterRequest(body, c.iType), 8) << c.iType;
        EXPECT_EQ(ReadU32BE(body, 0), 1u);
        EXPECT_EQ(ReadU32BE(body, 4), c.selector);
    }
    uint8_t body[8] = {};
    EXPECT_EQ(qvtbx::EncodeCounterRequest(body, L3_DEFINE_MPLS), -5);
}

TEST(StreamExtensionTest, ProtocolCodeLists) {
    struct Case {
        std::vector<uint16_t> before;
        uint16_t code;
        std::vector<uint16_t> after;
    };
    const Case inserts[] = {
        {{32, 48, 64}, 53, {32, 48, 53, 64}},
        {{32, 50}, 53, {32, 50}},
        {{32, 48}, 39, {32, 39, 48}},
        {{32, 48}, 42, {42, 32, 48}},
        {{32, 48}, 17, {32, 48}},
    };
    for (const Case& c : inserts) {
        uint16_t codes[qvtbx::kProtocolCodeRoom] = {};
        std::copy(c.before.begin(), c.before.end(), codes);
        int32_t count = static_cast<int32_t>(c.before.size());
        EXPECT_EQ(qvtbx::InsertProtocolCode(codes, &count, c.code), 0);
        EXPECT_EQ(std::vector<uint16_t>(codes, codes + count), c.after);
    }
    uint16_t full[qvtbx::kProtocolCodeRoom] = {32};
    int32_t count = qvtbx::kProtocolCodeRoom;
    EXPECT_EQ(qvtbx::InsertProtocolCode(full, &count, 42), -5);
    EXPECT_EQ(count, qvtbx::kProtocolCodeRoom);

    struct AdjustCase {
        int32_t header_kind;
        int32_t protocol_type;
        bool plain;
        int32_t result;
        std::vector<uint16_t> after;
    };
    const AdjustCase adjusts[] = {
        {3, 17, false, 0, {42, 48, 64}},     {3, 23, false, 0, {42, 33, 48, 64}},
        {3, 26, false, 0, {42, 32, 48, 64}}, {7, 99, true, 0, {42, 32, 48, 64}},
        {3, 99, true, -5, {32, 48, 64}},     {3, 99, false, 0, {32, 48, 64}},
        {3, 32, true, 0, {42, 32, 48, 64}},  {3, 33, true, 0, {42, 32, 48, 64}},
    };
    for (const AdjustCase& c : adjusts) {
        uint16_t codes[qvtbx::kProtocolCodeRoom] = {32, 48, 64};
        int32_t n = 3;
        EXPECT_EQ(qvtbx::AdjustProtocolCodes(c.header_kind, codes, &n, c.protocol_type, c.plain),
                  c.result);
        EXPECT_EQ(std::vector<uint16_t>(codes, codes + n), c.after);
    }

    const uint8_t with_stack[] = {0, 0, 0, 3, 0, 32, 0, 39, 0, 48};
    const uint8_t without[] = {0, 0, 0, 2, 0, 39, 0, 32};
    EXPECT_EQ(qvtbx::HasLabelStackCode(with_stack), 1);
    EXPECT_EQ(qvtbx::HasLabelStackCode(without), 0);
}

} // namespace
