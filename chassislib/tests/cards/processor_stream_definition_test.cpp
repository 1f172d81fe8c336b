// Stream definitions of processor cards: blocks, frame headers and heads byte for byte at the
// documented wire offsets, the compact-block rule, the kinds that read and rewrite a stream, and
// the reverse conversion of a reported definition, including replies that lie.
#include "cards/processor/stream_definition.h"

#include "base/byte_order.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/l3_structs.h"
#include "catalogue/structs/stream_structs.h"

#include "stream_record_makers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

using namespace qvtbx;
using namespace qvtbx::stream_definition;
using Bytes = std::vector<uint8_t>;
using namespace stream_records;

// The card processor driver as the definitions see it.
class FakeHost : public StreamDefinitionHost {
public:
    int32_t card_type = CT_GIGABIT;
    int32_t model = CM_Delta_110;
    CardVersionRecord version{};
    int32_t version_answer = 0;
    std::vector<std::pair<int32_t, int32_t>> reads; // iType, stream
    std::function<int32_t(int32_t, void*, int32_t)> read = [](int32_t, void*, int32_t) {
        return 0;
    };
    std::vector<int32_t> sends;
    std::function<int32_t(int32_t, const void*, int32_t, void*, int32_t)> send =
        [](int32_t, const void*, int32_t, void*, int32_t) { return 0; };
    std::function<int32_t(const uint8_t*, int32_t)> rewrite = [](const uint8_t*, int32_t) {
        return 0;
    };
    int32_t rewrites = 0;

    int32_t CardType() override { return card_type; }
    int32_t CardModelCode() override { return model; }
    int32_t CardVersion(CardVersionRecord* record) override {
        *record = version;
        return version_answer;
    }
    int32_t ReadStream(int32_t iType, int32_t stream, void* record, int32_t length) override {
        reads.emplace_back(iType, stream);
        return read(iType, record, length);
    }
    int32_t SendStreamMessage(int32_t iType, int32_t, const void* data, int32_t length, void* reply,
                              int32_t reply_length) override {
        sends.push_back(iType);
        return send(iType, data, length, reply, reply_length);
    }
    int32_t RewriteWithLabelList(int32_t, const uint8_t* definition, int32_t length) override {
        ++rewrites;
        return rewrite(definition, length);
    }
};

template <typename R> Bytes BytesOf(const R& record) {
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

Bytes Slice(const uint8_t* bytes, size_t offset, size_t count) {
    return Bytes(bytes + offset, bytes + offset + count);
}

// The frame headers block: count, codes and the offset of each header.
struct HeaderList {
    std::vector<uint16_t> codes;
    std::vector<int32_t> offsets;
};

HeaderList ReadHeaderList(const uint8_t* block) {
    HeaderList list;
    const uint32_t count = ReadU32BE(block, 0);
    int32_t at = 4 + 2 * static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.codes.push_back(ReadU16BE(block, 4 + 2 * static_cast<int32_t>(i)));
        list.offsets.push_back(at);
        at += HeaderSize(list.codes.back());
    }
    return list;
}

// A 648-byte reported definition around the frame-headers block (count, codes, headers).
Bytes ReportedDefinition(uint32_t control, uint32_t options, uint32_t frame_length,
                         const uint8_t* frame_headers, size_t length) {
    Bytes wire(648, 0);
    WriteU32BE(wire.data(), 4, control);
    WriteU32BE(wire.data(), 8, options);
    WriteU32BE(wire.data(), 36, frame_length);
    std::memcpy(wire.data() + 132, frame_headers, std::min<size_t>(length, 516));
    return wire;
}

StreamDefinitionRecord Parsed(const Bytes& wire) {
    StreamDefinitionRecord record{};
    EXPECT_EQ(DecodeStreamReadBack(wire.data(), static_cast<int32_t>(wire.size()), &record), 648);
    return record;
}

// A definition record whose header list is the given codes, headers zero but for the Ethernet
// VLAN flag.
StreamDefinitionRecord WithCodes(std::vector<uint16_t> codes, uint8_t vlan_flag = 0) {
    StreamDefinitionRecord record{};
    record.header_count = static_cast<uint32_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        WriteU16BE(record.headers, static_cast<int32_t>(2 * i), codes[i]);
    }
    record.headers[2 * codes.size() + 14] = vlan_flag;
    return record;
}

class StreamDefinitionTest : public ::testing::Test {
protected:
    FakeHost host;
    StreamDefinitions definitions{host};

    template <typename R> Bytes Headers(int32_t kind, const R& record, int32_t expect = 0) {
        Bytes block(kBodyRoom, 0xEE);
        int32_t length = -1;
        EXPECT_EQ(definitions.EncodeFrameHeaders(kind, &record, sizeof record, block.data(),
                                                 kBodyRoom, &length),
                  expect);
        block.resize(length < 0 ? 0 : static_cast<size_t>(length));
        return block;
    }

    template <typename R>
    Bytes Build(int32_t kind, const R& record, StreamDefinitionHead* head, int32_t expect = 0,
                int32_t stream = 3) {
        Bytes body(kBodyRoom, 0xEE);
        int32_t length = -1;
        EXPECT_EQ(definitions.BuildStreamDefinition(stream, kind, &record, sizeof record, head,
                                                    body.data(), kBodyRoom, &length),
                  expect);
        body.resize(length < 0 ? 0 : static_cast<size_t>(length));
        return body;
    }
};

// --- Blocks ------------------------------------------------------------------------------------

TEST(StreamBlocks, EveryBlockCodeAtItsDocumentedOffsets) {
    struct Value {
        int offset, width;
    };
    struct Case {
        uint16_t code;
        int size;
        std::vector<Value> values; // big-endian values; every other byte travels as it stands
    };
    const std::vector<Value> variable_field = {{0, 2}, {2, 2}, {4, 4}, {8, 2}};
    const Case cases[] = {
        {1, 44, {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 2}, {26, 2}, {28, 4}}},
        {7, 16, {{0, 4}}},
        {8, 40, {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 4}}},
        {2, 28, variable_field},
        {3, 28, variable_field},
        {11, 28, variable_field},
        {12, 28, variable_field},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StreamBlockValues values;
        const Bytes host = Counting(sizeof values, 1);
        std::memcpy(&values, host.data(), sizeof values);
        Bytes expected(host.begin(), host.begin() + c.size);
        for (const Value& v : c.values) {
            std::reverse(expected.begin() + v.offset, expected.begin() + v.offset + v.width);
        }
        Bytes wire(64, 0xEE);
        int32_t length = 0;
        ASSERT_EQ(EncodeStreamBlock(c.code, values, wire.data(), c.size, &length), 0);
        EXPECT_EQ(length, c.size);
        EXPECT_EQ(Slice(wire.data(), 0, static_cast<size_t>(c.size)), expected);
        EXPECT_EQ(wire[static_cast<size_t>(c.size)], 0xEE);
        EXPECT_EQ(EncodeStreamBlock(c.code, values, wire.data(), c.size - 1, &length), -14);
        EXPECT_EQ(BlockSize(c.code), c.size);
    }
    StreamBlockValues values{};
    int32_t length = 0;
    uint8_t wire[64];
    for (uint16_t code : std::initializer_list<uint16_t>{0, 4, 5, 6, 9, 13}) {
        EXPECT_EQ(EncodeStreamBlock(code, values, wire, sizeof wire, &length), -1001) << code;
    }
}

// --- Frame headers -----------------------------------------------------------------------------

