// Traffic per stream on the TBX-40 flow-test chassis, through the library's exported functions:
// a Kappa-430 port sends three streams of 64, 512 and 1518 bytes to the port of another
// Kappa-430 card, back to back (slot 0 to slot 1) and through the device under test (slot 2 to
// slot 3); the receiver's latency-per-stream records count each stream id.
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
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

constexpr int32_t kKappa430 = 23;
constexpr uint16_t kLengths[] = {64, 512, 1518};
constexpr size_t kLatencyRecord = 100;

struct Received {
    uint64_t sum;
    uint32_t minimum;
    uint32_t maximum;
    uint32_t frames;
};

uint32_t Word(const uint8_t* bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// The Kappa-430 leaves the port out of its stream ids.
uint32_t StreamId(int32_t slot, uint32_t index) {
    return static_cast<uint32_t>(slot) << 16 | index;
}

class StreamTrafficKappaTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        std::ifstream file(FLOWTEST40_CHASSIS);
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_NO_FATAL_FAILURE(
            StartEmulator(text.str().c_str(), tbx50_test::TrafficClock::kManual));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_EQ(HTGetCardModel(nullptr, 0, 0, 0), kKappa430);
    }
    void TearDown() override {
        QVUnLinkAll();
        EmulatorTest::TearDown();
    }

    // Sends the three streams from the slot to the next one for the time and returns the frames
    // sent and the receiver's records by stream id.
    std::map<uint32_t, Received> Send(int32_t slot, int64_t milliseconds, uint32_t& sent) {
        std::array<StreamIP, 3> streams{};
        for (size_t i = 0; i < streams.size(); ++i) {
            streams[i].ucActive = 1;
            streams[i].ucProtocolType = STREAM_PROTOCOL_IP;
            streams[i].uiFrameLength = kLengths[i];
        }
        std::map<uint32_t, Received> received;
        EXPECT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(), sizeof streams, 0,
                                 slot, 0),
                  0);
        uint32_t count = 0;
        EXPECT_GE(
            HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, slot, 0),
            0);
        EXPECT_EQ(count, 3u);
        std::array<uint32_t, 16> intervals{};
        EXPECT_GE(
            HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, intervals.data(), 0, slot + 1, 0),
            0);
        EXPECT_GE(HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, 0, slot + 1, 0), 0);
        EXPECT_GE(HTRun(HTRUN, 0, slot, 0), 0);
        traffic_clock.AdvanceMs(milliseconds);
        EXPECT_GE(HTRun(HTSTOP, 0, slot, 0), 0);
        traffic_clock.AdvanceMs(1);
        HTCountStructure counters{};
        EXPECT_GE(HTGetCounters(&counters, 0, slot, 0), 0);
        sent = counters.XmtPkt;

        uint32_t active[2] = {};
        EXPECT_GE(HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, active, sizeof active, 0,
                                 slot + 1, 0),
                  0);
        EXPECT_EQ(active[0], 7u);
        std::vector<uint8_t> records(kLatencyRecord * active[1]);
        EXPECT_GE(HTGetStructure(L3_HIST_V2_LATENCY_PER_STREAM_INFO, 0, active[1], 0,
                                 records.data(), static_cast<int32_t>(records.size()), 0, slot + 1,
                                 0),
                  0);
        for (size_t at = 0; at < records.size(); at += kLatencyRecord) {
            const uint8_t* record = records.data() + at;
            received[Word(record, 0)] = {uint64_t{Word(record, 4)} << 32 | Word(record, 8),
                                         Word(record, 12), Word(record, 16), Word(record, 20)};
        }
        return received;
    }
};

TEST_F(StreamTrafficKappaTest, BackToBackEveryStreamArrivesWithItsShare) {
    uint32_t sent = 0;
    const std::map<uint32_t, Received> received = Send(0, 10, sent);
    ASSERT_GT(sent, 100u);
    ASSERT_EQ(received.size(), 3u);
    uint64_t total = 0;
    for (uint32_t index = 1; index <= 3; ++index) {
        const auto found = received.find(StreamId(0, index)); // slot 0's streams
        ASSERT_NE(found, received.end()) << index;
        // The floor of a third, one frame more for the first streams.
        EXPECT_EQ(found->second.frames, sent / 3 + (index <= sent % 3 ? 1 : 0)) << index;
        EXPECT_EQ(found->second.sum, 0u);
        total += found->second.frames;
    }
    EXPECT_EQ(total, sent);
}

TEST_F(StreamTrafficKappaTest, ThroughTheDeviceLatencyIsItsBaseWithinItsJitter) {
    uint32_t sent = 0;
    const std::map<uint32_t, Received> received = Send(2, 200, sent);
    ASSERT_EQ(received.size(), 3u);
    uint64_t total = 0;
    for (const auto& [id, record] : received) {
        ASSERT_GT(record.frames, 0u) << id;
        const double mean = static_cast<double>(record.sum) / record.frames;
        EXPECT_GE(mean, 360.0) << id; // 40 us, 4 us of jitter, ticks of 100 ns
        EXPECT_LE(mean, 440.0) << id;
        EXPECT_EQ(record.minimum, 360u) << id;
        EXPECT_EQ(record.maximum, 440u) << id;
        total += record.frames;
    }
    EXPECT_LE(total, sent);
}

TEST_F(StreamTrafficKappaTest, CopiesPastTheCardsTableAreNotMade) {
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 64;
    ASSERT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, 0, 0), 0);
    const auto count = [] {
        uint32_t streams = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &streams, sizeof streams, 0,
                                 0, 0),
                  0);
        return streams;
    };
    HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, 999, 0, &stream, sizeof stream, 0, 0, 0);
    EXPECT_EQ(count(), 1u); // 1000 streams: more than the card's 999
    ASSERT_GE(HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, 998, 0, &stream, sizeof stream, 0, 0, 0),
              0);
    EXPECT_EQ(count(), 999u);
}

} // namespace
