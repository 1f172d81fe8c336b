// Stream configuration objects committed to an emulated TBX-50 chassis: the definitions the
// card's processor takes, read back stream by stream as the card reports them, the commits that
// must send nothing, a VFD update of a committed stream and the stream-array change.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/qvtbx_constants.h"
#include "stream_object_calls.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace qvtbx;
using stream_definition::StreamDefinitionRecord;

// User slots 0 and 1: the two ports of a card that builds its streams as objects (2047 streams
// each); user slots 2 and 3: a card that does not.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-230A
tbx50-card 5 200C 2 00000040 00000200 00000000 Delta-310A
)";

constexpr uint16_t kDefineCode = 0x1021;
constexpr uint16_t kModifyCode = 0x1022;
constexpr uint16_t kDefineManyCode = 0x1023;

class StreamConfigCommitTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChassis));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
        seen = emulator->Tbx50().Requests().size();
    }
    void TearDown() override {
        BKDestroyStreamConfigObject(handle);
        EmulatorTest::TearDown();
    }

    // The flows' stream with custom stream id 1000, then `copies` copies stepping the source IP
    // and the id by 1.
    void BuildFlow(uint16_t copies) {
        ASSERT_EQ(stream_object::DefineFlow(handle, {copies, true, 1000}), "");
    }
    int32_t Commit(int32_t slot) { return stream_object::Commit(handle, slot); }
    // Stream 1 of an Ethernet header, the VLAN list, the label list and IPv4, and `copies`
    // copies stepping the VLAN list by `tagStep`.
    void BuildLabelledTaggedStream(const BKVLANHeaderList& tags, const BKMPLSHeaderList& labels,
                                   uint16_t copies, const BKVLANHeaderList& tagStep) {
        using namespace stream_object;
        ASSERT_EQ(CreateStreams(handle, 1), 1);
        ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
        ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_VLAN_LIST, tags), 0);
        ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_MPLS_LIST, labels), 0);
        ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_IPV4, BKIPv4Header{}), 0);
        ASSERT_EQ(CopyStream(handle, 1, copies), 0);
        ASSERT_EQ(CopyHeader(handle, 1, 1, copies, BK_HEADER_VLAN_LIST, tagStep), 0);
    }
    // The stream as the card at user slot 0 reports it.
    StreamDefinitionRecord Reported(int32_t stream) {
        StreamDefinitionRecord record{};
        EXPECT_EQ(HTGetStructure(BK_V2_STREAM_INFO, stream, 0, 0, &record, sizeof record, 0, 0, 0),
                  static_cast<int32_t>(sizeof record));
        return record;
    }
    struct Message {
        uint16_t code;
        std::vector<uint8_t> body;
    };
    // The messages that reached native slot 2 since the last call, their pieces joined.
    std::vector<Message> NewMessagesToCard() {
        constexpr size_t kHead = 20, kOffset = kHead + 10, kBody = kHead + 14;
        std::vector<Message> messages;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = seen; i < requests.size(); ++i) {
            const std::vector<uint8_t>& piece = requests[i];
            if (ReadU16BE(piece.data(), 12) != 2) {
                continue;
            }
            if (ReadU32BE(piece.data(), kOffset) == 0) {
                messages.push_back({ReadU16BE(piece.data(), kHead), {}});
            }
            messages.back().body.insert(messages.back().body.end(), piece.begin() + kBody,
                                        piece.end());
        }
        seen = requests.size();
        return messages;
    }
    std::vector<uint16_t> NewCodesToCard() {
        std::vector<uint16_t> codes;
        for (const Message& message : NewMessagesToCard()) {
            codes.push_back(message.code);
        }
        return codes;
    }

    uint32_t handle = 0;
    size_t seen = 0;
};

