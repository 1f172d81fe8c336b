// The traffic of the emulated WAN line cards: a port's runs send its bound streams at the rates
// their extensions ask for, the channels count what their streams sent, and the port wired to it
// counts what arrived per channel and, in its per-stream histograms, per stream id.
#include "cards/wan_line_streams.h"
#include "stream_traffic.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = R"(
card 0 6 W Lambda-630A 00000000
card 0 7 W Lambda-630A 00000000
wire 0 6 0  0 7 0
)";

constexpr PortAddress kSender{0, 6, 0}, kReceiver{0, 7, 0};
constexpr int32_t kLineCardModel = 34;

// Text structure codes of the records and requests.
constexpr int32_t kStreamDefinition = 112, kStreamExtension = 96, kHistogramSelect = 224,
                  kHistogramStart = 231, kChannelInfo = 69, kHistogramActive = 228,
                  kHistogramInfo = 229, kChannelTransmit = 71;
constexpr uint32_t kSequence = 1, kLatencyPerStream = 7;

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return uint32_t{bytes.at(at)} << 24 | uint32_t{bytes.at(at + 1)} << 16 |
           uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes bytes;
    for (const uint32_t word : words) {
        Put32(bytes, word);
    }
    return bytes;
}

uint32_t Address(uint32_t line, uint32_t channel) { return line << 8 | channel; }

struct StreamSpec {
    uint32_t line, channel, frameRate;
};

class WanLineTraffic : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(parsed) << error;
        config_ = std::make_unique<ChassisConfig>(*parsed);
        traffic_ = std::make_unique<TrafficSim>(*config_);
        traffic_->SetClock(&clock_);
    }

    // The sender's streams, 128 bytes each, one extension a stream.
    void Define(const std::vector<StreamSpec>& specs) {
        Bytes definition = Words({1, static_cast<uint32_t>(specs.size())});
        for (size_t i = 0; i < specs.size(); ++i) {
            Bytes record(104, 0);
            record[5] = 128;
            definition.insert(definition.end(), record.begin(), record.end());
        }
        lines_.Download(kSender, kStreamDefinition, definition, *traffic_);
        for (uint32_t index = 1; index <= specs.size(); ++index) {
            const StreamSpec& s = specs[index - 1];
            Bytes extension = Words({index, 1, 16, Address(s.line, s.channel), 0, 0, s.frameRate});
            extension.resize(48, 0);
            lines_.Download(kSender, kStreamExtension, extension, *traffic_);
        }
    }
    // The channel's transmit configuration: its address, 1, the mode at 8 and the burst at 12.
    void Transmit(uint32_t line, uint32_t channel, uint8_t mode, uint32_t burst) {
        Bytes record = Words({Address(line, channel), 1, 0, burst});
        record[8] = mode;
        record.resize(40, 0);
        lines_.Download(kSender, kChannelTransmit, record, *traffic_);
    }
    void RunFor(int64_t milliseconds) {
        traffic_->Start(kSender);
        clock_.AdvanceMs(milliseconds);
        traffic_->Stop(kSender);
    }
    Bytes Ask(const PortAddress& port, int32_t code, const Bytes& request) {
        return lines_.Upload(port, code, request, *traffic_).value_or(Bytes{});
    }
    // Frames a channel sent and received, as its information reports them.
    std::pair<uint32_t, uint32_t> ChannelCounts(const PortAddress& port, uint32_t line,
                                                uint32_t channel) {
        const Bytes info = Ask(port, kChannelInfo, Words({Address(line, channel), 1}));
        EXPECT_EQ(info.size(), 188u);
        return {Get32(info, 8), Get32(info, 12)};
    }
    // The histogram's records: stream id to frames (checked to be in sequence).
    std::map<uint32_t, uint32_t> Records(uint32_t type, size_t recordBytes, size_t framesAt) {
        const Bytes reply = Ask(kReceiver, kHistogramInfo, Words({type, 0, 1}));
        std::map<uint32_t, uint32_t> records;
        const uint32_t count = Get32(reply, 8);
        EXPECT_EQ(reply.size(), 12 + count * recordBytes);
        for (size_t at = 12; at + recordBytes <= reply.size(); at += recordBytes) {
            records[Get32(reply, at)] = Get32(reply, at + framesAt);
            EXPECT_EQ(Get32(reply, at + framesAt + 4), Get32(reply, at + framesAt));
        }
        return records;
    }
    static uint32_t IdOf(uint32_t index) {
        return MakeStreamId(kSender.hub, kSender.slot, kSender.port, index, kLineCardModel);
    }

    ManualSimClock clock_;
    std::unique_ptr<ChassisConfig> config_;
    std::unique_ptr<TrafficSim> traffic_;
    WanLinePorts lines_;
};

