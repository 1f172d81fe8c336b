// Traffic per stream on the flow-test chassis, through the library's exported functions: a
// stream-object card's port sends three streams of 64, 512 and 1518 bytes defined with typed
// stream structures, to a port wired back to back and through a device under test; the sender's
// per-stream counters and the receiver's latency-per-stream records tell the streams apart.
#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "session/link_table.h"
#include "tbx50_session.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

std::string FlowtestChassis() {
    std::ifstream file(FLOWTEST_CHASSIS);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The Delta-230A card in slot 4 has four ports: callers address them as user slots 16 to 19.
constexpr int32_t kSender = 16, kWiredReceiver = 17, kDutSender = 18, kDutReceiver = 19;
constexpr int32_t kDelta230A = 69;
constexpr uint32_t kLengths[] = {64, 512, 1518};
constexpr size_t kPerStreamEntry = 144, kLatencyRecord = 100;

uint32_t HostWord(const uint8_t* bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

uint64_t HighFirst(const uint8_t* bytes, size_t at) {
    return uint64_t{HostWord(bytes, at)} << 32 | HostWord(bytes, at + 4);
}

// The stream id: the card's slot and port in the upper half, the index in the lower.
uint32_t StreamId(int32_t hub, int32_t slot, int32_t port, uint32_t index) {
    return static_cast<uint32_t>(slot + (hub % 4) * 20 + port * 32 + (hub / 4) * 256) << 16 | index;
}

// The id a stream of a caller's user slot carries: the card signs its frames with its own slot
// and port, the place the link maps the caller's address to.
uint32_t SentStreamId(int32_t userSlot, uint32_t index) {
    int32_t hub = 0, slot = 0, port = 0;
    EXPECT_GE(HTMapUserToNative(0, userSlot, 0, &hub, &slot, &port), 0);
    return StreamId(hub, slot, port, index);
}

struct Latency {
    uint64_t sum;
    uint32_t minimum;
    uint32_t maximum;
    uint32_t frames;
};

class StreamTrafficFlowtestTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        const std::string chassis = FlowtestChassis();
        ASSERT_FALSE(chassis.empty());
        ASSERT_NO_FATAL_FAILURE(StartEmulator(chassis.c_str(), tbx50_test::TrafficClock::kManual));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        QVUnLinkAll();
        EmulatorTest::TearDown();
    }

    // Three active IPv4 streams of the lengths, defined from the first.
    static void DefineStreams(int32_t slot) {
        std::array<StreamIP, 3> streams{};
        for (size_t i = 0; i < streams.size(); ++i) {
            streams[i].ucActive = 1;
            streams[i].ucProtocolType = STREAM_PROTOCOL_IP;
            streams[i].uiFrameLength = static_cast<uint16_t>(kLengths[i]);
            streams[i].SourceIP[0] = 10;
            streams[i].SourceIP[3] = static_cast<uint8_t>(i + 1);
        }
        ASSERT_EQ(
            HTSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, nullptr, sizeof(StreamIP), 0, slot, 0), 0);
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(), sizeof streams, 0,
                                 slot, 0),
                  0);
        uint32_t count = 0;
        ASSERT_GE(
            HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, slot, 0),
            0);
        ASSERT_EQ(count, 3u);
    }

    static uint32_t StreamCount(int32_t slot) {
        uint32_t count = 0;
        EXPECT_GE(
            HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, slot, 0),
            0);
        return count;
    }

    static StreamIP ReadStream(int32_t slot, int32_t index) {
        StreamIP stream{};
        EXPECT_GE(HTGetStructure(L3_STREAM_INFO, index, 0, 0, &stream, sizeof stream, 0, slot, 0),
                  0);
        return stream;
    }

    static void StartLatencyPerStream(int32_t slot) {
        std::array<uint32_t, 16> intervals{};
        ASSERT_EQ(
            HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, intervals.data(), 0, slot, 0), 0);
        ASSERT_EQ(HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }

    // Runs the sender for the time on the emulator's clock.
    void Run(int32_t slot, int64_t milliseconds) {
        ASSERT_GE(HTRun(HTRUN, 0, slot, 0), 0);
        traffic_clock.AdvanceMs(milliseconds);
        ASSERT_GE(HTRun(HTSTOP, 0, slot, 0), 0);
        traffic_clock.AdvanceMs(1); // the last frames arrive
    }

    static std::vector<uint64_t> SentPerStream(int32_t slot) {
        std::vector<uint8_t> entries(3 * kPerStreamEntry);
        EXPECT_GE(HTGetStructure(BK_PER_STREAM_COUNTER_INFO, 1, 3, 0, entries.data(),
                                 static_cast<int32_t>(entries.size()), 0, slot, 0),
                  0);
        std::vector<uint64_t> sent;
        for (size_t i = 0; i < 3; ++i) {
            sent.push_back(HighFirst(entries.data(), i * kPerStreamEntry + 8));
        }
        return sent;
    }

    static std::map<uint32_t, Latency> ReceivedPerStream(int32_t slot) {
        uint32_t active[2] = {};
        EXPECT_GE(
            HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, active, sizeof active, 0, slot, 0),
            0);
        std::vector<uint8_t> records(kLatencyRecord * active[1]);
        const int32_t got =
            HTGetStructure(L3_HIST_V2_LATENCY_PER_STREAM_INFO, 0, active[1], 0, records.data(),
                           static_cast<int32_t>(records.size()), 0, slot, 0);
        EXPECT_GE(got, 0);
        std::map<uint32_t, Latency> received;
        for (size_t at = 0; at < records.size(); at += kLatencyRecord) {
            received[HostWord(records.data(), at)] = {
                HighFirst(records.data(), at + 4), HostWord(records.data(), at + 12),
                HostWord(records.data(), at + 16), HostWord(records.data(), at + 20)};
        }
        return received;
    }
};

