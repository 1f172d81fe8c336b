// Synchronised group starts across emulated chassis: the GPS state check, the common action time
// of GPS masters (from the delay or an armed time), in/out slaves armed before the runs, the
// configurations that cannot start together, and the wait for the action time on the link clock.
#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/service_exports.h"
#include "link/host_hooks.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class GroupSyncTest : public ::testing::Test {
protected:
    void SetUp() override { qvtbx::SetLinkClock(&clock); }
    void TearDown() override {
        QVUnLinkAll();
        qvtbx::CloseAllLinks();
        chassis.clear();
        qvtbx::SetLinkClock(nullptr);
    }
    // Opens a link to a new chassis that answers "GPS MODE" with the text, and puts its slot 3
    // port into the group; the first link is made current with synchronised hub commands.
    void Open(const std::string& gps_mode) {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.gps_mode = gps_mode;
        chassis.push_back(std::make_unique<chassis_sim::ChassisEmulator>(config));
        std::string error;
        ASSERT_TRUE(chassis.back()->Start(0, error)) << error;
        const int32_t index = QVSocketLink("127.0.0.1", chassis.back()->Port());
        ASSERT_GT(index, 0);
        ASSERT_EQ(HGAddtoGroup((index - 1) * 4, 3, 0), 0);
        ASSERT_EQ(QVSetCurrentLinkByIndex(0), 0);
        ASSERT_GE(HTSeparateHubCommands(3), 0);
    }
    // The lines a chassis received that begin with the text.
    std::vector<std::string> Lines(size_t index, const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : chassis[index]->ReceivedLines()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Seconds from now (UTC) to the date and time at the end of a timed action line.
    static int64_t SecondsAhead(const std::string& line) {
        std::tm when{};
        char action[8] = {};
        EXPECT_EQ(std::sscanf(line.c_str(), "GPS SYNC %7s %d/%d/%d %d:%d:%d", action, &when.tm_mon,
                              &when.tm_mday, &when.tm_year, &when.tm_hour, &when.tm_min,
                              &when.tm_sec),
                  7)
            << line;
        when.tm_mon -= 1;
        when.tm_year -= 1900;
        return static_cast<int64_t>(timegm(&when)) - static_cast<int64_t>(std::time(nullptr));
    }

    link_test::ManualClock clock{true};
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> chassis;
};

TEST_F(GroupSyncTest, GpsMastersAreArmedAtOneActionTimeAheadOfTheMastersGpsTime) {
    Open("GPS MASTER");
    Open("GPS MASTER");
    ASSERT_EQ(QVSetCurrentLinkByIndex(1), 0);
    ASSERT_EQ(HTSeparateHubCommands(0), 0) << "the second link runs its group plainly";
    ASSERT_EQ(QVSetCurrentLinkByIndex(0), 0);
    ASSERT_EQ(QVSetGPSDelay(30), 0);

    EXPECT_EQ(HGRun(0x102), 0) << "no wait for the start time";
    EXPECT_EQ(Lines(0, "GPS STATUS").size(), 1u) << "the first master's state is enough";
    const std::vector<std::string> master = Lines(0, "GPS SYNC START");
    ASSERT_EQ(master.size(), 1u);
    EXPECT_EQ(Lines(1, "GPS SYNC START"), master);
    EXPECT_NEAR(static_cast<double>(SecondsAhead(master[0])), 30.0, 2.0);
    EXPECT_EQ(chassis[1]->ReceivedLines().back(), "AH GSA 0 0 0") << "its group run starts";

    // An armed action time is used once, as it stands.
    ASSERT_EQ(QVSetGPSActionTime("01/02/2099", "03:04:05"), 0);
    EXPECT_EQ(HGRun(0x100), 0);
    for (size_t index : {0u, 1u}) {
        EXPECT_EQ(Lines(index, "GPS SYNC STOP"),
                  std::vector<std::string>{"GPS SYNC STOP 01/02/2099 03:04:05"});
    }
    EXPECT_EQ(qvtbx::CurrentLink()->IsGPSActionTimeArmed(), 0);
    EXPECT_EQ(chassis[1]->ReceivedLines().back(), "AH GSO 0 0 0");

    // The delay given with the run replaces the link's.
    EXPECT_EQ(HGRunGPSDelay(0x102, 50), 0);
    const std::vector<std::string> later = Lines(0, "GPS SYNC START");
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(Lines(1, "GPS SYNC START"), later);
    EXPECT_NEAR(static_cast<double>(SecondsAhead(later[1])), 50.0, 2.0);
    EXPECT_EQ(qvtbx::CurrentLink()->GetGPSDelay(), 50);
}