TEST_F(WanLineTraffic, StreamsSendAtTheirRatesAndTheFarChannelAndHistogramsCountThem) {
    // 30 + 10 frames a second on line 2 channel 1, 20 on line 0 channel 0.
    Define({{2, 1, 30}, {2, 1, 10}, {0, 0, 20}});
    lines_.Download(kReceiver, kHistogramSelect, Words({kLatencyPerStream}), *traffic_);
    lines_.Download(kReceiver, kHistogramStart, {}, *traffic_);
    RunFor(2000);

    const uint64_t sent = traffic_->Counters(kSender)[kTx];
    EXPECT_NEAR(static_cast<double>(sent), 120.0, 1.0);
    const std::map<uint32_t, uint64_t> perStream = lines_.TransmittedPerStream(kSender, *traffic_);
    ASSERT_EQ(perStream.size(), 3u);
    EXPECT_EQ(perStream.at(1) + perStream.at(2) + perStream.at(3), sent);
    EXPECT_NEAR(static_cast<double>(perStream.at(1)), 3.0 * static_cast<double>(perStream.at(2)),
                3.0);

    const auto [tx21, rx21] = ChannelCounts(kSender, 2, 1);
    const auto [tx00, rx00] = ChannelCounts(kSender, 0, 0);
    EXPECT_EQ(tx21, perStream.at(1) + perStream.at(2));
    EXPECT_EQ(tx00, perStream.at(3));
    EXPECT_EQ(rx21 + rx00, 0u) << "nothing comes back to the sender";
    // The wire delivers everything on the same line and channel.
    EXPECT_EQ(ChannelCounts(kReceiver, 2, 1), std::make_pair(0u, tx21));
    EXPECT_EQ(ChannelCounts(kReceiver, 0, 0), std::make_pair(0u, tx00));
    EXPECT_EQ(ChannelCounts(kReceiver, 5, 0), std::make_pair(0u, 0u));

    const Bytes active = Ask(kReceiver, kHistogramActive, Words({0, 0}));
    ASSERT_EQ(active.size(), 8u);
    EXPECT_EQ(Get32(active, 0), kLatencyPerStream);
    EXPECT_EQ(Get32(active, 4), 3u);
    const std::map<uint32_t, uint32_t> expected = {
        {IdOf(1), perStream.at(1)}, {IdOf(2), perStream.at(2)}, {IdOf(3), perStream.at(3)}};
    EXPECT_EQ(Records(kLatencyPerStream, 100, 20), expected);
    EXPECT_EQ(Records(kSequence, 20, 4), expected);
    EXPECT_EQ(Get32(Ask(kSender, kHistogramActive, Words({0, 0})), 4), 0u);
}

TEST_F(WanLineTraffic, CountsStartAgainAtAClearAndTheHistogramAtItsStart) {
    Define({{0, 0, 50}});
    RunFor(1000);
    const uint32_t first = ChannelCounts(kReceiver, 0, 0).second;
    EXPECT_NEAR(first, 50.0, 1.0);
    lines_.Download(kReceiver, kHistogramSelect, Words({kSequence}), *traffic_);
    lines_.Download(kReceiver, kHistogramStart, {}, *traffic_);
    traffic_->Clear(kSender);
    traffic_->Clear(kReceiver);
    EXPECT_EQ(ChannelCounts(kSender, 0, 0), std::make_pair(0u, 0u));
    EXPECT_EQ(ChannelCounts(kReceiver, 0, 0), std::make_pair(0u, 0u));
    EXPECT_EQ(Get32(Ask(kReceiver, kHistogramActive, Words({0, 0})), 4), 0u);

    RunFor(400);
    const auto [tx, rx] = ChannelCounts(kSender, 0, 0);
    EXPECT_NEAR(tx, 20.0, 1.0);
    EXPECT_EQ(ChannelCounts(kReceiver, 0, 0).second, tx);
    EXPECT_EQ(rx, 0u);
    EXPECT_EQ(Records(kSequence, 20, 4), (std::map<uint32_t, uint32_t>{{IdOf(1), tx}}));
}

// Channels told to send one burst stop after their bursts' frames.
TEST_F(WanLineTraffic, ChannelsToldToSendOneBurstStopAfterItsFrames) {
    // 30 + 10 frames a second, in bursts of 25 and 15 frames.
    Define({{0, 0, 30}, {1, 0, 10}});
    Transmit(0, 0, WanChannelTransmit::kSingleBurst, 25);
    Transmit(1, 0, WanChannelTransmit::kSingleBurst, 15);
    const auto transmit = lines_.ChannelTransmit(kSender, 0, 0);
    ASSERT_TRUE(transmit.has_value());
    EXPECT_EQ(transmit->mode, WanChannelTransmit::kSingleBurst);
    EXPECT_EQ(transmit->burst, 25u);
    RunFor(2000);
    EXPECT_EQ(traffic_->Counters(kSender)[kTx], 40u);
    EXPECT_EQ(ChannelCounts(kReceiver, 0, 0).second + ChannelCounts(kReceiver, 1, 0).second, 40u);
}

// A port with a sending channel told to send continuously sends until it stops.
TEST_F(WanLineTraffic, AChannelSendingContinuouslyKeepsThePortSending) {
    Define({{0, 0, 30}, {1, 0, 10}});
    Transmit(0, 0, WanChannelTransmit::kSingleBurst, 25);
    Transmit(1, 0, WanChannelTransmit::kContinuous, 0);
    RunFor(2000);
    EXPECT_NEAR(static_cast<double>(traffic_->Counters(kSender)[kTx]), 80.0, 1.0);
}

TEST_F(WanLineTraffic, APortWhoseStreamsAskNoRateSendsNothing) {
    Define({{0, 0, 0}});
    RunFor(1000);
    EXPECT_EQ(traffic_->Counters(kSender)[kTx], 0u);
    EXPECT_EQ(ChannelCounts(kReceiver, 0, 0), std::make_pair(0u, 0u));
}

} // namespace