TEST_F(StreamTrafficFlowtestTest, BackToBackStreamsAreCountedAlikeAtBothEnds) {
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kSender));
    ASSERT_NO_FATAL_FAILURE(StartLatencyPerStream(kWiredReceiver));
    ASSERT_NO_FATAL_FAILURE(Run(kSender, 10));

    HTCountStructure port{};
    ASSERT_GE(HTGetCounters(&port, 0, kSender, 0), 0);
    const std::vector<uint64_t> sent = SentPerStream(kSender);
    ASSERT_GT(port.XmtPkt, 1000u);
    EXPECT_EQ(std::accumulate(sent.begin(), sent.end(), uint64_t{0}), port.XmtPkt);
    // Equal shares: the floor, one frame more for the first streams.
    EXPECT_LE(sent[0] - sent[2], 1u);
    EXPECT_GE(sent[0], sent[1]);
    EXPECT_GE(sent[1], sent[2]);

    // The multi-counter record: the port's transmitted frames at 8 and 24, received at 32.
    std::vector<uint8_t> multi(4872);
    multi[0] = multi[4] = 1;
    ASSERT_GE(HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0, multi.data(), 4872, 0, kSender, 0), 0);
    EXPECT_EQ(HighFirst(multi.data(), 8), port.XmtPkt);
    EXPECT_EQ(HighFirst(multi.data(), 24), port.XmtPkt);
    ASSERT_GE(
        HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0, multi.data(), 4872, 0, kWiredReceiver, 0),
        0);
    EXPECT_EQ(HighFirst(multi.data(), 32), port.XmtPkt);

    const std::map<uint32_t, Latency> received = ReceivedPerStream(kWiredReceiver);
    ASSERT_EQ(received.size(), 3u);
    for (uint32_t index = 1; index <= 3; ++index) {
        const auto found = received.find(SentStreamId(kSender, index));
        ASSERT_NE(found, received.end()) << index;
        EXPECT_EQ(found->second.frames, sent[index - 1]) << index;
    }
}

TEST_F(StreamTrafficFlowtestTest, DeviceUnderTestForwardsItsCapacitySplitByTheRule) {
    ASSERT_NO_FATAL_FAILURE(DefineStreams(kDutSender));
    ASSERT_NO_FATAL_FAILURE(StartLatencyPerStream(kDutReceiver));
    ASSERT_NO_FATAL_FAILURE(Run(kDutSender, 1000));

    const std::map<uint32_t, Latency> received = ReceivedPerStream(kDutReceiver);
    ASSERT_EQ(received.size(), 3u);
    std::vector<uint64_t> frames;
    for (uint32_t index = 1; index <= 3; ++index) {
        const Latency& latency = received.at(SentStreamId(kDutSender, index));
        frames.push_back(latency.frames);
        // 40 us with 4 us of jitter either way, in ticks of 100 ns.
        ASSERT_GT(latency.frames, 0u);
        const double mean = static_cast<double>(latency.sum) / latency.frames;
        EXPECT_GE(mean, 360.0);
        EXPECT_LE(mean, 440.0);
        EXPECT_GE(latency.minimum, 360u);
        EXPECT_LE(latency.maximum, 440u);
    }
    const uint64_t total = std::accumulate(frames.begin(), frames.end(), uint64_t{0});
    EXPECT_NEAR(static_cast<double>(total), 100000.0, 100.0);
    EXPECT_LE(frames[0] - frames[2], 1u);
    EXPECT_GE(frames[0], frames[1]);
    EXPECT_GE(frames[1], frames[2]);
    const std::vector<uint64_t> sent = SentPerStream(kDutSender);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(sent[i], frames[i]); // the device drops what passes its capacity
    }
}

