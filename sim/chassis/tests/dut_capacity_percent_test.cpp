// A device under test that passes at most a percent of the sending port's full frame rate, set
// per direction in the chassis file, and loses the rest.
#include "traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace chassis_sim;

namespace {

// Two 100 Mb/s ports through a device passing 62 % of the full rate one way and 30 % the other.
constexpr char kChassis[] = R"(
card 0 3 F Eta660 00000100
card 0 4 F Eta660 00000100
dut 0 3 0  0 4 0  capacity-percent-ab 62 capacity-percent-ba 30 latency-us 40
)";

constexpr PortAddress kA{0, 3, 0}, kB{0, 4, 0};
// 60-byte frames at 100 Mb/s: 72 bytes with CRC and preamble and a 96-bit gap, 6720 ns a frame.
constexpr double kFullRatePeriodNs = 6720.0;
constexpr double kFrameNs = 5760.0;
constexpr uint32_t kBurst = 10000;

class DutCapacityPercentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(parsed) << error;
        traffic = std::make_unique<TrafficSim>(*parsed);
        traffic->SetClock(&clock);
    }
    // A burst at the load (percent of the full frame rate); the frames the far port received.
    uint64_t SendAtLoad(const PortAddress& from, const PortAddress& to, double percent) {
        traffic->Clear(from);
        traffic->Clear(to);
        PortSettings settings = *traffic->Settings(from);
        settings.mode = TransmitMode::kBurst;
        settings.burst = kBurst;
        settings.gap_ps =
            static_cast<uint64_t>(std::lround(kFullRatePeriodNs * 100.0 / percent - kFrameNs)) *
            kPsPerNs;
        EXPECT_TRUE(traffic->Update(from, settings));
        traffic->Start(from);
        clock.AdvanceMs(1000);
        EXPECT_EQ(traffic->Counters(from)[kTx], kBurst);
        return traffic->Counters(to)[kRx];
    }

    ManualSimClock clock;
    std::unique_ptr<TrafficSim> traffic;
};

TEST_F(DutCapacityPercentTest, EachDirectionPassesUpToItsPercentOfTheFullRate) {
    struct Case {
        const char* what;
        PortAddress from, to;
        double load;
        uint64_t received;
    };
    const Case cases[] = {
        {"a to b at full rate", kA, kB, 100.0, 6200},
        {"a to b just above the capacity", kA, kB, 62.5, 9920},
        {"a to b just below it", kA, kB, 61.71875, kBurst},
        {"a to b at the capacity", kA, kB, 62.0, kBurst},
        {"b to a above its own capacity", kB, kA, 35.0, 8571},
        {"b to a within it", kB, kA, 30.0, kBurst},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendAtLoad(c.from, c.to, c.load), c.received) << c.what;
    }
}

// A 10-gigabit port on the WAN physical layer: its full rate is its stretched line's, so at its
// shortest gap a device of half that rate passes half its frames.
TEST(DutCapacityPercentWanTest, TheFullRateOfAWanPortIsItsStretchedRate) {
    std::string error;
    auto parsed = ParseChassisConfig("card 0 0 G Delta-350A 00000000\n"
                                     "dut 0 0 0  0 0 1  capacity-percent 50\n",
                                     error);
    ASSERT_TRUE(parsed) << error;
    TrafficSim traffic(*parsed);
    ManualSimClock clock;
    traffic.SetClock(&clock);
    constexpr PortAddress kSender{0, 0, 0}, kReceiver{0, 0, 1};
    constexpr uint32_t kFrames = 13000; // whole stretch cycles of thirteen frames
    PortSettings settings = *traffic.Settings(kSender);
    settings.bit_time_ns = 0.1;
    settings.gap_ps = 9600; // the shortest gap, 96 bit times
    settings.length = 60;
    settings.wan_phy = true;
    settings.mode = TransmitMode::kBurst;
    settings.burst = kFrames;
    ASSERT_TRUE(traffic.Update(kSender, settings));
    traffic.Start(kSender);
    clock.AdvanceMs(1000);
    ASSERT_EQ(traffic.Counters(kSender)[kTx], kFrames);
    EXPECT_EQ(traffic.Counters(kReceiver)[kRx], kFrames / 2);
}

TEST(DutCapacityPercentConfigTest, TheSettingTakesBothDirectionsOrOne) {
    std::string error;
    auto config = ParseChassisConfig("dut 0 0 0 0 1 0 capacity-percent 50 loss 0.001\n"
                                     "dut 0 2 0 0 3 0 capacity-percent-ba 25 capacity 1000\n",
                                     error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->dut_wires.size(), 2u);
    EXPECT_EQ(config->dut_wires[0].capacity_percent_ab, 50.0);
    EXPECT_EQ(config->dut_wires[0].capacity_percent_ba, 50.0);
    EXPECT_EQ(config->dut_wires[0].dut.loss, 0.001);
    EXPECT_EQ(config->dut_wires[1].capacity_percent_ab, 0.0);
    EXPECT_EQ(config->dut_wires[1].capacity_percent_ba, 25.0);
    EXPECT_EQ(config->dut_wires[1].dut.capacity_fps, 1000.0);
    for (const char* bad :
         {"dut 0 0 0 0 1 0 capacity-percent 101\n", "dut 0 0 0 0 1 0 capacity-percent-xy 5\n",
          "dut 0 0 0 0 1 0 capacity-percent-ab -1\n", "dut 0 0 0 0 1 0 capacity-percent\n"}) {
        EXPECT_FALSE(ParseChassisConfig(bad, error)) << bad;
    }
}

} // namespace