TEST_F(StreamDefinitionTest, HeaderListOfEveryClassicKind) {
    struct Case {
        int32_t kind;
        std::vector<uint16_t> codes;
        std::vector<uint16_t> codes_on_pos;
    };
    const Case cases[] = {
        {0, {32, 48}, {33, 48}},
        {10, {32, 48}, {32, 48}},
        {1, {32, 50}, {33, 50}},
        {2, {32, 48, 65}, {33, 48, 65}},
        {11, {32, 48, 65}, {32, 48, 65}},
        {12, {32, 48, 65}, {32, 48, 65}},
        {13, {32, 48, 65}, {32, 48, 65}},
        {3, {32, 48, 64}, {33, 48, 64}},
        {14, {32, 48, 64}, {33, 48, 64}},
        {29, {32, 48, 66}, {33, 48, 66}},
        {30, {32, 48, 66}, {33, 48, 66}},
        {18, {32, 49}, {33, 49}},
        {21, {32, 49}, {32, 49}},
        {19, {32, 49, 65}, {33, 49, 65}},
        {22, {32, 49, 65}, {32, 49, 65}},
        {20, {32, 49, 64}, {33, 49, 64}},
        {23, {32, 49, 64}, {32, 49, 64}},
        {31, {32, 49, 66}, {33, 49, 66}},
        {32, {32, 49, 66}, {33, 49, 66}},
        {7, {241}, {241}},
        {15, {241}, {241}},
        {16, {40, 241}, {40, 241}},
        {17, {40, 241}, {40, 241}},
    };
    uint8_t record[256] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int32_t card_type : {CT_GIGABIT, CT_POS}) {
            host.card_type = card_type;
            uint8_t block[kBodyRoom];
            int32_t length = 0;
            ASSERT_EQ(definitions.EncodeFrameHeaders(c.kind, record, sizeof record, block,
                                                     sizeof block, &length),
                      0);
            const HeaderList list = ReadHeaderList(block);
            EXPECT_EQ(list.codes, card_type == CT_POS ? c.codes_on_pos : c.codes);
            int32_t expected = 4 + 2 * static_cast<int32_t>(list.codes.size());
            for (uint16_t code : list.codes) {
                expected += HeaderSize(code);
            }
            EXPECT_EQ(length, expected);
        }
    }
}

