// Stream tables and per-stream traffic of the stream cards: what the typed stream messages make
// of a port's table, the limits and ranges it refuses, how a running port's frames are shared
// among its streams, and the ids, counters and latency records the far port reports.
#include "cards/processor/processor_streams.h"
#include "clocked_traffic_fixture.h"
#include "sim_test_support.h"
#include "stream_table.h"
#include "stream_traffic.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace chassis_sim;
using sim_test::Indexed;

namespace {

using Bytes = std::vector<uint8_t>;

// --- The table ----------------------------------------------------------------------------------

StreamEntry Stream(uint32_t length, bool active = true) {
    StreamEntry stream;
    stream.active = active;
    stream.length = length;
    return stream;
}

TEST(StreamTableTest, DefinesCopiesAndModifiesWithinItsStreams) {
    StreamTable table(5);
    ASSERT_TRUE(table.Define(1, Stream(64)));
    EXPECT_FALSE(table.Define(3, Stream(64))); // not the next one
    ASSERT_TRUE(table.Copy(1, 2));
    EXPECT_EQ(table.Count(), 3u);
    ASSERT_TRUE(table.SetField(2, 2, kFieldFrameLength, {512, 1518}));
    ASSERT_TRUE(table.SetField(1, 3, kFieldSourceIp, {0x0A000001}));
    ASSERT_TRUE(table.SetField(1, 1, 268, {7}));
    const std::vector<StreamEntry>& streams = table.Streams();
    EXPECT_EQ(streams[0].length, 64u);
    EXPECT_EQ(streams[1].length, 512u);
    EXPECT_EQ(streams[2].length, 1518u);
    EXPECT_EQ(streams[2].source_ip, 0x0A000001u); // fewer values than streams: repeated
    EXPECT_EQ(streams[0].kept.at(268), 7u);
}

TEST(StreamTableTest, RefusesWhatPassesTheTableOrItsLimitAndChangesNothing) {
    struct Case {
        const char* what;
        bool (*apply)(StreamTable&);
    };
    const Case cases[] = {
        {"array past the last stream",
         [](StreamTable& t) { return t.SetField(2, 3, kFieldActive, {0}); }},
        {"array from stream 0", [](StreamTable& t) { return t.SetField(0, 1, kFieldActive, {0}); }},
        {"array without values", [](StreamTable& t) { return t.SetField(1, 1, kFieldActive, {}); }},
        {"copies past the limit", [](StreamTable& t) { return t.Copy(2, 3); }},
        {"copies of an undefined stream", [](StreamTable& t) { return t.Copy(4, 1); }},
        {"a stream past the limit",
         [](StreamTable& t) { return t.Define(4, Stream(64)) && t.Define(5, Stream(64)); }},
    };
    for (const Case& c : cases) {
        StreamTable table(4);
        ASSERT_TRUE(table.Define(1, Stream(64)));
        ASSERT_TRUE(table.Define(2, Stream(128)));
        ASSERT_TRUE(table.Define(3, Stream(256)));
        EXPECT_FALSE(c.apply(table)) << c.what;
        EXPECT_LE(table.Count(), 4u) << c.what;
        EXPECT_TRUE(table.Streams()[0].active) << c.what;
        EXPECT_EQ(table.Streams()[1].length, 128u) << c.what;
    }
}

TEST(StreamTableTest, LimitsFollowTheCardModel) {
    EXPECT_EQ(StreamLimitOfModel(40), 999u);
    EXPECT_EQ(StreamLimitOfModel(23), 999u);
    EXPECT_EQ(StreamLimitOfModel(32), 8000u);
    EXPECT_EQ(StreamLimitOfModel(60), 8191u);
    EXPECT_EQ(StreamLimitOfModel(69), 2047u);
    EXPECT_EQ(StreamLimitOfModel(47), 511u);
    EXPECT_EQ(StreamLimitOfModel(56), 8000u);
    EXPECT_EQ(StreamLimitOfModel(30), 511u);
}

TEST(StreamIdTest, CarriesTheSendersAddressAndIndex) {
    EXPECT_EQ(MakeStreamId(5, 3, 1, 5, 2), (311u << 16) | 5);
    EXPECT_EQ(MakeStreamId(0, 3, 1, 5, 23), (3u << 16) | 5); // no port term on the short layout
    EXPECT_EQ(MakeStreamId(0, 16, 0, 0x12345, 69), (16u << 16) | 0x2345);
    const uint32_t id = MakeStreamId(4, 7, 2, 9, 69);
    EXPECT_EQ(AlternateKeyStreamId(id),
              ((((id >> 1) & 0x1800000) | (id & 0x7F0000)) >> 8) | (id & 0xFF));
    EXPECT_EQ(AlternateKeyStreamId(0x01FF00AB), 0x0000FFABu);
}

// A processor's define-many message: the count of copies, then the definition of `stream` (its
// head and one compact stream block with the frame length).
Bytes CopiesMessage(uint32_t copies, uint32_t stream) {
    const uint32_t words[] = {copies, stream, 0x80000001, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1};
    Bytes body;
    for (uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            body.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    const uint8_t block[] = {0x00, 0x07, 0x00, 0x00, 0x00, 0x80};
    body.insert(body.end(), std::begin(block), std::end(block));
    body.resize(body.size() + 12);
    return body;
}

TEST(ProcessorStreamsTest, CopiesArePlacedUpToTheLargestTableAndNoFurther) {
    ProcessorStreams streams;
    bool error = false;
    streams.Answer(1, 0x1023, CopiesMessage(3, 2), error);
    ASSERT_FALSE(error);
    EXPECT_EQ(ProcessorStreams::NamedStreams(0x1023, CopiesMessage(3, 2)),
              (std::vector<uint32_t>{2, 3, 4, 5}));
    ASSERT_EQ(streams.Reported(1, 5).size(), ProcessorStreams::kReportSize);
    EXPECT_EQ(streams.Reported(1, 5)[3], 5);     // the copy carries its own number
    EXPECT_EQ(streams.Reported(1, 5)[39], 0x80); // and the frame length
    for (const uint32_t copies : {8190u, 0xFFFFFFFFu}) {
        error = false;
        streams.Answer(2, 0x1023, CopiesMessage(copies, 2), error);
        EXPECT_TRUE(error) << copies;
        EXPECT_TRUE(streams.Reported(2, 2).empty()) << copies;
        EXPECT_EQ(ProcessorStreams::NamedStreams(0x1023, CopiesMessage(copies, 2)).size(), 1u);
    }
}

// --- Traffic per stream through the messages ----------------------------------------------------

// A Delta-110 card in slot 0 (user slots 0 to 3) and a Delta-230A card in slot 1 (user slots 4 to
// 7), each with ports 0 and 1 back to back and ports 2 and 3 through a device under test.
constexpr char kChassis[] = R"(controller TBX-50CC
tbx50-card 0 200C 4 00000000 00080000 00A7DF01 Delta-110
tbx50-card 1 2026 4 00000000 00020100 00BC614E Delta-230A
card 0 0 F Delta-110 00000000
wire 0 0 0  0 0 1
wire 0 1 0  0 1 1
dut 0 1 2  0 1 3  capacity 100000 latency-us 40 jitter-us 4 buffer 64
)";

constexpr PortAddress kDelta110{0, 0, 0}, kDelta110Far{0, 0, 1};
constexpr PortAddress kGigabit{0, 1, 0}, kGigabitFar{0, 1, 1}, kDutIn{0, 1, 2}, kDutOut{0, 1, 3};
constexpr int64_t kMs = 1000000;

enum : uint16_t {
    kStreamCount = 0x070B,
    kDefineStream = 0x071D,
    kModifyStream = 0x071E,
    kCopyStreams = 0x071F,
    kDefineExtension = 0x0721,
    kModifyExtension = 0x0722,
    kCopyExtension = 0x0723,
    kClearStreams = 0x0724,
    kModifyArray = 0x0728,
    kPerStreamCounters = 0x0609,
    kHardware = 0x0253,
    kKeyHash = 0x0794,
    kHistogramSetUp = 0x0783,
    kHistogramStart = 0x0784,
    kHistogramActive = 0x0789,
    kHistogramRecords = 0x078F,
};

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

uint64_t Get64(const Bytes& bytes, size_t at) {
    return uint64_t{Get32(bytes, at)} << 32 | Get32(bytes, at + 4);
}

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes bytes(4 * words.size());
    size_t at = 0;
    for (uint32_t word : words) {
        Put32(bytes, at, word);
        at += 4;
    }
    return bytes;
}