TEST_F(StreamConfigCommitTest, CopiesThatStillHoldGoAsTheirCountAndSteps) {
    ASSERT_NO_FATAL_FAILURE(BuildFlow(2046));
    ASSERT_EQ(Commit(0), 0);
    const auto messages = NewMessagesToCard();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].code, kDefineCode);
    ASSERT_EQ(messages[1].code, kDefineManyCode);
    // The count, then the steps as a definition of stream 1: head, the codes of the stream,
    // extension and header blocks, and the headers whose fields hold the steps.
    const std::vector<uint8_t>& body = messages[1].body;
    EXPECT_EQ(ReadU32BE(body.data(), 0), 2046u);
    const uint8_t* head = body.data() + 4;
    EXPECT_EQ(ReadU32BE(head, 0), 1u);
    EXPECT_EQ(ReadU32BE(head, 4), stream_definition::kControlFullDefinition);
    ASSERT_EQ(ReadU32BE(head, 20), 3u);
    const uint8_t* codes = head + stream_definition::kHeadSize;
    EXPECT_EQ(ReadU16BE(codes, 0), stream_definition::kBlockStreamCompact);
    EXPECT_EQ(ReadU16BE(codes, 2), stream_definition::kBlockExtensionCompact);
    EXPECT_EQ(ReadU16BE(codes, 4), stream_definition::kBlockFrameHeaders);
    const uint8_t* extension = codes + 6 + 16;
    EXPECT_EQ(ReadU32BE(extension, 24), 1u) << "custom stream id step";
    const uint8_t* headers = extension + 40;
    ASSERT_EQ(ReadU32BE(headers, 0), 2u);
    const uint8_t* ip = headers + 8 + sizeof(stream_definition::EthernetHeader);
    EXPECT_EQ(ReadU32BE(ip, 8), 1u) << "source IP step";
    EXPECT_EQ(ReadU32BE(ip, 4), 0u) << "destination IP step";
    EXPECT_EQ(ip[1], 0) << "no TTL step";
    EXPECT_EQ(body.size(), 4u + 24 + 6 + 16 + 40 + 8 + 16 + 32);
}

TEST_F(StreamConfigCommitTest, CopiesChangedAfterCopyingAreSentStreamByStream) {
    ASSERT_NO_FATAL_FAILURE(BuildFlow(2046));
    BKTxConfig tx{};
    tx.ulFrameLength = 256;
    ASSERT_EQ(stream_object::UpdateTx(handle, 300, tx), 0);
    ASSERT_EQ(Commit(0), 0);
    // The first message starts the port's table, the others add 256 streams each.
    std::vector<uint16_t> expected(8, kModifyCode);
    expected.front() = kDefineCode;
    EXPECT_EQ(NewCodesToCard(), expected);
    uint32_t count = 0;
    ASSERT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, 0, 0),
              0);
    EXPECT_EQ(count, 2047u) << "the streams of the modify messages count too";

    for (int32_t stream : {1, 2, 300, 2047}) {
        const StreamDefinitionRecord record = Reported(stream);
        const auto offset = static_cast<uint32_t>(stream - 1);
        EXPECT_EQ(record.head[0], static_cast<uint32_t>(stream));
        EXPECT_NE(record.head[1] & stream_definition::kControlActive, 0u);
        if (stream == 300) {
            EXPECT_EQ(record.frame_length, 256u);
            EXPECT_EQ(record.head[1] & stream_definition::kControlNoCustomStreamId,
                      stream_definition::kControlNoCustomStreamId);
        } else {
            EXPECT_EQ(record.frame_length, 128u);
            EXPECT_EQ(record.block_word, 1000 + offset) << "custom stream id of " << stream;
        }
        ASSERT_EQ(record.header_count, 2u);
        EXPECT_EQ(ReadU16BE(record.headers, 0), stream_definition::kHeaderEthernet);
        EXPECT_EQ(ReadU16BE(record.headers, 2), stream_definition::kHeaderIpv4);
        const uint8_t* ip = record.headers + 4 + sizeof(stream_definition::EthernetHeader);
        EXPECT_EQ(ReadU32BE(ip, 8), (10u << 24 | 1u << 16 | 1u) + offset) << "source of " << stream;
        EXPECT_EQ(ReadU32BE(ip, 4), 10u << 24 | 2u << 16 | 1u);
        EXPECT_EQ(ip[1], 64);
    }
}