TEST_F(StreamDefinitionTest, HeaderRecordsAtTheirDocumentedOffsets) {
    // Ethernet and IPv4 of a VLAN IP stream.
    const StreamIPVLAN ip = MakeIpVlan();
    Bytes block = Headers(kKindIpVlan, ip);
    HeaderList list = ReadHeaderList(block.data());
    ASSERT_EQ(list.codes, (std::vector<uint16_t>{32, 48}));
    const uint8_t* eth = block.data() + list.offsets[0];
    EXPECT_EQ(Slice(eth, 0, 6), Counting(6, 0x10)); // source MAC first
    EXPECT_EQ(Slice(eth, 6, 6), Counting(6, 0x20));
    EXPECT_EQ(ReadU16BE(eth, 12), (5 << 13) | (1 << 12) | 0x123);
    EXPECT_EQ(eth[14], 1);
    EXPECT_EQ(eth[15], 0);
    const uint8_t* ipv4 = block.data() + list.offsets[1];
    EXPECT_EQ(Slice(ipv4, 0, 24),
              (Bytes{0x2E, 0x40, 0xA1, 0xB2, 0x30, 0x31, 0x32, 0x33, 0x40, 0x41, 0x42, 0x43,
                     0x50, 0x51, 0x52, 0x53, 0x60, 0x61, 0x62, 0x63, 0,    0,    0,    6}));
    EXPECT_EQ(Slice(ipv4, 24, 8), Bytes(8, 0));
    EXPECT_EQ(block.size(), 4u + 4 + 16 + 32);

    // Without VLAN the tag and flag stay zero; a TCP stream has no protocol byte.
    const StreamTCP tcp = MakeTcp();
    block = Headers(kKindTcp, tcp);
    list = ReadHeaderList(block.data());
    EXPECT_EQ(Slice(block.data() + list.offsets[0], 12, 4), Bytes(4, 0));
    EXPECT_EQ(block[static_cast<size_t>(list.offsets[1]) + 23], 0);
    const uint8_t* tcp_header = block.data() + list.offsets[2];
    EXPECT_EQ(Slice(tcp_header, 0, 16), (Bytes{0x1F, 0x90, 0x00, 0x50, 0x11, 0x22, 0x33, 0x44, 0x55,
                                               0x66, 0x77, 0x88, 0, 0x18, 0xFA, 0xF0}));
    EXPECT_EQ(Slice(tcp_header, 16, 16), Bytes(16, 0));

    // The Sockwell records carry no acknowledgement number.
    StreamSockwell sockwell{};
    SetEthernet(sockwell);
    SetIpv4(sockwell);
    SetTcp(sockwell);
    block = Headers(kKindSockwell, sockwell);
    list = ReadHeaderList(block.data());
    EXPECT_EQ(ReadU32BE(block.data(), list.offsets[2] + 4), 0x11223344u);
    EXPECT_EQ(ReadU32BE(block.data(), list.offsets[2] + 8), 0u);

    const StreamUDP udp = MakeUdp();
    block = Headers(kKindUdp, udp);
    list = ReadHeaderList(block.data());
    EXPECT_EQ(Slice(block.data(), static_cast<size_t>(list.offsets[2]), 16),
              (Bytes{4, 1, 4, 2, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    StreamICMP icmp{};
    icmp.ucType = 8;
    icmp.ucCode = 1;
    icmp.uiIdentifier = 0xBEEF;
    block = Headers(kKindIcmp, icmp);
    list = ReadHeaderList(block.data());
    EXPECT_EQ(Slice(block.data(), static_cast<size_t>(list.offsets[2]), 12),
              (Bytes{8, 1, 0xBE, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0}));

    StreamIPv6 ipv6{};
    SetIpv6(ipv6);
    block = Headers(kKindIpv6, ipv6);
    list = ReadHeaderList(block.data());
    const uint8_t* v6 = block.data() + list.offsets[1];
    EXPECT_EQ(Slice(v6, 0, 8), (Bytes{0x71, 0x72, 0x73, 0, 0x00, 0x0A, 0xBC, 0xDE}));
    EXPECT_EQ(Slice(v6, 8, 16), Counting(16, 0x80));
    EXPECT_EQ(Slice(v6, 24, 16), Counting(16, 0x90));
    EXPECT_EQ(Slice(v6, 40, 16), Counting(16, 0xA0));
    EXPECT_EQ(v6[56], 1);
    EXPECT_EQ(Slice(v6, 57, 11), Bytes(11, 0));

    const StreamIPX ipx = MakeIpx();
    block = Headers(kKindIpx, ipx);
    list = ReadHeaderList(block.data());
    const uint8_t* ipx_header = block.data() + list.offsets[1];
    EXPECT_EQ(Slice(ipx_header, 0, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Slice(ipx_header, 4, 4), Counting(4, 0xB0));
    EXPECT_EQ(Slice(ipx_header, 8, 6), Counting(6, 0xC0));
    EXPECT_EQ(ReadU16BE(ipx_header, 14), 0x0451);
    EXPECT_EQ(Slice(ipx_header, 16, 4), Counting(4, 0xC0));
    EXPECT_EQ(Slice(ipx_header, 20, 6), (Bytes{0xB0, 0xB1, 0xB2, 0xB3, 0, 0}));
    EXPECT_EQ(ReadU16BE(ipx_header, 26), 0x0452);
    EXPECT_EQ(Slice(ipx_header, 28, 8), Bytes(8, 0));

    const StreamFC fc = MakeFc(20);
    block = Headers(kKindFibreChannel, fc);
    list = ReadHeaderList(block.data());
    const uint8_t* fc_header = block.data() + list.offsets[0];
    EXPECT_EQ(Slice(fc_header, 0, 8), (Bytes{1, 2, 3, 4, 5, 6, 8, 7}));
    EXPECT_EQ(ReadU32BE(fc_header, 8), 0x0A0B0C0Du);
    EXPECT_EQ(Slice(fc_header, 12, 16), (Bytes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20,
                                               0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}));
    EXPECT_EQ(ReadU32BE(fc_header, 28), 0x40414243u);
    EXPECT_EQ(Slice(fc_header, 32, 8), (Bytes{0x30, 0x31, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55}));
    EXPECT_EQ(ReadU32BE(fc_header, 40), 0x60616263u);
    EXPECT_EQ(ReadU32BE(fc_header, 44), 0x70717273u);
    EXPECT_EQ(fc_header[48], 9);
    EXPECT_EQ(ReadU16BE(fc_header, 49), 20);
    EXPECT_EQ(Slice(fc_header, 51, 17), Bytes(17, 0));
    const uint8_t* raw = block.data() + list.offsets[1];
    EXPECT_EQ(ReadU16BE(raw, 0), 20);
    EXPECT_EQ(Slice(raw, 2, 6), Bytes(6, 0));
    EXPECT_EQ(Slice(raw, 8, 20), Counting(20, 1));
    EXPECT_EQ(Slice(raw, 28, 108), Bytes(108, 0));
}

TEST_F(StreamDefinitionTest, RawDataCountIsCappedByTheRecord) {
    struct Case {
        int32_t kind;
        uint16_t range;
        uint16_t count;
    };
    const Case cases[] = {
        {kKindRaw, 20, 20},
        {kKindRaw, 64, 64},
        {kKindRaw, 200, 64},
        {kKindRaw, 0, 0},
        {kKindRaw128, 200, 128},
        {kKindRaw128, 100, 100},
        // Fibre channel: no more than the record holds from ProtocolHeader to its end.
        {kKindFibreChannel, 101, 101},
        {kKindFibreChannel, 2112, 102},
        {kKindFibreChannel128, 2112, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10000 + c.range);
        Bytes block;
        if (c.kind == kKindRaw) {
            block = Headers(c.kind, MakeRaw(c.range));
        } else if (c.kind == kKindRaw128) {
            StreamTarnbox128 r{};
            r.uiVFD3Range = c.range;
            const Bytes data = Counting(128, 1);
            std::memcpy(r.ProtocolHeader, data.data(), 128);
            block = Headers(c.kind, r);
        } else if (c.kind == kKindFibreChannel) {
            block = Headers(c.kind, MakeFc(c.range));
        } else {
            StreamFC128 r{};
            r.uiPayLoadLength = c.range;
            const size_t tail = sizeof r - offsetof(StreamFC128, ProtocolHeader);
            std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(StreamFC128, ProtocolHeader),
                        Counting(tail, 1).data(), tail);
            block = Headers(c.kind, r);
        }
        const HeaderList list = ReadHeaderList(block.data());
        const uint8_t* raw = block.data() + list.offsets.back();
        EXPECT_EQ(ReadU16BE(raw, 0), c.count);
        EXPECT_EQ(Slice(raw, 8, c.count), Counting(c.count, 1));
        EXPECT_EQ(Slice(raw, 8u + c.count, 128u - c.count), Bytes(128u - c.count, 0));
    }
}

TEST_F(StreamDefinitionTest, FrameHeaderRefusals) {
    const StreamIP ip = MakeIp();
    uint8_t block[128];
    int32_t length = 0;
    for (int32_t kind : {4, 5, 6, 8, 9, 24, 25, 26, 33, -1}) {
        EXPECT_EQ(
            definitions.EncodeFrameHeaders(kind, &ip, sizeof ip, block, sizeof block, &length), -5)
            << kind;
    }
    EXPECT_EQ(definitions.EncodeFrameHeaders(kKindIp, nullptr, 108, block, sizeof block, &length),
              -5);
    EXPECT_EQ(definitions.EncodeFrameHeaders(kKindIp, &ip, 107, block, sizeof block, &length), -38);
    // Room for the count, the codes, each header: one byte short of each refuses.
    for (int32_t room : {3, 7, 4 + 4 + 15, 4 + 4 + 16 + 31}) {
        EXPECT_EQ(definitions.EncodeFrameHeaders(kKindIp, &ip, sizeof ip, block, room, &length),
                  -14)
            << room;
    }
    EXPECT_EQ(definitions.EncodeFrameHeaders(kKindIp, &ip, sizeof ip, block, 56, &length), 0);
    EXPECT_EQ(length, 56);
}

TEST(LabelListHeader, EntriesAndTheCountThatWritesNone) {
    BKMPLSList list{};
    list.uiNumLabels = 2;
    list.Labels[0] = {0x12345, 0x0F, 0x03, 64};
    list.Labels[1] = {0xFFFFF, 5, 1, 255};
    list.Labels[2] = {7, 7, 1, 7}; // beyond the count
    uint8_t header[136];
    EncodeLabelListHeader(list, header);
    EXPECT_EQ(Slice(header, 0, 6), Bytes(6, 0));
    EXPECT_EQ(ReadU16BE(header, 6), 2);
    EXPECT_EQ(ReadU32BE(header, 8), (0x12345u << 12) | (7u << 9) | (1u << 8) | 64u);
    EXPECT_EQ(ReadU32BE(header, 12), (0xFFFFFu << 12) | (5u << 9) | (1u << 8) | 255u);
    EXPECT_EQ(Slice(header, 16, 120), Bytes(120, 0));

    for (uint16_t count : std::initializer_list<uint16_t>{30, 31, 500}) {
        list.uiNumLabels = count;
        for (auto& item : list.Labels) {
            item = {1, 0, 0, 1};
        }
        EncodeLabelListHeader(list, header);
        EXPECT_EQ(ReadU16BE(header, 6), count);
        EXPECT_EQ(ReadU32BE(header, 8), count <= 30 ? 0x1001u : 0u) << count;
        EXPECT_EQ(ReadU32BE(header, 8 + 4 * 29), count <= 30 ? 0x1001u : 0u) << count;
        EXPECT_EQ(Slice(header, 128, 8), Bytes(8, 0));
    }
}

TEST_F(StreamDefinitionTest, AtmHeaderPlacementByEncapsulation) {
    host.card_type = CT_ATM_SIGNALING;
    struct Case {
        uint8_t encapsulation;
        std::vector<uint16_t> codes;
    };
    const Case cases[] = {
        {STREAM_PROTOCOL_IP, {42, 48}},
        {STREAM_PROTOCOL_UDP, {42, 48}},
        {STREAM_PROTOCOL_TCP, {42, 48}},
        {STREAM_PROTOCOL_IPV6, {42, 48}},
        {STREAM_PROTOCOL_TCP_IPV6, {42, 48}},
        {STREAM_PROTOCOL_IP_PPPOA, {42, 33, 48}},
        {STREAM_PROTOCOL_TCP_PPPOA, {42, 33, 48}},
        {STREAM_PROTOCOL_IP_PPPOAOE, {42, 32, 48}},
        {STREAM_PROTOCOL_TCP_PPPOAOE, {42, 32, 48}},
        {STREAM_PROTOCOL_IP_VLAN, {32, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encapsulation);
        StreamIP ip = MakeIp();
        ip.ucProtocolType = c.encapsulation;
        StreamDefinitionHead head{};
        const Bytes body = Build(kKindIp, ip, &head);
        ASSERT_FALSE(body.empty());
        EXPECT_EQ(definitions.KeptEncapsulation(), c.encapsulation);
        EXPECT_EQ(ReadHeaderList(body.data() + 4 + 16).codes, c.codes);
    }
    // The raw kinds get the ATM header in front whatever the encapsulation.
    StreamDefinitionHead head{};
    Bytes body = Build(kKindRaw, MakeRaw(4), &head);
    EXPECT_EQ(ReadHeaderList(body.data() + 4 + 16).codes, (std::vector<uint16_t>{42, 241}));
    // An encapsulation without a rule refuses only while the check is on.
    StreamIP ip = MakeIp();
    ip.ucProtocolType = STREAM_PROTOCOL_IPX;
    definitions.SetEncapsulationCheck(1);
    Build(kKindIp, ip, &head, -5);
    definitions.SetEncapsulationCheck(0);
    body = Build(kKindIp, ip, &head);
    EXPECT_EQ(ReadHeaderList(body.data() + 4 + 16).codes, (std::vector<uint16_t>{32, 48}));
}

// --- Definitions -------------------------------------------------------------------------------

TEST_F(StreamDefinitionTest, IpStreamOnACompactCard) {
    const StreamIP ip = MakeIp();
    StreamDefinitionHead head{};
    const Bytes body = Build(kKindIp, ip, &head, 0, 9);
    EXPECT_EQ(head.words[0], 9u);
    EXPECT_EQ(head.words[1], 0x80000001u);
    EXPECT_EQ(head.words[2], 0x01u | 0x04u | 0x10u);
    EXPECT_EQ(head.words[3], 0xFFFFFFFFu);
    EXPECT_EQ(head.words[4], 0xFFFFFFFFu);
    EXPECT_EQ(head.words[5], 2u);
    ASSERT_EQ(body.size(), 76u);
    EXPECT_EQ(Slice(body.data(), 0, 4), (Bytes{0, 7, 0, 6}));
    EXPECT_EQ(Slice(body.data(), 4, 16),
              (Bytes{0, 0, 0x05, 0xDC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(body.data(), 20, 8), (Bytes{0, 0, 0, 2, 0, 32, 0, 48}));

    uint8_t wire[24];
    WriteDefinitionHead(head, wire);
    EXPECT_EQ(Slice(wire, 0, 12), (Bytes{0, 0, 0, 9, 0x80, 0, 0, 1, 0, 0, 0, 0x15}));
    EXPECT_EQ(ReadU32BE(wire, 20), 2u);
}

TEST_F(StreamDefinitionTest, HeadOptionBitsOfTheClassicKinds) {
    struct Case {
        int32_t kind;
        uint32_t ip_bit;
    };
    const Case cases[] = {
        {kKindIp, 0x10},       {kKindIpx, 0},         {kKindTcp, 0x10},  {kKindRaw, 0},
        {kKindRaw128, 0},      {kKindSockwell, 0x10}, {kKindIpv6, 0x10}, {kKindIcmpIpv6Vlan, 0x10},
        {kKindFibreChannel, 0}};
    uint8_t record[256] = {};
    for (const Case& c : cases) {
        for (uint8_t flags = 0; flags < 16; ++flags) {
            std::memset(record, 0, sizeof record);
            const bool fc = c.kind == kKindFibreChannel;
            record[0] = flags & 1;            // ucActive
            record[2] = (flags >> 1) & 1;     // ucRandomLength
            record[3] = (flags >> 2) & 1;     // ucRandomData
            record[fc ? 6 : 43] = flags >> 3; // ucTagField
            StreamDefinitionHead head{};
            uint8_t body[kBodyRoom];
            int32_t length = 0;
            ASSERT_EQ(definitions.BuildStreamDefinition(1, c.kind, record, sizeof record, &head,
                                                        body, sizeof body, &length),
                      0);
            EXPECT_EQ(head.words[1], (flags & 1) != 0 ? 0x80000001u : 1u);
            const auto expected = static_cast<uint32_t>(
                ((flags >> 3) & 1) | (((flags >> 1) & 1) << 2) | (((flags >> 2) & 1) << 3));
            EXPECT_EQ(head.words[2], expected | c.ip_bit) << c.kind << " " << int{flags};
        }
    }
}

TEST_F(StreamDefinitionTest, FibreChannelTakesFourBlocks) {
    host.model = CM_Chi_830A; // long blocks or not, fibre channel always takes block 1
    host.version = {0, 2, 0, 0, 0};
    const StreamFC fc = MakeFc(8);
    StreamDefinitionHead head{};
    const Bytes body = Build(kKindFibreChannel, fc, &head);
    EXPECT_EQ(head.words[5], 4u);
    EXPECT_EQ(head.words[2], 0x01u | 0x04u);
    ASSERT_GE(body.size(), 8u + 44 + 28 + 28);
    EXPECT_EQ(Slice(body.data(), 0, 8), (Bytes{0, 1, 0, 2, 0, 3, 0, 6}));
    EXPECT_EQ(ReadU32BE(body.data(), 8 + 4), 0x05DCu);
    EXPECT_EQ(ReadU32BE(body.data(), 8), 0u);
    EXPECT_EQ(Slice(body.data(), 8 + 8, 36 + 56), Bytes(92, 0));
    EXPECT_EQ(ReadHeaderList(body.data() + 108).codes, (std::vector<uint16_t>{40, 241}));
    EXPECT_EQ(body.size(), 108u + 4 + 4 + 68 + 136);
}

TEST(CompactBlocks, RuleOfTheVersionDependentModels) {
    struct Case {
        int32_t model;
        int32_t major, minor, build;
        int32_t compact;
    };
    const Case cases[] = {
        {CM_Chi_830A, 1, 2, 7, 0},  {CM_Chi_830A, 1, 2, 8, 1},  {CM_Chi_830A, 1, 2, 0xFFFF, 1},
        {CM_Chi_830A, 1, 3, 0, 1},  {CM_Chi_830A, 1, 1, 99, 0}, {CM_Chi_830A, 2, 0, 0, 1},
        {CM_Chi_830A, 0, 9, 9, 0},  {CM_Chi_820A, 1, 2, 7, 0},  {CM_Chi_820A, 1, 2, 8, 1},
        {CM_Delta_110, 0, 0, 0, 1}, {CM_Iota_540A, 1, 0, 0, 1}, {CM_UNKNOWN, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompactStreamBlocksFor(c.model, {0x55, c.major, c.minor, c.build, 0}), c.compact)
            << c.model << " " << c.major << "." << c.minor << "." << c.build;
    }
}

TEST_F(StreamDefinitionTest, LongBlockOnAnOlderCardAndNoVersionMeansLong) {
    host.model = CM_Chi_830A;
    host.version = {0, 1, 2, 7, 0};
    const StreamIP ip = MakeIp();
    StreamDefinitionHead head{};
    Bytes body = Build(kKindIp, ip, &head);
    EXPECT_EQ(definitions.UsesCompactStreamBlocks(), 0);
    ASSERT_EQ(body.size(), 4u + 44 + 4 + 4 + 48);
    EXPECT_EQ(Slice(body.data(), 0, 4), (Bytes{0, 1, 0, 6}));
    Bytes expected_block(44, 0);
    WriteU32BE(expected_block.data(), 4, 0x05DC);
    EXPECT_EQ(Slice(body.data(), 4, 44), expected_block);

    host.version = {0, 1, 2, 8, 0};
    EXPECT_EQ(definitions.UsesCompactStreamBlocks(), 1);
    host.version_answer = -13;
    EXPECT_EQ(definitions.UsesCompactStreamBlocks(), 0);
    host.model = CM_Delta_110;
    EXPECT_EQ(definitions.UsesCompactStreamBlocks(), 1);
}

TEST(Stream128Flag, ModelsWithoutIt) {
    for (int32_t model = 0; model <= 74; ++model) {
        const bool without = model == 40 || (model >= 59 && model <= 62) || model == 68;
        EXPECT_EQ(NeedsStream128Flag(model), without ? 0 : 1) << model;
    }
}

TEST_F(StreamDefinitionTest, StreamExtensionCompactBlock) {
    L3StreamExtension extension{};
    extension.ulFrameRate = 0x01020304;
    extension.ulTxMode = 2;
    extension.ulBurstCount = 0x0A0B0C0D;
    extension.ulMBurstCount = 0x11121314;
    extension.ulBurstGap = 0x21222324;
    extension.uiInitialSeqNumber = 0x3132;
    extension.ulCustomStreamID = 0x41424344;
    extension.ulBGPatternIndex = 0x0507;
    extension.ucOAMHeaderPacketType = 0x66;
    extension.ucEnableCustomStreamID = 1;
    extension.ucDataIntegrityErrorEnable = 1;
    extension.ucCRCErrorEnable = 1;
    extension.ucIPTotalLengthError = 1;
    StreamDefinitionHead head{};
    const Bytes body = Build(kKindExtension, extension, &head);
    EXPECT_EQ(head.words[1], 0x10u);
    EXPECT_EQ(head.words[2], 0x802u);
    EXPECT_EQ(head.words[3], 0x16u);
    EXPECT_EQ(head.words[4], 0x82Au);
    EXPECT_EQ(head.words[5], 1u);
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 8);
    Bytes block(40, 0);
    const uint32_t words[] = {0x01020304, 2, 0x0A0B0C0D, 0x11121314, 0x21222324};
    for (int i = 0; i < 5; ++i) {
        WriteU32BE(block.data(), 4 * i, words[i]);
    }
    WriteU16BE(block.data(), 22, 0x3132);
    WriteU32BE(block.data(), 24, 0x41424344);
    block[28] = 0x07;
    block[29] = 0x66;
    EXPECT_EQ(Slice(body.data(), 2, 40), block);
    EXPECT_TRUE(host.reads.empty());

    extension = {};
    Build(kKindExtension, extension, &head);
    EXPECT_EQ(head.words[1], 0x02u); // no custom stream identifier
    EXPECT_EQ(head.words[2], 0u);
}

TEST_F(StreamDefinitionTest, StreamExtensionLongBlockFromTheCurrentDefinition) {
    host.model = CM_Chi_820A;
    host.version = {0, 1, 0, 0, 0};
    host.read = [](int32_t iType, void* record, int32_t length) {
        EXPECT_EQ(iType, 0x1550);
        EXPECT_EQ(length, 648);
        Bytes current(648, 0);
        for (size_t i = 0; i < current.size(); ++i) {
            current[i] = static_cast<uint8_t>(i);
        }
        std::memcpy(record, current.data(), current.size());
        return 648;
    };
    L3StreamExtension extension{};
    extension.ucRandomBGEnable = 1;
    StreamDefinitionHead head{};
    const Bytes body = Build(kKindExtension, extension, &head, 0, 12);
    ASSERT_EQ(host.reads.size(), 1u);
    EXPECT_EQ(host.reads[0].second, 12);
    EXPECT_EQ(head.words[2], 0x08u);
    ASSERT_EQ(body.size(), 46u);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 1);
    Bytes block(44, 0);
    WriteU32BE(block.data(), 4, 0x27262524); // the host-order words at 36 and 60
    WriteU32BE(block.data(), 28, 0x3F3E3D3C);
    block[32] = 64;
    block[33] = 65;
    EXPECT_EQ(Slice(body.data(), 2, 44), block);

    host.read = [](int32_t, void*, int32_t) { return -7; };
    Build(kKindExtension, extension, &head, -7);
}

TEST_F(StreamDefinitionTest, VariableFieldBlocks) {
    struct Case {
        int32_t kind;
        uint8_t type, mode, subnet_aware, carry;
        uint16_t range;
        uint16_t code;
        uint32_t option_mask, options;
        uint16_t wire_range;
        uint8_t wire_mode;
        Bytes pattern;
    };
    const Case cases[] = {
        {5, 1, 1, 1, 1, 2, 2, 0xC0, 0xC0, 2, 1, {0, 0, 0, 0, 0xA1, 0xA2}},
        {5, 2, 2, 1, 0, 9, 3, 0x140, 0x100, 9, 2, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}},
        {5, 4, 4, 1, 1, 3, 11, 0x40, 0x40, 0, 0, {0, 0, 0, 0xA1, 0xA2, 0xA3}},
        {6, 5, 3, 0, 0, 2, 12, 0x40, 0, 2, 3, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}},
        {6, 1, 0, 0, 0, 0, 2, 0xC0, 0, 0, 0, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}},
        {5, 1, 0, 0, 0, 0, 2, 0xC0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.range);
        BKVFD field{};
        field.ucType = c.type;
        field.ucMode = c.mode;
        field.uiOffset = 0x0123 * 8 + 5;
        field.uiRange = c.range;
        field.ulCycleCount = 0x0A0B0C0D;
        field.uiBlockCount = 0x0E0F;
        field.ucStepValue = 0x21;
        field.ucStepShift = 0x22;
        field.ucSubnetAware = c.subnet_aware;
        field.ucSubnetMaskLength = 0x23;
        field.ucEnableCarryChaining = c.carry;
        const Bytes pattern = Counting(6, 0xA1), reserved = Counting(16, 0xD0);
        std::memcpy(field.ucPattern, pattern.data(), 6);
        std::memcpy(field.ucReserved, reserved.data(), 16);
        StreamDefinitionHead head{};
        const Bytes body = Build(c.kind, field, &head);
        EXPECT_EQ(head.words[1], 0u);
        EXPECT_EQ(head.words[3], 0u);
        EXPECT_EQ(head.words[4], c.option_mask);
        EXPECT_EQ(head.words[2], c.options);
        EXPECT_EQ(head.words[5], 1u);
        ASSERT_EQ(body.size(), 30u);
        EXPECT_EQ(ReadU16BE(body.data(), 0), c.code);
        const uint8_t* block = body.data() + 2;
        EXPECT_EQ(ReadU16BE(block, 0), 0x0123);
        EXPECT_EQ(ReadU16BE(block, 2), c.wire_range);
        EXPECT_EQ(ReadU32BE(block, 4), 0x0A0B0C0Du);
        EXPECT_EQ(ReadU16BE(block, 8), 0x0E0F);
        EXPECT_EQ(Slice(block, 10, 4), (Bytes{0x21, 0x22, 0x23, c.wire_mode}));
        EXPECT_EQ(Slice(block, 14, 6), c.pattern);
        EXPECT_EQ(Slice(block, 20, 8), Counting(8, 0xD0));
    }
    for (uint8_t type : std::initializer_list<uint8_t>{0, 3, 6, 255}) {
        BKVFD field{};
        field.ucType = type;
        StreamDefinitionHead head{};
        Build(kKindVariableField, field, &head, -5);
    }
}