TEST_F(GroupSyncTest, AWaitingStartReturnsOnlyAfterTheDelayAndItsMargin) {
    Open("GPS MASTER");
    Open("GPS MASTER");
    // Delay 0: 10 s per link and 20 s, so 40 s, then 4 s of margin.
    std::atomic<bool> done{false};
    std::atomic<int32_t> result{1};
    const int64_t start = clock.NowMs();
    qvtbx::LinkPort* current = qvtbx::CurrentLink();
    std::thread run([&] {
        result = HGRun(2);
        done = true;
    });
    // Time moves only while the call waits, so that no reply read meanwhile times out.
    while (!done) {
        if (current->IsInMessagePump()) {
            clock.Advance(100);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_GE(clock.NowMs() - start, 44000);
    const std::vector<std::string> armed = Lines(0, "GPS SYNC START");
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(Lines(1, "GPS SYNC START"), armed);
}

TEST_F(GroupSyncTest, NothingIsArmedWhileTheFirstMastersGpsIsNotUsable) {
    Open("GPS MASTER");
    Open("GPS MASTER");
    struct Case {
        const char* status;
        int32_t result;
    };
    constexpr Case kCases[] = {{"GPS_NOT_READY", -44}, {"GPS_NOT_CONNECTED", -43}};
    for (const Case& c : kCases) {
        chassis[0]->SetReply("GPS STATUS", std::string("\r\n") + c.status + "\r\n>>");
        EXPECT_EQ(HGRun(0x102), c.result) << c.status;
        chassis[0]->ClearReplies();
    }
    EXPECT_EQ(Lines(0, "GPS SYNC START").size(), 0u);
    EXPECT_EQ(Lines(1, "GPS SYNC START").size(), 0u);
}

TEST_F(GroupSyncTest, InOutSlavesAreArmedAndMastersOfBothKindsDoNotMix) {
    Open("GPS MASTER");
    Open("SLAVE");
    ASSERT_EQ(QVSetGPSDelay(20), 0);
    EXPECT_EQ(HGRun(0x102), 0);
    EXPECT_EQ(Lines(1, "SYNC START").size(), 1u) << "the slave waits for its trigger";
    EXPECT_EQ(Lines(0, "GPS SYNC START").size(), 1u);

    Open("MASTER");
    EXPECT_EQ(HGRun(0x102), -31);
    EXPECT_EQ(Lines(0, "GPS SYNC START").size(), 2u) << "the GPS master was told before";
    EXPECT_EQ(Lines(2, "SYNC START").size(), 0u);
}

TEST_F(GroupSyncTest, AnActionTimeTooCloseForTheControllerIsReported) {
    Open("GPS MASTER");
    ASSERT_EQ(qvtbx::CurrentLink()->GetController(), 3);
    ASSERT_EQ(QVSetGPSActionTime("01/01/2001", "00:00:00"), 0);
    EXPECT_EQ(HGRun(2), -98);
    EXPECT_EQ(Lines(0, "GPS SYNC START"),
              std::vector<std::string>{"GPS SYNC START 01/01/2001 00:00:00"});
}

// The caller's event loop while a run export waits: each dispatch moves the link clock on by one
// pump step, and the caller's stop arrives once the clock has reached the mark.
link_test::ManualClock* g_loop_clock = nullptr;
int64_t g_stop_at_ms = 0;
void LoopUntilStopped() {
    constexpr int64_t kPumpStepMs = 50;
    g_loop_clock->Advance(kPumpStepMs);
    if (g_loop_clock->NowMs() >= g_stop_at_ms) {
        g_stop_at_ms = std::numeric_limits<int64_t>::max();
        EXPECT_EQ(HGAbortSyncAction(), 0);
    }
}

TEST_F(GroupSyncTest, AStopDuringTheWaitEndsItAndDisarmsAStart) {
    Open("GPS MASTER");
    Open("GPS MASTER");
    // A stop while nothing waits cuts no later wait short.
    ASSERT_EQ(HGAbortSyncAction(), 0);
    struct Case {
        const char* name;
        int32_t (*run)();
        const char* armed;
        bool disarmed;
    };
    const Case kCases[] = {
        {"start", [] { return HGStart(); }, "GPS SYNC START ", true},
        {"stop", [] { return HGStop(); }, "GPS SYNC STOP ", false},
    };
    constexpr int64_t kStopAfterMs = 5000; // the whole wait would be 44 s
    g_loop_clock = &clock;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t before[] = {chassis[0]->ReceivedLines().size(),
                                 chassis[1]->ReceivedLines().size()};
        const int64_t start = clock.NowMs();
        g_stop_at_ms = start + kStopAfterMs;
        qvtbx::SetMessagePumpHook(LoopUntilStopped);
        const int32_t result = c.run();
        qvtbx::SetMessagePumpHook(nullptr);
        EXPECT_EQ(result, -10);
        EXPECT_GE(clock.NowMs() - start, kStopAfterMs);
        EXPECT_LT(clock.NowMs() - start, kStopAfterMs + 1000);
        for (size_t index : {0u, 1u}) {
            const std::vector<std::string> all = chassis[index]->ReceivedLines();
            const std::vector<std::string> sent(
                all.begin() + static_cast<std::ptrdiff_t>(before[index]), all.end());
            const auto count = [&sent](const std::string& prefix) {
                return std::count_if(sent.begin(), sent.end(),
                                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
            };
            const auto armed = std::find_if(sent.begin(), sent.end(), [&](const std::string& l) {
                return l.rfind(c.armed, 0) == 0;
            });
            ASSERT_NE(armed, sent.end());
            const std::string at = armed->substr(std::string(c.armed).size());
            EXPECT_EQ(count("GPS SYNC STOP " + at), 1)
                << "one stop at the action time: the one asked for, or the disarmed start";
            EXPECT_EQ(count("GPS SYNC "), c.disarmed ? 2 : 1);
            EXPECT_EQ(count("AH GS"), 0) << "no group run follows the abandoned action";
        }
    }
}

} // namespace
