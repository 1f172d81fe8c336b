// The layer-3 engine of the Kappa-430 on the emulated TBX-40 flow-test chassis, as the VoIP test
// reads it through the library: the per-stream histograms keep the bucket bounds of their set-up
// and spread each stream's frames over them; the jitter combination adds each stream's jitter
// sum; the voice counters give the frames each RTP stream sent.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kRecordWords = 25;
constexpr size_t kFrames = 5, kJitterHigh = 6, kJitterLow = 7, kBuckets = 9;
// Where the latency per stream has the jitter combination's sum: in sequence and duplicated.
constexpr size_t kInSequence = 6, kDuplicated = 7;
constexpr uint32_t kLatencyPerStreamKind = 7, kJitterComboKind = 0xE;
constexpr uint32_t kDeviceJitterTicks = 40; // 4 us in ticks of 100 ns
constexpr int32_t kSender = 2, kReceiver = 3;

// One voice counter entry as the library hands it over.
struct VoiceCounter {
    uint32_t streamIndex;
    uint32_t txFrames;
    uint32_t notRead[4];
};

class KappaVoiceHistogramTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        chassisFile = FLOWTEST40_CHASSIS;
        PortEmulatorTest::SetUp();
    }

    // An IP stream at index 1 and an RTP stream at index 2 on the sender, the receiver's
    // histogram set up with the bounds and run for 200 ms through the device; the frames sent.
    uint32_t Send(int32_t histogram, const std::array<uint32_t, 16>& bounds) {
        StreamIP data{};
        data.ucActive = 1;
        data.ucProtocolType = STREAM_PROTOCOL_IP;
        data.uiFrameLength = 128;
        StreamRTP voice{};
        voice.ucActive = 1;
        voice.ucProtocolType = STREAM_PROTOCOL_RTP;
        voice.uiFrameLength = 128;
        EXPECT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &data, sizeof data, 0, kSender, 0),
                  0);
        // One copy of the RTP stream behind the first stream.
        EXPECT_GE(HTSetStructure(L3_DEFINE_MULTI_RTP_STREAM, 1, 1, 0, &voice, sizeof voice, 0,
                                 kSender, 0),
                  0);
        std::array<uint32_t, 16> copy = bounds;
        EXPECT_GE(HTSetCommand(histogram, 0, 0, 0, copy.data(), 0, kReceiver, 0), 0);
        EXPECT_GE(HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, 0, kReceiver, 0), 0);
        EXPECT_GE(HTRun(HTRUN, 0, kSender, 0), 0);
        emulatorClock.AdvanceMs(200);
        EXPECT_GE(HTRun(HTSTOP, 0, kSender, 0), 0);
        emulatorClock.AdvanceMs(1);
        HTCountStructure counters{};
        EXPECT_GE(HTGetCounters(&counters, 0, kSender, 0), 0);
        return counters.XmtPkt;
    }

    // The receiver's records of the histogram's kind, word by word.
    std::vector<std::array<uint32_t, kRecordWords>> Records(uint32_t kind, int32_t info) {
        uint32_t active[2] = {};
        EXPECT_GE(HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, active, sizeof active, 0,
                                 kReceiver, 0),
                  0);
        EXPECT_EQ(active[0], kind);
        std::vector<std::array<uint32_t, kRecordWords>> records(active[1]);
        EXPECT_GE(HTGetStructure(info, 0, static_cast<int32_t>(active[1]), 0, records.data(),
                                 static_cast<int32_t>(records.size() * sizeof records[0]), 0,
                                 kReceiver, 0),
                  0);
        return records;
    }
};

// Latencies of 360, 400 and 440 ticks (a quarter, a half, a quarter) in the buckets below 380,
// 420 and 460; nothing in the 16th, which the bounds leave unused. The jitter combination sums
// the device's jitter between consecutive frames; the latency per stream counts the frames in
// sequence there instead.
TEST_F(KappaVoiceHistogramTest, RecordsSpreadEachStreamOverTheBucketsOfTheSetUp) {
    struct Case {
        int32_t histogram;
        int32_t info;
        uint32_t kind;
    } const cases[] = {
        {BK_HIST_JITTER_COMBO, BK_HIST_JITTER_COMBO_INFO, kJitterComboKind},
        {L3_HIST_V2_LATENCY_PER_STREAM, L3_HIST_V2_LATENCY_PER_STREAM_INFO, kLatencyPerStreamKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_GT(Send(c.histogram, {380, 420, 460, 500, 1000}), 100u);
        const auto records = Records(c.kind, c.info);
        ASSERT_EQ(records.size(), 2u);
        for (const auto& record : records) {
            const uint32_t frames = record[kFrames];
            ASSERT_GT(frames, 40u);
            if (c.kind == kJitterComboKind) {
                const uint64_t jitter = uint64_t{record[kJitterHigh]} << 32 | record[kJitterLow];
                EXPECT_EQ(jitter, uint64_t{frames - 1} * kDeviceJitterTicks);
            } else {
                EXPECT_EQ(record[kInSequence], frames) << "in order, once each";
                EXPECT_EQ(record[kDuplicated], 0u);
            }
            EXPECT_EQ(record[kBuckets], frames / 4);
            EXPECT_EQ(record[kBuckets + 1], frames - 2 * (frames / 4));
            EXPECT_EQ(record[kBuckets + 2], frames / 4);
            for (size_t i = kBuckets + 3; i < kRecordWords; ++i) {
                EXPECT_EQ(record[i], 0u) << i;
            }
        }
    }
    EXPECT_TRUE(emulator->UnknownCommands().empty());
}

// A latency beyond the last bound in use counts in the last bucket in use.
TEST_F(KappaVoiceHistogramTest, LatenciesBeyondTheLastBoundCountInItsBucket) {
    ASSERT_GT(Send(BK_HIST_JITTER_COMBO, {100, 200}), 100u);
    for (const auto& record : Records(kJitterComboKind, BK_HIST_JITTER_COMBO_INFO)) {
        EXPECT_EQ(record[kBuckets], 0u);
        EXPECT_EQ(record[kBuckets + 1], record[kFrames]);
    }
}

// Only the RTP stream (index 2) has a voice counter; it sent its half of the port's frames.
TEST_F(KappaVoiceHistogramTest, VoiceCountersGiveEachRtpStreamItsFrames) {
    const uint32_t sent = Send(BK_HIST_JITTER_COMBO, {});
    ASSERT_GT(sent, 100u);
    std::array<VoiceCounter, 2> counters{};
    counters.fill({99, 99, {}});
    ASSERT_GE(HTGetStructure(L3_RTP_COUNTER_INFO, 0, 1, 0, counters.data(), sizeof counters[0], 0,
                             kSender, 0),
              0);
    EXPECT_EQ(counters[0].streamIndex, 2u);
    EXPECT_EQ(counters[0].txFrames, sent / 2);
    EXPECT_EQ(counters[1].streamIndex, 99u); // one asked for, one written
    EXPECT_TRUE(emulator->UnknownCommands().empty());
}

} // namespace