TEST_F(StreamDefinitionTest, LabelListIsPendingWhileTheStreamIsRewritten) {
    BKMPLSList list{};
    list.uiNumLabels = 1;
    list.Labels[0] = {0x100, 1, 1, 9};
    host.read = [](int32_t iType, void* record, int32_t length) {
        EXPECT_EQ(iType, 0x1075);
        EXPECT_EQ(length, 172);
        std::memset(record, 0x5A, 172);
        return 172;
    };
    host.rewrite = [this](const uint8_t* definition, int32_t length) {
        EXPECT_EQ(length, 172);
        EXPECT_EQ(definition[0], 0x5A);
        const BKMPLSList* pending = definitions.PendingLabelList();
        EXPECT_NE(pending, nullptr);
        if (pending != nullptr) {
            EXPECT_EQ(pending->Labels[0].ulLabel, 0x100u);
        }
        // A definition written meanwhile carries the label header after the first code.
        const StreamTCP tcp = MakeTcp();
        const Bytes block = Headers(kKindTcp, tcp);
        const HeaderList headers = ReadHeaderList(block.data());
        EXPECT_EQ(headers.codes, (std::vector<uint16_t>{32, 39, 48, 65}));
        EXPECT_EQ(ReadU32BE(block.data(), headers.offsets[1] + 8), (0x100u << 12) | 0x300u | 9u);
        // ... but not on the raw kind.
        EXPECT_EQ(ReadHeaderList(Headers(kKindRaw, MakeRaw(1)).data()).codes,
                  (std::vector<uint16_t>{241}));
        return 4;
    };
    StreamDefinitionHead head{};
    uint8_t body[4];
    int32_t length = -1;
    EXPECT_EQ(definitions.BuildStreamDefinition(6, kKindLabelList, &list, sizeof list, &head,
                                                nullptr, 0, &length),
              4);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(host.rewrites, 1);
    EXPECT_EQ(definitions.PendingLabelList(), nullptr);

    host.read = [](int32_t, void*, int32_t) { return -34; };
    EXPECT_EQ(definitions.BuildStreamDefinition(6, kKindLabelList, &list, sizeof list, &head, body,
                                                0, &length),
              -34);
    EXPECT_EQ(host.rewrites, 1);
    EXPECT_EQ(definitions.PendingLabelList(), nullptr);
    EXPECT_EQ(definitions.BuildStreamDefinition(6, kKindLabelList, &list, sizeof list - 1, &head,
                                                body, 0, &length),
              -38);
}