// A processor's define-one message for stream 1: the define's own head, then the stream's full
// definition of the blocks given (their codes, then their zeroed bodies).
Bytes DefineOne(std::initializer_list<std::pair<uint16_t, size_t>> blocks) {
    Bytes body = Words({0, 0, 0, 0, 0, 0});
    const Bytes head = Words({1, 0x80000001, 0, 0xFFFFFFFF, 0xFFFFFFFF, uint32_t(blocks.size())});
    body.insert(body.end(), head.begin(), head.end());
    size_t data = 0;
    for (const auto& [code, size] : blocks) {
        body.push_back(static_cast<uint8_t>(code >> 8));
        body.push_back(static_cast<uint8_t>(code));
        data += size;
    }
    body.resize(body.size() + data);
    return body;
}

// A definition whose stream block names no custom stream id leaves the stream without one; the
// compact cards' custom-id block turns it on, with id 0 too (a test's first stream).
TEST(ProcessorStreamsTest, TheCustomIdBitFollowsTheDefinitionsBlocks) {
    constexpr uint16_t kDefine = 0x1021;
    constexpr uint32_t kNoCustomId = 0x02;
    struct Case {
        std::initializer_list<std::pair<uint16_t, size_t>> blocks;
        bool custom_id;
    };
    const Case cases[] = {
        {{{7, 16}}, false},
        {{{7, 16}, {8, 40}}, true},
        {{{1, 44}}, false},
    };
    for (const Case& c : cases) {
        ProcessorStreams streams;
        bool error = false;
        streams.Answer(1, kDefine, DefineOne(c.blocks), error);
        ASSERT_FALSE(error);
        const Bytes report = streams.Reported(1, 1);
        ASSERT_EQ(report.size(), ProcessorStreams::kReportSize);
        EXPECT_EQ((Get32(report, 4) & kNoCustomId) == 0, c.custom_id) << c.blocks.size();
        EXPECT_NE(Get32(report, 4) & 0x80000000u, 0u);
    }
}