TEST_F(StreamConfigCommitTest, TheNextRunDefinesThePortsStreamsAfresh) {
    ASSERT_NO_FATAL_FAILURE(BuildFlow(2046));
    ASSERT_EQ(Commit(0), 0);
    // The flows define the port's streams again with the same object: from stream 1.
    ASSERT_NO_FATAL_FAILURE(BuildFlow(0));
    NewMessagesToCard();
    ASSERT_EQ(Commit(0), 0);
    const auto messages = NewMessagesToCard();
    ASSERT_EQ(messages.size(), 1u) << "one stream, no copies";
    EXPECT_EQ(messages[0].code, kDefineCode);
    // The define's head (an empty raw definition: head, codes 7 and 6, a 16-byte block, one raw
    // header), then the one stream: head, codes 7, 8 and 6, the 16- and 40-byte blocks, the
    // Ethernet and IPv4 headers.
    constexpr size_t kDefineHead = 24 + 4 + 16 + 4 + 2 + 136;
    constexpr size_t kStream = 24 + 6 + 16 + 40 + 4 + 4 + 16 + 32;
    ASSERT_EQ(messages[0].body.size(), kDefineHead + kStream);
    EXPECT_EQ(ReadU32BE(messages[0].body.data(), kDefineHead), 1u);
}

TEST_F(StreamConfigCommitTest, TagAndLabelStepsWithoutTheirCountsReachTheCardsCopies) {
    // Ethernet, a VLAN list of the flow's own tag, one label and IPv4; three copies stepping the
    // tag's VLAN id and the label by 1, the step records' counts left 0.
    BKVLANHeaderList tags{};
    tags.uiNumTags = 1;
    tags.Tags[0].uiVID = 100;
    tags.Tags[1].uiVID = 10; // past the count: never sent
    BKMPLSHeaderList labels{};
    labels.uiNumLabels = 1;
    labels.Labels[0] = {16, 0, 1, 64, {}};
    labels.Labels[1] = {99, 0, 1, 7, {}}; // past the count: never sent
    BKVLANHeaderList tag_step{};
    tag_step.Tags[0].uiVID = 1;
    ASSERT_NO_FATAL_FAILURE(BuildLabelledTaggedStream(tags, labels, 3, tag_step));
    BKMPLSHeaderList label_step{};
    label_step.Labels[0].ulLabel = 1;
    ASSERT_EQ(stream_object::CopyHeader(handle, 1, 2, 3, BK_HEADER_MPLS_LIST, label_step), 0);
    ASSERT_EQ(Commit(0), 0);
    EXPECT_EQ(NewCodesToCard(), (std::vector<uint16_t>{kDefineCode, kDefineManyCode}));

    for (uint32_t k = 0; k <= 3; ++k) {
        const StreamDefinitionRecord record = Reported(static_cast<int32_t>(1 + k));
        ASSERT_EQ(record.header_count, 3u);
        EXPECT_EQ(ReadU16BE(record.headers, 2), stream_definition::kHeaderLabelList);
        const uint8_t* wire_ethernet = record.headers + 6;
        EXPECT_EQ(ReadU16BE(wire_ethernet, 12), 100 + k) << "own VLAN id of copy " << k;
        const uint8_t* wire_labels = wire_ethernet + sizeof(stream_definition::EthernetHeader);
        EXPECT_EQ(ReadU16BE(wire_labels, 6), 1u);
        EXPECT_EQ(ReadU32BE(wire_labels, 8), (16 + k) << 12 | 1u << 8 | 64u)
            << "label of copy " << k;
        EXPECT_EQ(ReadU32BE(wire_labels, 12), 0u) << "no label past the count, copy " << k;
    }
}