// A reported IP definition: Ethernet with the given tag, IPv4, and optionally a label header.
Bytes ReportedIp(bool label) {
    Bytes headers(4, 0);
    const std::vector<uint16_t> codes =
        label ? std::vector<uint16_t>{32, 39, 48} : std::vector<uint16_t>{32, 48};
    WriteU32BE(headers.data(), 0, static_cast<uint32_t>(codes.size()));
    for (uint16_t code : codes) {
        headers.push_back(static_cast<uint8_t>(code >> 8));
        headers.push_back(static_cast<uint8_t>(code));
    }
    for (uint16_t code : codes) {
        Bytes header(static_cast<size_t>(HeaderSize(code)), 0);
        if (code == 32) {
            std::memcpy(header.data(), Counting(12, 0x10).data(), 12);
        } else if (code == 39) {
            WriteU16BE(header.data(), 6, 1);
            WriteU32BE(header.data(), 8, 0xABCDE1FF);
        } else {
            header[1] = 0x40;
            header[23] = 17;
        }
        headers.insert(headers.end(), header.begin(), header.end());
    }
    return ReportedDefinition(0x80000001, 0x15, 64, headers.data(), headers.size());
}

TEST_F(StreamDefinitionTest, IpOptionsRewriteTheStreamWithTheOptionsHeader) {
    BKIPOption option{};
    option.ucCode = 0x44;
    option.uiLength = 12;
    option.uiPointer = 5;
    option.uiDataLength = 10;
    const Bytes data = Counting(124, 1);
    std::memcpy(option.ucData, data.data(), data.size());
    Bytes rewritten;
    StreamDefinitionHead rewrite_head{};
    host.send = [&](int32_t iType, const void* request, int32_t length, void* reply,
                    int32_t reply_length) {
        if (iType == kReadBackIType) {
            EXPECT_EQ(reply_length, 648);
            StreamDefinitionRecord record = Parsed(ReportedIp(false));
            std::memcpy(reply, &record, sizeof record);
            return 648;
        }
        EXPECT_EQ(iType, kRewriteIType);
        EXPECT_EQ(length, 648);
        EXPECT_TRUE(definitions.HasPendingIpOptions());
        // The driver's encoder builds the rewrite from the record it is given.
        rewritten.assign(kBodyRoom, 0);
        int32_t body_length = 0;
        EXPECT_EQ(definitions.BuildStreamDefinition(2, kKindRewrite, request, length, &rewrite_head,
                                                    rewritten.data(), kBodyRoom, &body_length),
                  0);
        rewritten.resize(static_cast<size_t>(body_length));
        return 0;
    };
    StreamDefinitionHead head{};
    int32_t length = -1;
    EXPECT_EQ(definitions.BuildStreamDefinition(2, kKindIpOptions, &option, sizeof option, &head,
                                                nullptr, 0, &length),
              0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(host.sends, (std::vector<int32_t>{kReadBackIType, kRewriteIType}));
    EXPECT_FALSE(definitions.HasPendingIpOptions());

    EXPECT_EQ(rewrite_head.words[1], 0x80000001u);
    EXPECT_EQ(rewrite_head.words[2], 0x15u);
    EXPECT_EQ(rewrite_head.words[5], 1u);
    ASSERT_GT(rewritten.size(), 2u);
    EXPECT_EQ(ReadU16BE(rewritten.data(), 0), 6);
    const HeaderList list = ReadHeaderList(rewritten.data() + 2);
    ASSERT_EQ(list.codes, (std::vector<uint16_t>{32, 48, 53}));
    const uint8_t* options = rewritten.data() + 2 + list.offsets[2];
    EXPECT_EQ(ReadU16BE(options, 0), 4); // (10 + 4) / 4 rounded up
    EXPECT_EQ(Slice(options, 2, 6), Bytes(6, 0));
    EXPECT_EQ(ReadU32BE(options, 8), 0x01440C05u);
    EXPECT_EQ(Slice(options, 12, 10), Counting(10, 1));
    EXPECT_EQ(Slice(options, 22, 26), Bytes(26, 0));
    // The IPv4 header came back from the definition as it was.
    EXPECT_EQ(rewritten[2 + static_cast<size_t>(list.offsets[1]) + 1], 0x40);
    EXPECT_EQ(rewritten[2 + static_cast<size_t>(list.offsets[1]) + 23], 17);
}

TEST_F(StreamDefinitionTest, IpOptionsRefusalsAndFailedReadBack) {
    BKIPOption option{};
    option.uiLength = 2;
    StreamDefinitionHead head{};
    int32_t length = 0;
    EXPECT_EQ(definitions.BuildStreamDefinition(2, kKindIpOptions, &option, sizeof option, &head,
                                                nullptr, 0, &length),
              -5);
    option.uiLength = 3;
    option.uiDataLength = 125; // more than the record's option data
    EXPECT_EQ(definitions.BuildStreamDefinition(2, kKindIpOptions, &option, sizeof option, &head,
                                                nullptr, 0, &length),
              -5);
    EXPECT_TRUE(host.sends.empty());
    option.uiDataLength = 124;
    host.send = [](int32_t, const void*, int32_t, void*, int32_t) { return -42; };
    EXPECT_EQ(definitions.BuildStreamDefinition(2, kKindIpOptions, &option, sizeof option, &head,
                                                nullptr, 0, &length),
              -42);
    EXPECT_EQ(host.sends, (std::vector<int32_t>{kReadBackIType}));
    EXPECT_FALSE(definitions.HasPendingIpOptions());
}

TEST_F(StreamDefinitionTest, RewriteKeepsTheDefinitionsLabelHeader) {
    const StreamDefinitionRecord record = Parsed(ReportedIp(true));
    StreamDefinitionHead head{};
    const Bytes body = Build(kKindRewrite, record, &head);
    ASSERT_GT(body.size(), 2u);
    const HeaderList list = ReadHeaderList(body.data() + 2);
    ASSERT_EQ(list.codes, (std::vector<uint16_t>{32, 39, 48}));
    EXPECT_EQ(ReadU16BE(body.data(), 2 + list.offsets[1] + 6), 1);
    EXPECT_EQ(ReadU32BE(body.data(), 2 + list.offsets[1] + 8), 0xABCDE1FFu);
    EXPECT_EQ(definitions.PendingLabelList(), nullptr);
    // A label list being written replaces the definition's labels.
    BKMPLSList labels{};
    labels.uiNumLabels = 1;
    labels.Labels[0] = {0x777, 0, 1, 1};
    Bytes relabelled;
    host.rewrite = [&](const uint8_t*, int32_t) {
        relabelled = Build(kKindRewrite, record, &head);
        return 0;
    };
    int32_t length = 0;
    EXPECT_EQ(definitions.BuildStreamDefinition(1, kKindLabelList, &labels, sizeof labels, &head,
                                                nullptr, 0, &length),
              0);
    ASSERT_GT(relabelled.size(), 2u);
    const HeaderList relabelled_list = ReadHeaderList(relabelled.data() + 2);
    ASSERT_EQ(relabelled_list.codes, (std::vector<uint16_t>{32, 39, 48}));
    EXPECT_EQ(ReadU32BE(relabelled.data(), 2 + relabelled_list.offsets[1] + 8),
              (0x777u << 12) | 0x101u);
    // Without a label header none is added.
    const Bytes plain = Build(kKindRewrite, Parsed(ReportedIp(false)), &head);
    EXPECT_EQ(ReadHeaderList(plain.data() + 2).codes, (std::vector<uint16_t>{32, 48}));
    // A definition that converts to no classic record cannot be rewritten.
    Build(kKindRewrite, WithCodes({32}), &head, -1001);
}

TEST_F(StreamDefinitionTest, KindsWithoutADefinitionAndTooLittleRoom) {
    const StreamIP ip = MakeIp();
    StreamDefinitionHead head{};
    for (int32_t kind : {-1, 9, 26, 27, 28, 33, 100}) {
        Build(kind, ip, &head, -1001);
    }
    uint8_t body[kBodyRoom];
    int32_t length = 0;
    for (int32_t room : {0, 3, 4 + 15, 4 + 16 + 55}) {
        EXPECT_EQ(definitions.BuildStreamDefinition(1, kKindIp, &ip, sizeof ip, &head, body, room,
                                                    &length),
                  -14)
            << room;
    }
    EXPECT_EQ(
        definitions.BuildStreamDefinition(1, kKindIp, &ip, sizeof ip, &head, body, 76, &length), 0);
    EXPECT_EQ(definitions.BuildStreamDefinition(1, kKindIp, nullptr, 0, &head, body, 76, &length),
              -5);
    EXPECT_EQ(
        definitions.BuildStreamDefinition(1, kKindIpVlan, &ip, sizeof ip, &head, body, 76, &length),
        -38);
}

// --- Reverse conversion ------------------------------------------------------------------------

// Builds the frame headers of the record, reports them back in a definition with the record's
// head, and converts that into the result iType's record.
int32_t RoundTrip(StreamDefinitions& definitions, int32_t kind, const Bytes& record,
                  int32_t result_iType, Bytes& converted) {
    uint8_t block[kBodyRoom];
    int32_t length = 0;
    EXPECT_EQ(definitions.EncodeFrameHeaders(kind, record.data(),
                                             static_cast<int32_t>(record.size()), block,
                                             sizeof block, &length),
              0);
    const bool fc = kind == kKindFibreChannel || kind == kKindFibreChannel128;
    const uint32_t options = (record[fc ? 6 : 43] != 0 ? 1u : 0u) | (record[2] != 0 ? 4u : 0u) |
                             (record[3] != 0 ? 8u : 0u);
    const Bytes wire =
        ReportedDefinition(record[0] != 0 ? 0x80000001 : 1, options, RecordHalf(record.data(), 4),
                           block, static_cast<size_t>(length));
    converted.assign(converted.size(), 0xEE);
    return definitions.ConvertDefinitionToStream(
        result_iType, converted.data(), static_cast<int32_t>(converted.size()), Parsed(wire));
}

TEST_F(StreamDefinitionTest, ClassicRecordsComeBackByteForByte) {
    struct Case {
        const char* name;
        int32_t kind;
        Bytes record;
        int32_t result;
    };
    const Case cases[] = {
        {"IP", kKindIp, BytesOf(MakeIp()), 112},
        {"IP VLAN", kKindIpVlan, BytesOf(MakeIpVlan()), 112},
        {"IPX", kKindIpx, BytesOf(MakeIpx()), 108},
        {"TCP", kKindTcp, BytesOf(MakeTcp()), 108},
        {"TCP VLAN", kKindTcpVlan, BytesOf(MakeTcpVlan()), 108},
        {"UDP", kKindUdp, BytesOf(MakeUdp()), 108},
        {"UDP VLAN", kKindUdpVlan, BytesOf(MakeUdpVlan()), 108},
        {"raw", kKindRaw, BytesOf(MakeRaw(40)), 108},
        {"raw full", kKindRaw, BytesOf(MakeRaw(64)), 108},
        {"fibre channel", kKindFibreChannel, BytesOf(MakeFc(64)), 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes converted(c.kind == kKindFibreChannel ? 164 : 108);
        EXPECT_EQ(RoundTrip(definitions, c.kind, c.record, 0x1510, converted), c.result);
        Bytes source = c.record;
        source.resize(converted.size());
        EXPECT_EQ(converted, source);
    }
}

TEST_F(StreamDefinitionTest, RawDataBeyondTheRecordComesBackCut) {
    // The raw record keeps its count; the data stop at the record's 64 bytes.
    StreamTarnbox raw = MakeRaw(64);
    uint8_t block[kBodyRoom];
    int32_t length = 0;
    ASSERT_EQ(
        definitions.EncodeFrameHeaders(kKindRaw, &raw, sizeof raw, block, sizeof block, &length),
        0);
    WriteU16BE(block, 4 + 2, 200); // the card claims 200 bytes
    std::memset(block + 4 + 2 + 8 + 64, 0x77, 64);
    const Bytes wire = ReportedDefinition(1, 0, 64, block, static_cast<size_t>(length));
    Bytes converted(108 + 16, 0xEE);
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, converted.data(), 108, Parsed(wire)),
              108);
    StreamTarnbox back;
    std::memcpy(&back, converted.data(), sizeof back);
    EXPECT_EQ(back.uiVFD3Range, 200);
    EXPECT_EQ(Bytes(back.ProtocolHeader, back.ProtocolHeader + 64), Counting(64, 1));
    EXPECT_EQ(Slice(converted.data(), 108, 16), Bytes(16, 0xEE));
}