// The message form of an active IPv4 stream record.
Bytes IpRecord(uint16_t length, uint32_t source) {
    Bytes record(104);
    record[0] = 1;
    record[1] = 2;
    record[4] = static_cast<uint8_t>(length >> 8);
    record[5] = static_cast<uint8_t>(length);
    Put32(record, 60, source);
    return record;
}

// The message form of an extension with a rate and, when not 0, a custom id.
Bytes Extension(uint32_t rate, uint32_t custom_id) {
    Bytes record(60);
    Put32(record, 0, rate);
    Put32(record, 44, custom_id);
    record[48] = custom_id != 0 ? 1 : 0;
    return record;
}

struct Record {
    uint32_t id;
    uint64_t sum;
    uint32_t minimum;
    uint32_t maximum;
    uint32_t frames;
};

class StreamTrafficTest : public sim_test::ClockedStreamsTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartStreams(kChassis)); }

    // The card's answer to a message it takes; a test failure when it leaves the message alone.
    Bytes Send(const PortAddress& port, uint16_t code, const Bytes& body, bool refused = false) {
        bool error = false;
        const auto answer = streams->Answer(port, code, body, error);
        EXPECT_TRUE(answer.has_value()) << std::hex << code;
        EXPECT_EQ(error, refused) << std::hex << code;
        return answer.value_or(Bytes{});
    }
    void Observe(const PortAddress& port, uint16_t code, const Bytes& body) {
        bool error = false;
        EXPECT_FALSE(streams->Answer(port, code, body, error).has_value()) << std::hex << code;
    }
    // As the flows define them: the first stream defined, the others modified in after it.
    void DefineThree(const PortAddress& port) {
        Observe(port, kClearStreams, {});
        Send(port, kDefineStream, IpRecord(64, 0x0A000001));
        Send(port, kModifyStream, Indexed({2}, IpRecord(512, 0x0A000001)));
        Send(port, kModifyStream, Indexed({3}, IpRecord(1518, 0x0A000001)));
    }
    void RunFor(const PortAddress& port, int64_t ms) {
        traffic->Start(port);
        clock.Advance(ms * kMs);
        traffic->Stop(port);
        clock.Advance(kMs);
    }
    std::vector<uint64_t> Sent(const PortAddress& port, uint32_t first, uint32_t count) {
        const Bytes reply = Send(port, kPerStreamCounters, Words({4, first, count}));
        std::vector<uint64_t> sent;
        for (uint32_t k = 0; k < count && reply.size() >= 4 + 144 * (k + 1); ++k) {
            sent.push_back(Get64(reply, 4 + 144 * k));
        }
        return sent;
    }
    std::vector<Record> Records(const PortAddress& port) {
        const Bytes active = Send(port, kHistogramActive, {});
        const Bytes reply = Send(port, kHistogramRecords, Words({0, Get32(active, 4)}));
        std::vector<Record> records;
        for (size_t at = 0; at + 100 <= reply.size(); at += 100) {
            records.push_back({Get32(reply, at), Get64(reply, at + 4), Get32(reply, at + 12),
                               Get32(reply, at + 16), Get32(reply, at + 20)});
        }
        return records;
    }
};