TEST_F(StreamTrafficFlowtestTest, TypedStructuresFillTheStreamTableUpToTheCardsLimit) {
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 128;
    ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, kSender, 0),
              0);
    // Copies with no steps: each equals the stream it copies.
    StreamIP steps{};
    ASSERT_EQ(
        HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, 2046, 0, &steps, sizeof steps, 0, kSender, 0),
        0);
    EXPECT_EQ(StreamCount(kSender), 2047u);
    // Copies past the card's 2047 streams are refused and change nothing.
    EXPECT_LT(
        HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 2, 2046, 0, &steps, sizeof steps, 0, kSender, 0),
        0);
    EXPECT_EQ(StreamCount(kSender), 2047u);

    // Stepped source addresses 10.0.0.1 up, one a stream, read back from the card.
    auto array = std::make_unique<Layer3ModifyStreamArray>();
    array->ulIndex = 1;
    array->ulCount = 2047;
    array->ulField = L3MS_FIELD_SIP;
    array->ulFieldCount = 2047;
    array->ulFieldRepeat = 1;
    for (uint32_t k = 0; k < 2047; ++k) {
        array->ulData[k] = 0x0A000001 + k;
    }
    ASSERT_EQ(
        HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, array.get(), sizeof *array, 0, kSender, 0),
        0);
    // Every copy keeps the Ethernet and IPv4 headers of the stream it copies.
    std::array<uint16_t, 117> headers{};
    ASSERT_GE(
        HTGetStructure(BK_PROTOCOL_HEADER_INFO, 2047, 0, 0, headers.data(), 234, 0, kSender, 0), 0);
    EXPECT_EQ(headers[0], 2);
    EXPECT_EQ(headers[1], 1); // Ethernet
    EXPECT_EQ(headers[2], 3); // IPv4
    const StreamIP last = ReadStream(kSender, 2047);
    EXPECT_EQ((std::array<uint8_t, 4>{last.SourceIP[0], last.SourceIP[1], last.SourceIP[2],
                                      last.SourceIP[3]}),
              (std::array<uint8_t, 4>{10, 0, 7, 255}));
    EXPECT_EQ(last.uiFrameLength, 128);

    // A range that runs past the table is refused before anything is written.
    array->ulIndex = 2000;
    array->ulCount = 49;
    array->ulField = 10; // frame length
    array->ulFieldCount = 1;
    array->ulData[0] = 256;
    EXPECT_LT(
        HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, array.get(), sizeof *array, 0, kSender, 0),
        0);
    EXPECT_EQ(ReadStream(kSender, 2000).uiFrameLength, 128);
    array->ulCount = 48;
    ASSERT_EQ(
        HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, array.get(), sizeof *array, 0, kSender, 0),
        0);
    EXPECT_EQ(ReadStream(kSender, 2047).uiFrameLength, 256);

    // A new definition starts the table afresh.
    ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, kSender, 0),
              0);
    EXPECT_EQ(StreamCount(kSender), 1u);
    StreamIP gone{};
    HTGetStructure(L3_STREAM_INFO, 2, 0, 0, &gone, sizeof gone, 0, kSender, 0);
    EXPECT_EQ(gone.uiFrameLength, 0); // the card forgot the streams past the new one
}

// The Delta-110 (user slots 0 and 1) and the Delta-160 (user slots 4 and 5) have no per-stream
// counters: their extended counters give the frames sent and received with a signature.
TEST_F(StreamTrafficFlowtestTest, CustomStreamIdsOfTheClassicCardsCrossTheWire) {
    for (const int32_t sender : {0, 4}) {
        const int32_t receiver = sender + 1;
        ASSERT_NO_FATAL_FAILURE(DefineStreams(sender));
        L3StreamExtension extension{};
        extension.ulCustomStreamID = 0x00C0FFEE;
        extension.ucEnableCustomStreamID = 1;
        ASSERT_EQ(HTSetStructure(L3_MOD_STREAM_EXTENSION, 2, 0, 0, &extension, sizeof extension, 0,
                                 sender, 0),
                  0);
        ASSERT_NO_FATAL_FAILURE(StartLatencyPerStream(receiver));
        ASSERT_NO_FATAL_FAILURE(Run(sender, 10));

        std::array<uint8_t, 128> sent{}, got{};
        ASSERT_GE(
            HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, sent.data(), 128, 0, sender, 0), 0);
        ASSERT_GE(
            HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, got.data(), 128, 0, receiver, 0), 0);
        const uint64_t transmitted = HighFirst(sent.data(), 64);
        EXPECT_GT(transmitted, 100u) << sender;
        EXPECT_EQ(HighFirst(got.data(), 72), transmitted) << sender;

        const std::map<uint32_t, Latency> received = ReceivedPerStream(receiver);
        ASSERT_EQ(received.size(), 3u) << sender;
        const uint32_t ids[] = {SentStreamId(sender, 1), 0x00C0FFEE, SentStreamId(sender, 3)};
        uint64_t total = 0;
        for (uint32_t id : ids) {
            const auto found = received.find(id);
            ASSERT_NE(found, received.end()) << sender << std::hex << " " << id;
            total += found->second.frames;
        }
        EXPECT_EQ(total, transmitted) << sender;
    }
}

} // namespace