TEST_F(StreamDefinitionTest, WideRecordsPackTheClassicFieldsBigEndian) {
    // TCP over IPv6 with VLAN: the 128-byte raw record carries the fields without gaps.
    StreamTCPIPv6VLAN tcp{};
    SetHead(tcp, STREAM_PROTOCOL_TCP_IPV6_VLAN);
    SetEthernet(tcp);
    SetIpv6(tcp);
    SetTcp(tcp);
    Bytes converted(172);
    EXPECT_EQ(RoundTrip(definitions, kKindTcpIpv6Vlan, BytesOf(tcp), 0x1075, converted), 140);
    StreamTarnbox128 wide;
    std::memcpy(&wide, converted.data(), sizeof wide);
    EXPECT_EQ(wide.ucActive, 1);
    EXPECT_EQ(wide.ucProtocolType, STREAM_PROTOCOL_TCP_IPV6_VLAN);
    EXPECT_EQ(wide.uiFrameLength, 0x05DC);
    EXPECT_EQ(wide.ucTagField, 1);
    Bytes expected;
    const Bytes macs = Counting(6, 0x20), source = Counting(6, 0x10);
    expected.insert(expected.end(), macs.begin(), macs.end()); // DestinationMAC
    expected.insert(expected.end(), source.begin(), source.end());
    expected.insert(expected.end(), {0x71, 0x72, 0x73, 0x00, 0x0A, 0xBC, 0xDE});
    for (uint8_t start : std::initializer_list<uint8_t>{0x80, 0x90, 0xA0}) {
        const Bytes address = Counting(16, start);
        expected.insert(expected.end(), address.begin(), address.end());
    }
    expected.insert(expected.end(),
                    {1,    0x1F, 0x90, 0x00, 0x50, 0xFA, 0xF0, 0x55, 0x66, 0x77, 0x88, 0x11, 0x22,
                     0x33, 0x44, 0x18, 0,    0,    0,    0x00, 0x05, 0x00, 0x01, 0x01, 0x23});
    EXPECT_EQ(Slice(wide.ProtocolHeader, 0, expected.size()), expected);
    EXPECT_EQ(Slice(wide.ProtocolHeader, expected.size(), 128 - expected.size()),
              Bytes(128 - expected.size(), 0));

    // The results and protocol types of the other wide forms.
    struct Case {
        int32_t kind;
        int32_t result;
        uint8_t protocol_type;
    };
    const Case cases[] = {
        {kKindIpv6, 120, STREAM_PROTOCOL_IPV6},
        {kKindIpv6Vlan, 120, STREAM_PROTOCOL_IPV6_VLAN},
        {kKindUdpIpv6, 128, STREAM_PROTOCOL_UDP_IPV6},
        {kKindUdpIpv6Vlan, 128, STREAM_PROTOCOL_UDP_IPV6_VLAN},
        {kKindTcpIpv6, 140, STREAM_PROTOCOL_TCP_IPV6},
        {kKindTcp, 108, STREAM_PROTOCOL_TCP},
        {kKindTcpVlan, 108, STREAM_PROTOCOL_TCP_VLAN},
        {kKindUdp, 108, STREAM_PROTOCOL_UDP},
        {kKindUdpVlan, 108, STREAM_PROTOCOL_UDP_VLAN},
        {kKindIp, 112, STREAM_PROTOCOL_IP},
        {kKindIpVlan, 112, STREAM_PROTOCOL_IP_VLAN},
        {kKindIpx, 108, STREAM_PROTOCOL_IPX},
        {kKindRaw128, 172, STREAM_PROTOCOL_TARNBOX},
        {kKindFibreChannel128, 228, STREAM_PROTOCOL_FC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        uint8_t record[256] = {};
        Bytes block(kBodyRoom);
        int32_t length = 0;
        StreamIPv6VLAN vlan{};
        SetEthernet(vlan);
        std::memcpy(record, &vlan, sizeof vlan);
        ASSERT_EQ(definitions.EncodeFrameHeaders(c.kind, record, sizeof record, block.data(),
                                                 kBodyRoom, &length),
                  0);
        const Bytes wire = ReportedDefinition(1, 0, 60, block.data(), static_cast<size_t>(length));
        Bytes out(c.kind == kKindFibreChannel128 ? 228 : 172);
        EXPECT_EQ(definitions.ConvertDefinitionToStream(
                      0x1075, out.data(), static_cast<int32_t>(out.size()), Parsed(wire)),
                  c.result);
        EXPECT_EQ(out[1], c.protocol_type);
        // The narrow record has no IPv6 form.
        if (c.kind == kKindIpv6 || c.kind == kKindUdpIpv6) {
            EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 172, Parsed(wire)),
                      -1001);
        }
    }
}