TEST_F(StreamTrafficTest, TypedMessagesBuildTheTable) {
    DefineThree(kDelta110);
    Send(kDelta110, kCopyStreams, Indexed({3, 2}, Bytes(104))); // copies without steps
    Send(kDelta110, kModifyStream, Indexed({2}, IpRecord(256, 0x0A000002)));
    // The copy of stream 4 takes its extension plus the step: custom id 0 + 0x1234, enabled.
    Send(kDelta110, kCopyExtension, Indexed({4, 1}, Extension(500, 0x1234)));
    Bytes array = Words({1, 5, kFieldActive, 2, 1, 1, 0});
    Send(kDelta110, kModifyArray, array);
    EXPECT_EQ(Get32(Send(kDelta110, kStreamCount, {}), 0), 5u);

    const std::vector<StreamEntry> table = streams->Streams(kDelta110);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[1].length, 256u);
    EXPECT_EQ(table[1].source_ip, 0x0A000002u);
    EXPECT_EQ(table[3].length, 1518u); // a copy of stream 3
    EXPECT_EQ((std::vector<uint16_t>{kHeaderEthernet, kHeaderIpv4}), table[0].headers);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].active, i % 2 == 0) << i;
        EXPECT_EQ(table[i].custom_id_enabled, i == 4) << i;
    }
    EXPECT_EQ(streams->StreamIds(kDelta110)[4], 0x1234u);
    EXPECT_EQ(streams->StreamIds(kDelta110)[0], MakeStreamId(0, 0, 0, 1, 40));
    EXPECT_EQ(streams->StreamIds(kGigabit).size(), 0u);

    // Copies step by the record they carry: copy k adds k times its length and addresses.
    Bytes steps = IpRecord(2, 0x00000100);
    Put32(steps, 56, 1);
    Send(kDelta110, kCopyStreams, Indexed({1, 2}, steps));
    const std::vector<StreamEntry> stepped = streams->Streams(kDelta110);
    EXPECT_EQ(stepped[2].length, 64u + 2 * 2);
    EXPECT_EQ(stepped[2].source_ip, 0x0A000001u + 2 * 0x100);
    EXPECT_EQ(stepped[2].destination_ip, 2u);
    EXPECT_EQ(stepped[3].length, 1518u); // the streams past the copies stay

    Observe(kDelta110, kClearStreams, {});
    EXPECT_EQ(Get32(Send(kDelta110, kStreamCount, {}), 0), 0u);
}

TEST_F(StreamTrafficTest, RangesBeyondTheTableAndTheLimitAreRefused) {
    DefineThree(kDelta110);
    // An array range past stream 3, and one whose values the body does not hold.
    Send(kDelta110, kModifyArray, Words({2, 3, kFieldFrameLength, 3, 1, 9, 9, 9}), true);
    Send(kDelta110, kModifyArray, Words({1, 3, kFieldFrameLength, 3, 1, 9}), true);
    Send(kDelta110, kModifyArray, Words({1, 1, kFieldFrameLength, 8193, 1, 9}), true);
    // Copies past the card's 999 streams; a stream that does not exist.
    Send(kDelta110, kCopyStreams, Indexed({3, 997}, IpRecord(64, 0)), true);
    Send(kDelta110, kModifyStream, Indexed({5}, IpRecord(64, 0)), true); // past the next
    Send(kDelta110, kCopyExtension, Indexed({3, 1}, Extension(1, 1)), true);
    const std::vector<StreamEntry> table = streams->Streams(kDelta110);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].length, 512u);
    EXPECT_FALSE(table[2].custom_id_enabled);
    Send(kDelta110, kCopyStreams, Indexed({3, 996}, IpRecord(64, 0)));
    EXPECT_EQ(Get32(Send(kDelta110, kStreamCount, {}), 0), 999u);
    // Counters of streams the port does not have, or too many at once.
    Send(kDelta110, kPerStreamCounters, Words({4, 999, 2}), true);
    Send(kDelta110, kPerStreamCounters, Words({4, 1, 1001}), true);
    Send(kDelta110, kPerStreamCounters, Words({4, 0, 1}), true);
}

