// The counters of a port that many runs went through: the runs that can no longer change are
// counted once, and what a read gives is what the same instant gives when worked out from every
// run afterwards, through a wire, a loop and a device that queues, and what reached a port is
// the same whether it was read along the way or only at the end.
#include "chassis_config.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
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

constexpr PortAddress kSenders[] = {{0, 0, 0}, {0, 2, 0}, {0, 3, 0}};
constexpr PortAddress kPorts[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
constexpr int64_t kRunMs = 1500;
constexpr int64_t kDrainingMs = 2;
constexpr int kRuns = 12;

// A chassis whose senders run one after the other, read after each run or only at the end.
struct History {
    History() {
        std::string error;
        config = *ParseChassisConfig(kChassis, error);
        traffic = std::make_unique<TrafficSim>(config);
        traffic->SetClock(&clock);
        for (const PortAddress& port : kPorts) {
            PortSettings settings = *traffic->Settings(port);
            // Beyond the device's capacity: it queues and drops, and its queue still drains
            // into the next run.
            settings.mode = TransmitMode::kContinuous;
            settings.triggers.CountEveryFrame(true);
            traffic->Update(port, settings);
        }
    }
    void RunAll(bool read) {
        for (int r = 0; r < kRuns; ++r) {
            for (const PortAddress& port : kSenders) {
                traffic->Start(port);
            }
            // Once while the device still drains the run before, and at the end of the run.
            for (const int64_t ms : {kDrainingMs, kRunMs - kDrainingMs}) {
                clock.AdvanceMs(ms);
                for (const PortAddress& port : kPorts) {
                    if (read) {
                        seen.emplace_back(clock.NowNs(), traffic->Counters(port));
                    }
                }
            }
        }
        for (const PortAddress& port : kSenders) {
            traffic->Stop(port);
        }
        clock.AdvanceMs(2 * kRunMs);
    }

    ChassisConfig config;
    ManualSimClock clock;
    std::unique_ptr<TrafficSim> traffic;
    std::vector<std::pair<int64_t, CounterSet>> seen;
};

TEST(TrafficHistory, EachReadIsWhatItsInstantGivesFromEveryRun) {
    History history;
    history.RunAll(true);
    TrafficSim& traffic = *history.traffic;
    ASSERT_EQ(history.seen.size(), size_t{2 * kRuns} * std::size(kPorts));
    for (size_t i = 0; i < history.seen.size(); ++i) {
        const PortAddress& port = kPorts[i % std::size(kPorts)];
        EXPECT_EQ(traffic.CountersAt(port, history.seen[i].first), history.seen[i].second)
            << "port " << port.slot << " read " << i / std::size(kPorts);
    }
    // Something went everywhere, and the device held some of it back.
    EXPECT_GT(traffic.Counters({0, 1, 0})[kRx], 0U);
    EXPECT_GT(traffic.Counters({0, 2, 0})[kTrigger], 0U);
    EXPECT_LT(traffic.Counters({0, 4, 0})[kRx], traffic.Counters({0, 3, 0})[kTx]);
}

TEST(TrafficHistory, ReadsAlongTheWayChangeNothingOfWhatCame) {
    History read;
    read.RunAll(true);
    History unread;
    unread.RunAll(false);
    for (const PortAddress& port : kPorts) {
        SCOPED_TRACE(port.slot);
        EXPECT_EQ(read.traffic->Counters(port), unread.traffic->Counters(port));
        EXPECT_EQ(read.traffic->Rates(port), unread.traffic->Rates(port));
        const auto came = read.traffic->Arrivals(port);
        const auto cameUnread = unread.traffic->Arrivals(port);
        ASSERT_EQ(came.size(), cameUnread.size());
        for (size_t i = 0; i < came.size(); ++i) {
            EXPECT_EQ(came[i].frames, cameUnread[i].frames);
        }
    }
}

} // namespace