TEST_F(StreamDefinitionTest, PosCardsLeaveTheEthernetPartEmpty) {
    host.card_type = CT_POS;
    Bytes converted(108);
    EXPECT_EQ(RoundTrip(definitions, kKindTcp, BytesOf(MakeTcp()), 0x1510, converted), 108);
    StreamTCP back;
    std::memcpy(&back, converted.data(), sizeof back);
    EXPECT_EQ(Bytes(back.SourceMAC, back.SourceMAC + 6), Bytes(6, 0));
    EXPECT_EQ(Bytes(back.DestinationMAC, back.DestinationMAC + 6), Bytes(6, 0));
    EXPECT_EQ(back.TCPSequence, 0x11223344u);
    EXPECT_EQ(back.ucProtocolType, STREAM_PROTOCOL_TCP);
}

TEST_F(StreamDefinitionTest, ReportedDefinitionsThatLie) {
    Bytes out(228 + 8, 0xEE);
    // More than 32 headers.
    StreamDefinitionRecord record = WithCodes({32, 48});
    record.header_count = 33;
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), -5);
    record.header_count = 0xFFFFFFFF;
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), -5);
    // 32 headers whose data would run past the 512 bytes.
    record = WithCodes(std::vector<uint16_t>(32, 48));
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), -14);
    // Headers that end exactly at the 512 bytes convert; the form follows the last code.
    record = WithCodes({241, 241, 241, 53, 48, 66});
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), 112);
    record = WithCodes({241, 241, 241, 53, 48, 67});
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), -14);
    record = WithCodes({241, 241, 241, 33});
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), 108);
    record = WithCodes({241, 241, 241, 40});
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), 164);
    // ATM, PPP, driver and IP-options headers are stepped over.
    for (const auto& codes :
         {std::vector<uint16_t>{42, 48}, std::vector<uint16_t>{42, 33, 48},
          std::vector<uint16_t>{32, 67, 48}, std::vector<uint16_t>{32, 48, 53}}) {
        EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, WithCodes(codes)),
                  112);
    }
    // A VLAN flag on a form without a VLAN record keeps the plain record.
    EXPECT_EQ(
        definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, WithCodes({32, 50}, 1)),
        108);
    EXPECT_EQ(out[1], STREAM_PROTOCOL_IPX);
    EXPECT_EQ(
        definitions.ConvertDefinitionToStream(0x1075, out.data(), 228, WithCodes({32, 241}, 1)),
        172);
    EXPECT_EQ(out[1], STREAM_PROTOCOL_TARNBOX);
    // A code without a layout.
    record = WithCodes({32, 99, 48});
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, record), -7);
    // Nothing that converts.
    for (const auto& codes : {std::vector<uint16_t>{}, std::vector<uint16_t>{32},
                              std::vector<uint16_t>{32, 66}, std::vector<uint16_t>{33, 42}}) {
        EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 228, WithCodes(codes)),
                  -1001);
    }
    // A destination too small is refused and left alone.
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 107, WithCodes({32, 48})),
              -14);
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1075, out.data(), 171, WithCodes({32, 48})),
              -14);
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, out.data(), 163, WithCodes({40, 241})),
              -14);
    EXPECT_EQ(definitions.ConvertDefinitionToStream(0x1510, nullptr, 228, WithCodes({32, 48})),
              -14);
    EXPECT_EQ(out, Bytes(out.size(), 0xEE));
    // A truncated reply is not unpacked.
    const Bytes wire(647, 0);
    StreamDefinitionRecord untouched{};
    untouched.header_count = 7;
    EXPECT_EQ(DecodeStreamReadBack(wire.data(), 647, &untouched), -14);
    EXPECT_EQ(DecodeStreamReadBack(nullptr, 648, &untouched), -14);
    EXPECT_EQ(untouched.header_count, 7u);
}