TEST_F(StreamTrafficTest, ProcessorDefinitionsPastTheCardsLimitAreRefused) {
    constexpr uint16_t kProcessorDefine = 0x1021, kProcessorModify = 0x1022;
    // A definition of no blocks: its head alone, naming the stream.
    const auto head = [](uint32_t stream) {
        Bytes definition(24);
        Put32(definition, 0, stream);
        return definition;
    };
    Bytes define = head(0); // the define's own head, then the streams
    for (const uint32_t stream : {1u, 2048u}) {
        const Bytes next = head(stream);
        define.insert(define.end(), next.begin(), next.end());
    }
    Send(kGigabit, kProcessorDefine, define, true);
    Send(kGigabit, kProcessorModify, head(2048), true);
    Observe(kGigabit, kProcessorModify, head(2047)); // the processor's to take
}

TEST_F(StreamTrafficTest, FramesAreSharedByRateWithTheRemainderToTheFirstStreams) {
    DefineThree(kGigabit);
    RunFor(kGigabit, 10);
    const uint64_t total = traffic->Counters(kGigabit)[kTx];
    const std::vector<uint64_t> equal = Sent(kGigabit, 1, 3);
    ASSERT_EQ(equal.size(), 3u);
    EXPECT_EQ(equal[0] + equal[1] + equal[2], total);
    EXPECT_EQ(equal[0], total / 3 + (total % 3 > 0 ? 1 : 0));
    EXPECT_EQ(equal[2], total / 3);
    // The port's frame length is the streams' mean: (64 + 512 + 1518) / 3 = 698 without the CRC.
    EXPECT_EQ(traffic->Settings(kGigabit)->length, 698u);

    // Rates 1, 2 and 7 of ten streams' worth; the inactive stream sends nothing.
    Send(kGigabit, kModifyStream, Indexed({4}, IpRecord(64, 0)));
    Send(kGigabit, kModifyArray, Words({4, 1, kFieldActive, 1, 1, 0}));
    Send(kGigabit, kDefineExtension, Extension(1000, 0));
    Send(kGigabit, kModifyExtension, Indexed({2}, Extension(2000, 0)));
    Send(kGigabit, kModifyExtension, Indexed({3}, Extension(7000, 0)));
    traffic->Clear(kGigabit);
    RunFor(kGigabit, 5);
    const uint64_t rated_total = traffic->Counters(kGigabit)[kTx];
    const std::vector<uint64_t> rated = Sent(kGigabit, 1, 4);
    ASSERT_EQ(rated.size(), 4u);
    EXPECT_EQ(rated[3], 0u);
    EXPECT_EQ(rated[0] + rated[1] + rated[2], rated_total);
    const uint64_t floors[] = {rated_total / 10, rated_total * 2 / 10, rated_total * 7 / 10};
    const uint64_t left = rated_total - floors[0] - floors[1] - floors[2];
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rated[i], floors[i] + (i < left ? 1 : 0)) << i;
    }
}

// A stream's defined length is its frame without the CRC: 128-byte frames at the shortest gap
// on a gigabit port take (128 + 4 CRC + 8 preamble) x 8 + 96 = 1216 bit times each.
TEST_F(StreamTrafficTest, AStreamsLengthLeavesOutTheCrc) {
    Observe(kGigabit, kClearStreams, {});
    Send(kGigabit, kDefineStream, IpRecord(128, 0x0A000001));
    EXPECT_EQ(traffic->Settings(kGigabit)->length, 128u);
    RunFor(kGigabit, 10);
    EXPECT_NEAR(static_cast<double>(traffic->Counters(kGigabit)[kTx]), 10e6 / 1216, 1.0);
}

