// The frame length a 10/100 stream card's port sends at: the streams' own while its stream table
// holds streams, whatever data length the card's transmit configuration carries; the
// configuration's length otherwise. The frame rate through a device under test follows it.
#include "cards/gigabit_card.h"
#include "cards/lan/lan_card.h"
#include "stream_traffic.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chassis_sim;

namespace {

using Bytes = std::vector<uint8_t>;

// A Delta-110 in slot 0 at 100 Mb/s, ports 2 and 3 through a device forwarding 100,000 frames a
// second with a 64-frame buffer.
constexpr char kChassis[] = R"(controller TBX-50CC
tbx50-card 0 200C 4 00000000 00080000 00A7DF01 Delta-110
card 0 0 F Delta-110 00000000
dut 0 0 2  0 0 3  capacity 100000 latency-us 40 jitter-us 4 buffer 64
)";

constexpr PortAddress kDutIn{0, 0, 2}, kDutOut{0, 0, 3};
constexpr uint16_t kTransmit = 0x0250, kDefineStream = 0x071D, kClearStreams = 0x0724;
constexpr uint8_t kMultiBurstByte = 3; // the card's byte of the multi-burst mode
constexpr uint16_t kStreamLength = 128, kDataLength = 60;
// 87.5 % of the full rate of 128-byte frames at 100 Mb/s (82,236.8 frames a second: 140 bytes
// with CRC and preamble and a 96-bit gap, 12,160 ns a frame): 71,957 frames in a second, sent
// 13,920 ns apart, a gap of 68 card clock ticks of 40 ns.
constexpr uint32_t kFrames = 71957, kGapTicks = 68;

void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value);
}

// The card's transmit configuration: one burst of kFrames frames of the data length.
Bytes TransmitConfig(uint16_t data_length) {
    Bytes body(36);
    Put16(body, 0, data_length);
    body[2] = kMultiBurstByte;
    Put32(body, 4, kGapTicks);
    Put32(body, 8, kGapTicks);
    Put32(body, 12, kFrames);
    Put32(body, 16, 1);
    body[26] = 255;
    return body;
}

// The message form of an active IPv4 stream of that length.
Bytes StreamRecord(uint16_t length) {
    Bytes record(104);
    record[0] = 1;
    record[1] = 2;
    Put16(record, 4, length);
    Put32(record, 60, 0x0A000001);
    return record;
}

class StreamPortLengthTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(parsed) << error;
        config = *parsed;
        traffic = std::make_unique<TrafficSim>(config);
        traffic->SetClock(&clock);
        streams = std::make_unique<StreamTrafficSim>(config);
        streams->AttachTraffic(*traffic);
        lan = std::make_unique<LanCardSim>(config);
        lan->AttachTraffic(*traffic);
    }
    void ToStreams(uint16_t code, const Bytes& body) {
        bool error = false;
        streams->Answer(kDutIn, code, body, error);
        EXPECT_FALSE(error) << std::hex << code;
    }
    void ToCard(const Bytes& body) {
        bool error = false;
        EXPECT_TRUE(lan->Answer(kDutIn, kTransmit, 0, body, error).has_value());
        EXPECT_FALSE(error);
    }
    uint32_t Length() const { return traffic->Settings(kDutIn)->length; }
    // The burst through the device: the frames the far port received.
    uint64_t Burst() {
        traffic->Start(kDutIn);
        clock.AdvanceMs(1100);
        EXPECT_EQ(traffic->Counters(kDutIn)[kTx], kFrames);
        return traffic->Counters(kDutOut)[kRx];
    }

    ChassisConfig config;
    ManualSimClock clock;
    std::unique_ptr<TrafficSim> traffic;
    std::unique_ptr<StreamTrafficSim> streams;
    std::unique_ptr<LanCardSim> lan;
};

// The flow engine defines the streams and then sets the port's load through the transmit
// configuration, whose data length stays the port's default.
TEST_F(StreamPortLengthTest, TransmitConfigurationAfterTheStreamsKeepsTheirLength) {
    ToStreams(kDefineStream, StreamRecord(kStreamLength));
    ToCard(TransmitConfig(kDataLength));
    EXPECT_EQ(Length(), kStreamLength);
    EXPECT_EQ(Burst(), kFrames) << "71,957 frames a second are within the device's 100,000";
}

TEST_F(StreamPortLengthTest, StreamsAfterTheTransmitConfigurationGiveTheirLength) {
    ToCard(TransmitConfig(kDataLength));
    ToStreams(kDefineStream, StreamRecord(kStreamLength));
    EXPECT_EQ(Length(), kStreamLength);
    EXPECT_EQ(Burst(), kFrames);
}

TEST_F(StreamPortLengthTest, WithoutStreamsThePortSendsTheConfiguredLength) {
    ToCard(TransmitConfig(kDataLength));
    EXPECT_EQ(Length(), kDataLength);
    // 60-byte frames 8,480 ns apart (117,925 a second) overrun the device: it forwards 100,000
    // a second for the 0.61 s the burst lasts, plus what its buffer holds.
    EXPECT_EQ(Burst(), 61083U);

    ToStreams(kDefineStream, StreamRecord(kStreamLength));
    ToStreams(kClearStreams, {});
    ToCard(TransmitConfig(200));
    EXPECT_EQ(Length(), 200U) << "a cleared stream table leaves the length to the card again";
}

// The gigabit stream cards take the same rule from their 106-byte transmit structure.
TEST(GigabitStreamPortLengthTest, TheTransmitStructureKeepsTheStreamsLength) {
    std::string error;
    auto config = ParseChassisConfig("controller TBX-50CC\n"
                                     "tbx50-card 1 2003 4 00000000 00000000 014FB181 Delta-350A\n"
                                     "card 0 1 G Delta-350A 00000000\n",
                                     error);
    ASSERT_TRUE(config) << error;
    TrafficSim traffic(*config);
    StreamTrafficSim streams(*config);
    streams.AttachTraffic(traffic);
    constexpr PortAddress kPort{0, 1, 2};
    Bytes transmit(106);
    Put16(transmit, 0, kDataLength);
    ASSERT_TRUE(ApplyGigabitTransmit(traffic, kPort, transmit));
    EXPECT_EQ(traffic.Settings(kPort)->length, kDataLength) << "no streams yet";
    bool refused = false;
    streams.Answer(kPort, kDefineStream, StreamRecord(kStreamLength), refused);
    ASSERT_FALSE(refused);
    ASSERT_TRUE(ApplyGigabitTransmit(traffic, kPort, transmit));
    EXPECT_EQ(traffic.Settings(kPort)->length, kStreamLength);
}

} // namespace