TEST(StreamReadBack, FieldsUnpackedToHostOrder) {
    Bytes wire(648);
    for (size_t i = 0; i < wire.size(); ++i) {
        wire[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    StreamDefinitionRecord record{};
    ASSERT_EQ(DecodeStreamReadBack(wire.data(), 648, &record), 648);
    Bytes host(648);
    std::memcpy(host.data(), &record, sizeof record);
    // Big-endian values as the reported form lists them; everything else as it stands.
    struct Value {
        int offset, width, count;
    };
    const Value values[] = {{0, 4, 6},   {24, 2, 4},  {32, 4, 2},  {56, 2, 2},
                            {60, 4, 1},  {72, 2, 4},  {80, 4, 1},  {84, 2, 1},
                            {104, 2, 2}, {108, 4, 1}, {112, 2, 1}, {132, 4, 1}};
    Bytes expected = wire;
    for (const Value& v : values) {
        for (int i = 0; i < v.count; ++i) {
            const auto at = expected.begin() + v.offset + v.width * i;
            std::reverse(at, at + v.width);
        }
    }
    EXPECT_EQ(host, expected);
    EXPECT_EQ(record.frame_length, ReadU32BE(wire.data(), 36));
    EXPECT_EQ(record.head[1], ReadU32BE(wire.data(), 4));
    EXPECT_EQ(record.variable_fields[1].cycle_count, ReadU32BE(wire.data(), 108));
}

TEST_F(StreamDefinitionTest, StreamKindOfHeaderLists) {
    struct Case {
        std::vector<uint16_t> codes;
        uint8_t vlan;
        int32_t kind;
        int32_t type;
    };
    const Case cases[] = {
        {{241}, 0, 7, 0},          {{32, 48}, 0, 0, 2},
        {{32, 48}, 1, 10, 6},      {{32, 39, 48}, 1, 10, 6},
        {{33, 48}, 0, 0, 2},       {{32, 49}, 0, 18, 16},
        {{32, 49}, 1, 21, 19},     {{32, 50}, 0, 1, 3},
        {{32, 50}, 1, 1, 3},       {{40, 241}, 0, 16, 15},
        {{32, 48, 65}, 0, 2, 11},  {{32, 48, 65}, 1, 11, 10},
        {{32, 48, 64}, 0, 3, 4},   {{32, 48, 64}, 1, 14, 7},
        {{32, 49, 65}, 0, 19, 18}, {{32, 49, 65}, 1, 22, 21},
        {{32, 49, 64}, 0, 20, 17}, {{32, 49, 64}, 1, 23, 20},
        {{32, 48, 66}, 0, 33, 0},  {{32, 48, 53}, 0, 33, 0},
        {{32}, 0, 33, 0},          {{}, 0, 33, 0},
        {{241, 241}, 0, 33, 0},    {{32, 48, 65, 1}, 0, 33, 0},
    };
    for (const Case& c : cases) {
        int32_t kind = -1;
        EXPECT_EQ(definitions.GetStreamKindOfHeaders(WithCodes(c.codes, c.vlan), &kind), c.type);
        EXPECT_EQ(kind, c.kind);
    }
    // POS cards read no VLAN flag.
    host.card_type = CT_POS;
    int32_t kind = -1;
    EXPECT_EQ(definitions.GetStreamKindOfHeaders(WithCodes({32, 48, 65}, 1), &kind), 11);
    EXPECT_EQ(kind, 2);
    StreamDefinitionRecord lying = WithCodes({32, 48});
    lying.header_count = 1000;
    EXPECT_EQ(definitions.GetStreamKindOfHeaders(lying, &kind), 0);
    EXPECT_EQ(kind, 33);
}

} // namespace