// A port whose table holds only inactive streams (the default stream of a port set to layer-3
// mode) sends nothing; activating one lets it send; an emptied table gives the port its own
// traffic back.
TEST_F(StreamTrafficTest, APortWithoutActiveStreamsSendsNothing) {
    Observe(kDelta110, kClearStreams, {});
    Bytes inactive = IpRecord(64, 0x0A000001);
    inactive[0] = 0;
    Send(kDelta110, kDefineStream, inactive);
    RunFor(kDelta110, 10);
    EXPECT_EQ(traffic->Counters(kDelta110)[kTx], 0u);
    EXPECT_EQ(traffic->Counters(kDelta110Far)[kRx], 0u);
    traffic->Start(kDelta110);
    EXPECT_FALSE(traffic->IsSending(kDelta110));
    traffic->Stop(kDelta110);

    Send(kDelta110, kModifyStream, Indexed({1}, IpRecord(64, 0x0A000001)));
    RunFor(kDelta110, 10);
    const uint64_t sent = traffic->Counters(kDelta110)[kTx];
    EXPECT_GT(sent, 0u);
    EXPECT_EQ(Sent(kDelta110, 1, 1), std::vector<uint64_t>{sent});

    Send(kDelta110, kModifyStream, Indexed({1}, inactive));
    Observe(kDelta110, kClearStreams, {});
    RunFor(kDelta110, 10);
    EXPECT_GT(traffic->Counters(kDelta110)[kTx], sent);
}

TEST_F(StreamTrafficTest, ReceiversCountEveryStreamIdOfWhatArrived) {
    DefineThree(kGigabit);
    Send(kGigabit, kModifyExtension, Indexed({3}, Extension(0, 0x00ABCDEF)));
    Observe(kGigabitFar, kHistogramSetUp, Words({7}));
    Observe(kGigabitFar, kHistogramStart, {});
    RunFor(kGigabit, 10);
    const std::vector<uint64_t> sent = Sent(kGigabit, 1, 3);
    const std::vector<Record> records = Records(kGigabitFar);
    ASSERT_EQ(records.size(), 3u);
    const std::vector<uint32_t> ids = {MakeStreamId(0, 1, 0, 1, 69), MakeStreamId(0, 1, 0, 2, 69),
                                       0x00ABCDEF};
    for (size_t i = 0; i < 3; ++i) {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const Record& r) { return r.id == ids[i]; });
        ASSERT_NE(found, records.end()) << i;
        EXPECT_EQ(found->frames, sent[i]) << i;
        EXPECT_EQ(found->sum, 0u); // straight wire: no latency
    }
    EXPECT_EQ(streams->ReceivedPerStream(kGigabitFar).size(), 3u);

    // A receiver with key arrangement 2 reports the ids in their converted form; a histogram
    // started later counts only what arrived since.
    Observe(kGigabitFar, kKeyHash, Words({2, 0, 0}));
    Observe(kGigabitFar, kHistogramStart, {});
    RunFor(kGigabit, 1);
    const std::vector<Record> converted = Records(kGigabitFar);
    ASSERT_EQ(converted.size(), 3u);
    uint64_t since = 0;
    for (const Record& record : converted) {
        EXPECT_TRUE(record.id == AlternateKeyStreamId(ids[0]) ||
                    record.id == AlternateKeyStreamId(ids[1]) ||
                    record.id == AlternateKeyStreamId(ids[2]))
            << std::hex << record.id;
        since += record.frames;
    }
    EXPECT_LT(since, sent[0]);
    EXPECT_GT(since, 0u);
}

