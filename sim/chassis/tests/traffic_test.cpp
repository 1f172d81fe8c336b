// Traffic of the emulated chassis: what ports send as programmed, what arrives through wires,
// loopbacks and a device under test, the counters and rates the text commands read, and the
// counts of many runs.
#include "clocked_traffic_fixture.h"
#include "port_commands.h"
#include "text_controller.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace chassis_sim;

namespace {

// Two 10 Mb/s ports wired back to back, a looped 100 Mb/s port and two 100 Mb/s ports through
// a device that forwards 10000 frames a second with a buffer of 100 frames.
constexpr char kChassis[] = R"(
card 0 0 A Beta990 00000000
card 0 1 A Beta990 00000000
card 0 2 F Eta660 00000100
card 0 3 F Eta660 00000100
card 0 4 F Eta660 00000100
wire 0 0 0  0 1 0
loop 0 2 0
dut 0 3 0  0 4 0  capacity 10000 latency-us 50 jitter-us 5 loss 0 buffer 100
)";

constexpr PortAddress kA{0, 0, 0}, kB{0, 1, 0}, kLooped{0, 2, 0}, kDutIn{0, 3, 0}, kDutOut{0, 4, 0};
constexpr int64_t kMs = 1000000;

class TrafficTest : public sim_test::ClockedTrafficTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartTraffic(kChassis)); }
    void Program(const PortAddress& port, TransmitMode mode, uint32_t burst, uint32_t multi = 1,
                 uint64_t burst_gap_ns = 0) {
        PortSettings settings = *traffic->Settings(port);
        settings.mode = mode;
        settings.burst = burst;
        settings.multi_burst = multi;
        settings.burst_gap_ps = burst_gap_ns * kPsPerNs;
        ASSERT_TRUE(traffic->Update(port, settings));
    }
};

TEST_F(TrafficTest, BurstAcrossAWireIsReceivedWhole) {
    // 64-byte frames at 10 Mb/s with a 9.6 us gap: one frame every 67.2 us.
    Program(kA, TransmitMode::kBurst, 1000);
    traffic->Start(kA);
    clock.Advance(67200 * 500);
    EXPECT_EQ(traffic->Counters(kA)[kTx], 500u);
    EXPECT_EQ(traffic->Counters(kB)[kRx], 500u);
    clock.AdvanceMs(1000);
    EXPECT_EQ(traffic->Counters(kA)[kTx], 1000u);
    EXPECT_EQ(traffic->Counters(kB)[kRx], 1000u);
    EXPECT_EQ(traffic->Counters(kB)[kBytes], 64000u);
    EXPECT_EQ(traffic->Counters(kA)[kRx], 0u) << "nothing comes back on a plain wire";
}

TEST_F(TrafficTest, ModesStopsAndClearsShapeTheCounts) {
    struct Case {
        TransmitMode mode;
        uint32_t burst, multi, burst_gap_ns;
        int64_t run_ns;
        uint64_t sent;
    };
    const Case cases[] = {
        {TransmitMode::kContinuous, 1, 1, 0, 67200 * 10, 10},
        {TransmitMode::kBurst, 7, 1, 0, 100 * kMs, 7},
        {TransmitMode::kMultiBurst, 5, 3, 1000000, 100 * kMs, 15},
        // Two whole bursts and two frames of the third: each cycle is 5 frames and 1 ms.
        {TransmitMode::kMultiBurst, 5, 3, 1000000, 2 * (5 * 67200 + 1000000) + 2 * 67200, 12},
        {TransmitMode::kEcho, 5, 1, 0, 100 * kMs, 0},
    };
    for (const Case& c : cases) {
        traffic->Clear(kA);
        Program(kA, c.mode, c.burst, c.multi, c.burst_gap_ns);
        traffic->Start(kA);
        clock.Advance(c.run_ns);
        traffic->Stop(kA);
        clock.AdvanceMs(500);
        EXPECT_EQ(traffic->Counters(kA)[kTx], c.sent) << static_cast<int>(c.mode);
    }
    traffic->Clear(kB);
    EXPECT_EQ(traffic->Counters(kB)[kRx], 0u);
    Program(kA, TransmitMode::kContinuous, 1);
    traffic->Step(kA); // a step sends one burst whatever the mode
    clock.AdvanceMs(10);
    EXPECT_EQ(traffic->Counters(kB)[kRx], 1u);
}

TEST_F(TrafficTest, LoopbackReceivesItsOwnFrames) {
    Program(kLooped, TransmitMode::kBurst, 42);
    traffic->Start(kLooped);
    clock.AdvanceMs(5);
    EXPECT_EQ(traffic->Counters(kLooped)[kTx], 42u);
    EXPECT_EQ(traffic->Counters(kLooped)[kRx], 42u);
}

