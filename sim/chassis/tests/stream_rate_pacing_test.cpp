// The Delta-160 family sends each stream at its extension's frame rate, as many frames as its
// burst and multi-burst counts give, whatever gap and mode the port has; the other stream cards
// run at the port's own timing.
#include "stream_traffic.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chassis_sim;

namespace {

using Bytes = std::vector<uint8_t>;

// A Delta-350A (Delta-160 family) in slot 1 and a Delta-230A in slot 4, both gigabit, each with
// ports 2 and 3 through a device forwarding 100,000 frames a second with a 64-frame buffer.
constexpr char kChassis[] = R"(controller TBX-50CC
tbx50-card 1 2003 4 00000000 00000000 014FB181 Delta-350A
tbx50-card 4 2026 4 00000000 00020100 0394396E Delta-230A
card 0 1 G Delta-350A 00000000
card 0 4 G Delta-230A 00000000
dut 0 1 2  0 1 3  capacity 100000 latency-us 40 buffer 64
dut 0 4 2  0 4 3  capacity 100000 latency-us 40 buffer 64
)";

constexpr PortAddress kPaced{0, 1, 2}, kPacedFar{0, 1, 3};
constexpr PortAddress kOwnTiming{0, 4, 2}, kOwnTimingFar{0, 4, 3};
constexpr uint16_t kDefineStream = 0x071D, kModifyStream = 0x071E, kDefineExtension = 0x0721,
                   kModifyExtension = 0x0722;
constexpr size_t kExtensionRate = 0, kExtensionBurstCount = 8, kExtensionMultiBurstCount = 12;

void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value);
}

// An active IPv4 stream of 128-byte frames.
Bytes StreamRecord() {
    Bytes record(104);
    record[0] = 1;
    record[1] = 2;
    Put16(record, 4, 128);
    Put32(record, 60, 0x0A000001);
    return record;
}

// An extension with the frame rate and the burst and multi-burst counts.
Bytes Extension(uint32_t rate, uint32_t burst, uint32_t bursts) {
    Bytes extension(60);
    Put32(extension, kExtensionRate, rate);
    Put32(extension, kExtensionBurstCount, burst);
    Put32(extension, kExtensionMultiBurstCount, bursts);
    return extension;
}

// The body of a message for stream `index`: its index, then the record.
Bytes ForStream(uint16_t index, const Bytes& record) {
    Bytes body(2);
    Put16(body, 0, index);
    body.insert(body.end(), record.begin(), record.end());
    return body;
}

class StreamRatePacingTest : public ::testing::Test {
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
    }
    void Send(const PortAddress& port, uint16_t code, const Bytes& body) {
        bool error = false;
        streams->Answer(port, code, body, error);
        EXPECT_FALSE(error) << std::hex << code;
    }
    // Two streams whose extensions carry the rates and counts.
    void DefineTwo(const PortAddress& port, uint32_t rate, uint32_t burst, uint32_t bursts) {
        Send(port, kDefineStream, StreamRecord());
        Send(port, kModifyStream, ForStream(2, StreamRecord()));
        Send(port, kDefineExtension, Extension(rate, burst, bursts));
        Send(port, kModifyExtension, ForStream(2, Extension(rate, burst, bursts)));
    }
    struct Counts {
        uint64_t sent;
        uint64_t received;
    };
    // The port runs, as its settings say, for that many milliseconds.
    Counts RunFor(const PortAddress& from, const PortAddress& to, int64_t ms) {
        traffic->Start(from);
        clock.AdvanceMs(ms);
        traffic->Stop(from);
        clock.AdvanceMs(1);
        return {traffic->Counters(from)[kTx], traffic->Counters(to)[kRx]};
    }

    ChassisConfig config;
    ManualSimClock clock;
    std::unique_ptr<TrafficSim> traffic;
    std::unique_ptr<StreamTrafficSim> streams;
};

TEST_F(StreamRatePacingTest, TheStreamsRatesAndCountsMakeThePortsRun) {
    struct Case {
        const char* what;
        uint32_t rate; // of each of the two streams
        uint32_t burst, bursts;
        int64_t ms;
        Counts counts;
    };
    const Case cases[] = {
        // 2 x 25,000 frames a second, 2 x 10 x 2,500 frames: all sent within the second, and
        // the device forwards them all.
        {"within the device", 25000, 2500, 10, 1100, {50000, 50000}},
        // 2 x 62,500 a second for a second: the device forwards 100,000 and its buffer.
        {"above the device", 62500, 62500, 1, 1000, {125000, 100064}},
        // Stopped after half a second: half of the frames.
        {"stopped early", 25000, 25000, 1, 500, {25000, 25000}},
        // Beyond the gigabit line: 128-byte frames with the shortest gap, 822,368 a second.
        {"beyond the line", 1000000, 1000000, 1, 100, {82236, 10064}},
    };
    for (const Case& c : cases) {
        SetUp();
        DefineTwo(kPaced, c.rate, c.burst, c.bursts);
        const Counts counts = RunFor(kPaced, kPacedFar, c.ms);
        EXPECT_EQ(counts.sent, c.counts.sent) << c.what;
        EXPECT_EQ(counts.received, c.counts.received) << c.what;
    }
}

TEST_F(StreamRatePacingTest, AStreamWithoutRateOrCountLeavesThePortItsOwnTiming) {
    // The port's own settings: continuous at the shortest gap, 822,368 frames a second.
    DefineTwo(kPaced, 25000, 0, 1);
    EXPECT_EQ(RunFor(kPaced, kPacedFar, 100).sent, 82236U);
    // A card outside the family sends at its own timing whatever its streams' extensions say.
    DefineTwo(kOwnTiming, 25000, 2500, 10);
    EXPECT_EQ(RunFor(kOwnTiming, kOwnTimingFar, 100).sent, 82236U);
}

} // namespace