TEST_F(StreamConfigCommitTest, ObjectsThatCannotBeCommittedSendNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildFlow(2047));
    EXPECT_EQ(Commit(0), -5) << "2048 streams on a card of 2047";
    EXPECT_EQ(Commit(2), -13) << "a card that does not take objects";
    EXPECT_TRUE(NewCodesToCard().empty());

    // A label list of more than 32 labels does not fit the card's label header.
    BKMPLSHeaderList labels{};
    labels.uiNumLabels = 33;
    ASSERT_EQ(stream_object::CreateHeader(handle, 1, BK_HEADER_MPLS_LIST, labels), 0);
    const auto other = static_cast<uint32_t>(BKCreateStreamConfigObject());
    ASSERT_EQ(stream_object::CreateStreams(other, 1), 1);
    ASSERT_EQ(stream_object::CreateHeader(other, 1, BK_HEADER_MPLS_LIST, labels), 0);
    EXPECT_EQ(stream_object::Commit(other, 0), -5);
    EXPECT_TRUE(NewCodesToCard().empty());
    BKDestroyStreamConfigObject(other);

    // The card's Ethernet header carries the own tag and a raw data header the 32 tags stacked
    // outside it at the most: 34 tags, in one list or in two, are refused.
    BKVLANHeaderList full{};
    full.uiNumTags = 33;
    BKVLANHeaderList beyond = full;
    beyond.uiNumTags = 34;
    BKVLANHeaderList single{};
    single.uiNumTags = 1;
    const std::vector<std::vector<BKVLANHeaderList>> refused = {{beyond}, {full, single}};
    for (const std::vector<BKVLANHeaderList>& lists : refused) {
        const auto tagged = static_cast<uint32_t>(BKCreateStreamConfigObject());
        ASSERT_EQ(stream_object::CreateStreams(tagged, 1), 1);
        ASSERT_EQ(stream_object::CreateHeader(tagged, 1, BK_HEADER_ETHERNET, BKEthernetHeader{}),
                  0);
        for (const BKVLANHeaderList& list : lists) {
            ASSERT_EQ(stream_object::CreateHeader(tagged, 1, BK_HEADER_VLAN_LIST, list), 0);
        }
        ASSERT_EQ(stream_object::CreateHeader(tagged, 1, BK_HEADER_IPV4, BKIPv4Header{}), 0);
        EXPECT_EQ(stream_object::Commit(tagged, 0), -5) << lists.size() << " lists";
        EXPECT_TRUE(NewCodesToCard().empty());
        BKDestroyStreamConfigObject(tagged);
    }
}

// Stacked tags: the own (innermost) tag in the Ethernet header's word, the tags outside it as
// header bytes right behind it (TPID and tag control word each, outermost first), a label list
// behind them; the copies step a stacked tag's control word, and the stream reads back as an
// Ethernet header with a VLAN list.
TEST_F(StreamConfigCommitTest, StackedTagsGoBehindTheEthernetHeaderOutermostFirst) {
    BKVLANHeaderList tags{};
    tags.uiNumTags = 3;
    tags.Tags[0] = {0x9100, 2, 0, 100, {}};
    tags.Tags[1] = {0x88A8, 5, 1, 200, {}};
    tags.Tags[2] = {0x8100, 3, 0, 10, {}};
    BKMPLSHeaderList labels{};
    labels.uiNumLabels = 1;
    labels.Labels[0] = {16, 0, 1, 64, {}};
    BKVLANHeaderList tag_step{};
    tag_step.Tags[1].uiVID = 1; // the stacked tag next to the own tag
    ASSERT_NO_FATAL_FAILURE(BuildLabelledTaggedStream(tags, labels, 2, tag_step));
    ASSERT_EQ(Commit(0), 0);

    for (uint32_t k = 0; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const StreamDefinitionRecord record = Reported(static_cast<int32_t>(1 + k));
        ASSERT_EQ(record.header_count, 4u);
        EXPECT_EQ(ReadU16BE(record.headers, 0), stream_definition::kHeaderEthernet);
        EXPECT_EQ(ReadU16BE(record.headers, 2), stream_definition::kHeaderRawData);
        EXPECT_EQ(ReadU16BE(record.headers, 4), stream_definition::kHeaderLabelList);
        const uint8_t* ethernet = record.headers + 8;
        EXPECT_EQ(ReadU16BE(ethernet, 12), 3u << 13 | 10u) << "the own tag";
        EXPECT_NE(ethernet[14], 0) << "tagged";
        const uint8_t* raw = ethernet + sizeof(stream_definition::EthernetHeader);
        EXPECT_EQ(ReadU16BE(raw, 0), 8u) << "two tags of four bytes";
        const uint8_t* stacked = raw + offsetof(stream_definition::RawDataHeader, data);
        EXPECT_EQ(ReadU16BE(stacked, 0), 0x9100u);
        EXPECT_EQ(ReadU16BE(stacked, 2), 2u << 13 | 100u);
        EXPECT_EQ(ReadU16BE(stacked, 4), 0x88A8u);
        EXPECT_EQ(ReadU16BE(stacked, 6), 5u << 13 | 1u << 12 | (200u + k));
        const uint8_t* wire_labels = raw + sizeof(stream_definition::RawDataHeader);
        EXPECT_EQ(ReadU32BE(wire_labels, 8), 16u << 12 | 1u << 8 | 64u);
    }
    BKProtocolHeaderInfo kinds{};
    ASSERT_GE(HTGetStructure(BK_PROTOCOL_HEADER_INFO, 1, 0, 0, &kinds, sizeof kinds, 0, 0, 0), 0);
    ASSERT_EQ(kinds.uiNumHeaders, 4u);
    EXPECT_EQ(std::vector<uint16_t>(kinds.uiHeaderKinds, kinds.uiHeaderKinds + 4),
              (std::vector<uint16_t>{BK_HEADER_ETHERNET, BK_HEADER_VLAN_LIST, BK_HEADER_MPLS_LIST,
                                     BK_HEADER_IPV4}));
}