TEST_F(TrafficTest, DeviceUnderTestLimitsTheRateAndLosesTheExcess) {
    // 64-byte frames at 100 Mb/s with a 960 ns gap: 148809.5 frames a second offered.
    Program(kDutIn, TransmitMode::kContinuous, 1);
    traffic->Start(kDutIn);
    clock.AdvanceMs(2000);
    const CounterSet rates = traffic->Rates(kDutOut);
    EXPECT_NEAR(static_cast<double>(rates[kRx]), 10000.0, 10.0);
    traffic->Stop(kDutIn);
    clock.AdvanceMs(1000);
    const uint64_t sent = traffic->Counters(kDutIn)[kTx];
    const uint64_t received = traffic->Counters(kDutOut)[kRx];
    EXPECT_EQ(sent, 297619u);
    // Two seconds at the device's capacity plus the buffer it drained afterwards.
    EXPECT_NEAR(static_cast<double>(received), 20100.0, 2.0);
}

TEST_F(TrafficTest, DeviceUnderTestPassesAnOfferBelowItsCapacityAfterItsLatency) {
    PortSettings settings = *traffic->Settings(kDutIn);
    settings.gap_ps = (100000 - 5760) * kPsPerNs; // one frame every 100 us: 10000 a second
    settings.mode = TransmitMode::kBurst;
    settings.burst = 100;
    traffic->Update(kDutIn, settings);
    traffic->Start(kDutIn);
    clock.Advance(100000 * 100);
    EXPECT_EQ(traffic->Counters(kDutIn)[kTx], 100u);
    EXPECT_LT(traffic->Counters(kDutOut)[kRx], 100u) << "the last frames are still in flight";
    clock.Advance(50000);
    EXPECT_EQ(traffic->Counters(kDutOut)[kRx], 100u);
    const int64_t latency = traffic->LastLatencyNs(kDutOut);
    EXPECT_GE(latency, 45000);
    EXPECT_LE(latency, 55000);
}

TEST_F(TrafficTest, LossRateDropsThatShareOfTheForwardedFrames) {
    config.dut_wires[0].dut = DutConfig{0.0, 0, 0, 0.25, 0};
    traffic = std::make_unique<TrafficSim>(config);
    traffic->SetClock(&clock);
    Program(kDutIn, TransmitMode::kBurst, 1000);
    traffic->Start(kDutIn);
    clock.AdvanceMs(100);
    EXPECT_EQ(traffic->Counters(kDutOut)[kRx], 750u);
}

TEST_F(TrafficTest, TextCommandsProgramRunAndReadAPort) {
    PortCommands ports(*traffic);
    TextSession session(config, nullptr, false, nullptr, 1, &ports);
    std::string out;
    const auto send = [&](const std::string& line) {
        out = session.Receive(line.data(), line.size(), [](const std::string&) {});
        return out;
    };
    send("echo off\r\n");
    EXPECT_EQ(send("AH GAP 0 0 0 2580 1\r\n"), "\r\n>>");
    EXPECT_EQ(traffic->Settings(kA)->gap_ps, 9600u * uint64_t{kPsPerNs});
    send("AH LENGTH 0 0 0 3C\r\n");
    send("AH BURST 0 0 0 A\r\n");
    send("AH MODE 0 0 0 B\r\n");
    send("AH START 0 0 0\r\n");
    clock.AdvanceMs(10);
    EXPECT_EQ(send("AH COUNT 0 1 0\r\n"), "coun 0 1 0 0 A 0 0 0 0 0 0 280\r\n>>");
    EXPECT_EQ(send("AH COUNT 0 0 0\r\n"), "coun 0 0 0 A 0 0 0 0 0 0 0 0\r\n>>");
    EXPECT_EQ(send("AH RATE 0 1 0\r\n"), "rate 0 1 0 0 A 0 0 0 0 0 0 280\r\n>>");
    send("AH CLEAR 0 1 0\r\n");
    EXPECT_EQ(send("AH COUNT 0 1 0\r\n"), "coun 0 1 0 0 0 0 0 0 0 0 0 0\r\n>>");
    EXPECT_EQ(send("AH MODE 0 0 0 Q\r\n"), "\r\nUNKNOWN COMMAND\r\n>>");
    EXPECT_EQ(send("AH COUNT 0 9 0\r\n"), "\r\nUNKNOWN COMMAND\r\n>>") << "no card in slot 9";
}