// What arrived since the histogram started is shared among the sender's streams as the sender
// shares what it sent since its counters were cleared, to the frame, whatever arrived before
// (the frames of an earlier run, a learning frame) left of a remainder.
TEST_F(StreamTrafficTest, WhatArrivedSinceTheHistogramStartedIsSharedAsTheSenderSharedIt) {
    DefineThree(kGigabit);
    const std::vector<uint32_t> ids = {MakeStreamId(0, 1, 0, 1, 69), MakeStreamId(0, 1, 0, 2, 69),
                                       MakeStreamId(0, 1, 0, 3, 69)};
    for (const int64_t ms : {1, 2, 3, 4, 5}) {
        RunFor(kGigabit, 1);
        traffic->Clear(kGigabit);
        Observe(kGigabitFar, kHistogramSetUp, Words({7}));
        Observe(kGigabitFar, kHistogramStart, {});
        RunFor(kGigabit, ms);
        const std::vector<uint64_t> sent = Sent(kGigabit, 1, 3);
        const std::vector<Record> records = Records(kGigabitFar);
        ASSERT_EQ(records.size(), 3u) << ms;
        for (size_t i = 0; i < 3; ++i) {
            const auto found = std::find_if(records.begin(), records.end(),
                                            [&](const Record& r) { return r.id == ids[i]; });
            ASSERT_NE(found, records.end()) << i;
            EXPECT_EQ(found->frames, sent[i]) << "stream " << i + 1 << " after " << ms << " ms";
        }
    }
}

TEST_F(StreamTrafficTest, LatencyThroughTheDeviceIsInTicksOfItsClock) {
    DefineThree(kDutIn);
    Observe(kDutOut, kHistogramSetUp, Words({7}));
    Observe(kDutOut, kHistogramStart, {});
    RunFor(kDutIn, 1000);
    std::vector<Record> records = Records(kDutOut);
    ASSERT_EQ(records.size(), 3u);
    uint64_t total = 0;
    for (const Record& record : records) {
        total += record.frames;
        EXPECT_EQ(record.sum, record.frames * 400u); // 40 us in ticks of 100 ns
        EXPECT_EQ(record.minimum, 360u);
        EXPECT_EQ(record.maximum, 440u);
    }
    EXPECT_NEAR(static_cast<double>(total), 100000.0, 100.0);

    Observe(kDutOut, kHardware, Bytes{1, 0, 0});
    records = Records(kDutOut);
    EXPECT_EQ(records[0].sum, records[0].frames * 1600u); // ticks of 25 ns on the 40 MHz clock
    EXPECT_EQ(records[0].maximum, 1760u);
    // Other histograms keep no records.
    Observe(kDutOut, kHistogramSetUp, Words({3}));
    EXPECT_EQ(Get32(Send(kDutOut, kHistogramActive, {}), 4), 0u);
    EXPECT_TRUE(Send(kDutOut, kHistogramRecords, Words({0, 3})).empty());
}

TEST_F(StreamTrafficTest, SequenceRecordsAndLatencyRecordsCountFramesInSequence) {
    DefineThree(kDutIn);
    Observe(kDutOut, kHistogramSetUp, Words({1}));
    Observe(kDutOut, kHistogramStart, {});
    RunFor(kDutIn, 100);
    const Bytes active = Send(kDutOut, kHistogramActive, {});
    ASSERT_EQ(Get32(active, 4), 3u);
    const Bytes reply = Send(kDutOut, kHistogramRecords, Words({0, 3}));
    ASSERT_EQ(reply.size(), 3u * 20);
    const std::map<uint32_t, uint64_t> received = streams->ReceivedPerStream(kDutOut);
    for (size_t at = 0; at < reply.size(); at += 20) {
        const uint32_t frames = Get32(reply, at + 4);
        EXPECT_EQ(frames, received.at(Get32(reply, at))) << at;
        EXPECT_GT(frames, 0u);
        EXPECT_EQ(Get32(reply, at + 8), frames) << "in sequence";
        EXPECT_EQ(Get32(reply, at + 12), 0u) << "duplicated";
        EXPECT_EQ(Get32(reply, at + 16), 0u) << "lost";
    }
    EXPECT_EQ(Send(kDutOut, kHistogramRecords, Words({1, 1})).size(), 20u);

    Observe(kDutOut, kHistogramSetUp, Words({7}));
    const Bytes latency = Send(kDutOut, kHistogramRecords, Words({0, 3}));
    ASSERT_EQ(latency.size(), 3u * 100);
    EXPECT_EQ(Get32(latency, 24), Get32(latency, 20)) << "in sequence beside the frames";
}

TEST_F(StreamTrafficTest, PortsOfOtherCardsAreLeftToTheirCards) {
    bool error = false;
    EXPECT_FALSE(streams->Answer({0, 7, 0}, kStreamCount, {}, error).has_value());
    EXPECT_FALSE(streams->Answer(kGigabit, kPerStreamCounters, Words({1}), error).has_value());
    EXPECT_FALSE(error);
}

} // namespace