TEST_F(StreamConfigCommitTest, VfdUpdateOfACommittedStreamChangesThatStreamOnTheCard) {
    // Two streams with their own Ethernet and IPv4 headers, one header request each.
    ASSERT_EQ(stream_object::CreateStreams(handle, 2), 1);
    BKProtocolHeaderRequest header{};
    header.ulHandle = handle;
    header.uiStreamIndex = 1;
    header.uiCount = 2;
    header.uiHeaderKind = BK_HEADER_ETHERNET;
    std::array<BKEthernetHeader, 2> ethernet{};
    ASSERT_EQ(BKCreateProtocolHeader(&header, ethernet.data(), sizeof ethernet), 0);
    header.uiHeaderKind = BK_HEADER_IPV4;
    std::array<BKIPv4Header, 2> ip{};
    ASSERT_EQ(BKCreateProtocolHeader(&header, ip.data(), sizeof ip), 0);
    ASSERT_EQ(Commit(0), 0);
    BKVFDConfig vfd = stream_object::CountingVfd(30, 10);
    vfd.ucPattern[3] = 7; // left-aligned 4-byte start value
    ASSERT_EQ(stream_object::UpdateVfd(handle, 2, 1, 1, vfd), 0);

    const StreamDefinitionRecord changed = Reported(2);
    EXPECT_EQ(changed.variable_fields[1].offset, 30);
    EXPECT_EQ(changed.variable_fields[1].cycle_count, 10u);
    EXPECT_EQ(changed.variable_fields[1].range, 4);
    EXPECT_EQ(Reported(1).variable_fields[1].cycle_count, 0u);
    EXPECT_EQ(changed.header_count, 2u) << "the stream keeps its headers";

    ASSERT_EQ(stream_object::UpdateVfd(handle, 2, 1, 0, vfd), 0);
    EXPECT_EQ(Reported(2).variable_fields[1].cycle_count, 0u);
}

// The record of the stream-array change: five header words, then the values.
std::vector<uint32_t> ArrayRecord(uint32_t first, uint32_t count, uint32_t field,
                                  std::vector<uint32_t> values, uint32_t repeat) {
    std::vector<uint32_t> record(BK_MOD_STREAM_ARRAY_WORDS);
    const uint32_t head[] = {first, count, field, static_cast<uint32_t>(values.size()), repeat};
    std::copy(std::begin(head), std::end(head), record.begin());
    std::copy(values.begin(), values.end(), record.begin() + BK_MOD_STREAM_ARRAY_HEAD_WORDS);
    return record;
}

