// What a device under test with a latency has passed on while a port's next run has only just
// started: the frames of the earlier runs, none of the new one yet.
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chassis_sim;

namespace {

// Two 100 Mb/s ports through a device forwarding 200,000 frames a second (more than the ports
// send) 40 us after they came.
constexpr char kChassis[] = R"(
card 0 3 F Eta660 00000100
card 0 4 F Eta660 00000100
dut 0 3 0  0 4 0  capacity 200000 latency-us 40 buffer 64
)";

constexpr PortAddress kA{0, 3, 0}, kB{0, 4, 0};
constexpr uint32_t kBurst = 1000;
constexpr int64_t kUs = 1000;

TEST(DutRunStartTest, ANewRunAddsNothingUntilItsFirstFrameIsThrough) {
    std::string error;
    auto parsed = ParseChassisConfig(kChassis, error);
    ASSERT_TRUE(parsed) << error;
    TrafficSim traffic(*parsed);
    ManualSimClock clock;
    traffic.SetClock(&clock);
    PortSettings settings = *traffic.Settings(kA);
    settings.mode = TransmitMode::kBurst;
    settings.burst = kBurst;
    ASSERT_TRUE(traffic.Update(kA, settings));
    traffic.Start(kA);
    clock.AdvanceMs(100);
    ASSERT_EQ(traffic.Counters(kB)[kRx], kBurst);

    traffic.Start(kA);
    // Within the device's latency the new run's frames are still on their way; its first frame
    // is through 46.72 us after the start (6.72 us on the wire and the latency).
    for (const int64_t after : {0, 10, 39, 40, 46}) {
        clock.Advance(after * kUs);
        EXPECT_EQ(traffic.Counters(kB)[kRx], kBurst) << after << " us after the start";
        ASSERT_EQ(traffic.Arrivals(kB).size(), 1U);
        EXPECT_EQ(traffic.Arrivals(kB).front().frames, kBurst) << after << " us after the start";
        clock.Advance(-after * kUs);
    }
    clock.Advance(47 * kUs);
    EXPECT_EQ(traffic.Counters(kB)[kRx], kBurst + 1);
    clock.AdvanceMs(100);
    EXPECT_EQ(traffic.Counters(kB)[kRx], 2 * kBurst);
}

} // namespace