// Runs that go on from one to the next, every sender's at once, beyond what the device forwards
// (it queues and drops, and its queue still drains into the next run), each port counting every
// frame it receives; read while the device drains the run before and at each run's end when
// `seen` is given.
constexpr PortAddress kSenders[] = {kA, kLooped, kDutIn};
constexpr PortAddress kPorts[] = {kA, kB, kLooped, kDutIn, kDutOut};
constexpr int kRuns = 12;
constexpr int64_t kRunMs = 1500, kDrainingMs = 2;
using Reads = std::vector<std::pair<int64_t, CounterSet>>;

void RunOneAfterAnother(TrafficSim& traffic, ManualSimClock& clock, Reads* seen) {
    for (const PortAddress& port : kPorts) {
        PortSettings settings = *traffic.Settings(port);
        settings.mode = TransmitMode::kContinuous;
        settings.triggers.CountEveryFrame(true);
        traffic.Update(port, settings);
    }
    for (int r = 0; r < kRuns; ++r) {
        for (const PortAddress& port : kSenders) {
            traffic.Start(port);
        }
        for (const int64_t ms : {kDrainingMs, kRunMs - kDrainingMs}) {
            clock.AdvanceMs(ms);
            for (const PortAddress& port : kPorts) {
                if (seen != nullptr) {
                    seen->emplace_back(clock.NowNs(), traffic.Counters(port));
                }
            }
        }
    }
    for (const PortAddress& port : kSenders) {
        traffic.Stop(port);
    }
    clock.AdvanceMs(2 * kRunMs);
}

// The runs that can no longer change are counted once: what each read gave is what its instant
// gives when worked out from every run afterwards.
TEST_F(TrafficTest, EachReadIsWhatItsInstantGivesFromEveryRun) {
    Reads seen;
    RunOneAfterAnother(*traffic, clock, &seen);
    ASSERT_EQ(seen.size(), size_t{2 * kRuns} * std::size(kPorts));
    for (size_t i = 0; i < seen.size(); ++i) {
        const PortAddress& port = kPorts[i % std::size(kPorts)];
        EXPECT_EQ(traffic->CountersAt(port, seen[i].first), seen[i].second)
            << "port " << port.slot << " read " << i / std::size(kPorts);
    }
    EXPECT_GT(traffic->Counters(kB)[kRx], 0U);
    EXPECT_GT(traffic->Counters(kLooped)[kTrigger], 0U);
    EXPECT_LT(traffic->Counters(kDutOut)[kRx], traffic->Counters(kDutIn)[kTx]);
}

// What reached a port is the same whether it was read along the way or only at the end.
TEST_F(TrafficTest, ReadsAlongTheWayChangeNothingOfWhatCame) {
    Reads seen;
    RunOneAfterAnother(*traffic, clock, &seen);
    ManualSimClock unreadClock;
    TrafficSim unread(config);
    unread.SetClock(&unreadClock);
    RunOneAfterAnother(unread, unreadClock, nullptr);
    for (const PortAddress& port : kPorts) {
        SCOPED_TRACE(port.slot);
        EXPECT_EQ(traffic->Counters(port), unread.Counters(port));
        EXPECT_EQ(traffic->Rates(port), unread.Rates(port));
        const std::vector<TrafficSim::Arrival> came = traffic->Arrivals(port);
        const std::vector<TrafficSim::Arrival> cameUnread = unread.Arrivals(port);
        ASSERT_EQ(came.size(), cameUnread.size());
        for (size_t i = 0; i < came.size(); ++i) {
            EXPECT_EQ(came[i].frames, cameUnread[i].frames);
        }
    }
}

TEST(TrafficConfigTest, DeviceAndLoopLinesAreChecked) {
    std::string error;
    auto config = ParseChassisConfig(
        "dut 0 0 0 0 1 0 capacity 1488 latency-us 10 jitter-us 1 loss 0.01 buffer 64\n"
        "loop 0 5 1\n",
        error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->dut_wires.size(), 1u);
    EXPECT_EQ(config->dut_wires[0].dut.capacity_fps, 1488.0);
    EXPECT_EQ(config->dut_wires[0].dut.latency_ns, 10000);
    EXPECT_EQ(config->dut_wires[0].dut.jitter_ns, 1000);
    EXPECT_EQ(config->dut_wires[0].dut.buffer_frames, 64u);
    EXPECT_EQ(config->loopbacks.at(0), (PortAddress{0, 5, 1}));
    for (const char* bad : {"dut 0 0 0 0 1 0 speed 5\n", "dut 0 0 0 0 1 0 loss 2\n",
                            "dut 0 0 0 0 1 0 capacity\n", "loop 0 25 0\n"}) {
        EXPECT_FALSE(ParseChassisConfig(bad, error)) << bad;
    }
}

} // namespace