TEST_F(StreamConfigCommitTest, StreamArrayChangeGoesOutInPiecesOfOneValuePerStream) {
    ASSERT_NO_FATAL_FAILURE(BuildFlow(2046));
    ASSERT_EQ(Commit(0), 0);
    NewMessagesToCard();
    constexpr int32_t kFullSize = BK_MOD_STREAM_ARRAY_WORDS * 4;
    // Two source addresses for 2000 streams, 1000 streams each: one piece of one value per stream.
    auto record = ArrayRecord(5, 2000, L3MS_FIELD_SIP, {0x0A000001, 0x0A000002}, 1000);
    ASSERT_EQ(BKModStreamArrayConfig(record.data(), kFullSize, 0, 0, 0), 0);
    // Two IPv6 addresses of 8 words for 1500 streams: 1024 streams fill a piece.
    std::vector<uint32_t> addresses(16);
    addresses[3] = 1;
    addresses[8 + 3] = 2;
    auto wide = ArrayRecord(5, 1500, L3MS_FIELD_DIPV6, addresses, 750);
    ASSERT_EQ(BKModStreamArrayConfig(wide.data(), kFullSize, 0, 0, 0), 0);
    std::vector<std::vector<uint8_t>> bodies;
    for (const Message& message : NewMessagesToCard()) {
        if (message.code == 0x0728) {
            bodies.push_back(message.body);
        }
    }
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(ReadU32BE(bodies[0].data(), 0), 5u);
    EXPECT_EQ(ReadU32BE(bodies[0].data(), 4), 2000u);
    EXPECT_EQ(ReadU32BE(bodies[0].data(), 8), static_cast<uint32_t>(L3MS_FIELD_SIP));
    EXPECT_EQ(ReadU32BE(bodies[0].data(), 20 + 4 * 999), 0x0A000001u);
    EXPECT_EQ(ReadU32BE(bodies[0].data(), 20 + 4 * 1000), 0x0A000002u);
    EXPECT_EQ(ReadU32BE(bodies[1].data(), 4), 1024u);
    EXPECT_EQ(ReadU32BE(bodies[1].data(), 20 + 32 * 749 + 12), 1u);
    EXPECT_EQ(ReadU32BE(bodies[1].data(), 20 + 32 * 750 + 12), 2u);
    EXPECT_EQ(ReadU32BE(bodies[2].data(), 0), 5u + 1024);
    EXPECT_EQ(ReadU32BE(bodies[2].data(), 4), 1500u - 1024);
    EXPECT_EQ(ReadU32BE(bodies[2].data(), 20 + 12), 2u);

    // Refused before anything is read past the record or sent.
    const struct {
        int32_t size;
        uint32_t field_count;
        const char* why;
    } refused[] = {
        {kFullSize + 4, 2, "larger than 17000 words"},
        {16, 2, "shorter than the header"},
        {kFullSize, BK_MOD_STREAM_ARRAY_WORDS - 4, "more values than the record holds"},
        {28, 3, "more values than the given size holds"},
        {kFullSize, 0, "no values"},
    };
    for (const auto& row : refused) {
        record[3] = row.field_count;
        EXPECT_EQ(BKModStreamArrayConfig(record.data(), row.size, 0, 0, 0), -5) << row.why;
    }
    record[3] = 2;
    record[1] = 0;
    EXPECT_EQ(BKModStreamArrayConfig(record.data(), kFullSize, 0, 0, 0), -5) << "no streams";
    auto short_wide = ArrayRecord(1, 2, L3MS_FIELD_DIPV6, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1);
    short_wide[3] = 2;
    EXPECT_EQ(BKModStreamArrayConfig(short_wide.data(), 4 * (5 + 9), 0, 0, 0), -5)
        << "the second IPv6 address runs past the record";
}

} // namespace
