// The wait for a port, or for the ports of the current group, to become ready: the controller's
// slot status word gains its ready bit once the slot's ports have come up, and the link polls it
// every half second for about three seconds.
#include "api/port_group_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <string>

namespace {

constexpr int32_t kHub = 0, kSlot = 4, kPort = 0;
constexpr int32_t kNotReady = -34;

class PortReadinessTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({kHub, kSlot, 'A', "Beta990", 0, 0x2000});
        StartEmulator(config);
        emulator->Traffic().SetClock(&chassis_clock_);
        ASSERT_EQ(Link(), 1);
        qvtbx::SetLinkClock(&waiting_clock_);
    }
    // The slot comes up this many milliseconds of chassis time from now.
    void ComesUpIn(int64_t milliseconds) {
        const int64_t now = chassis_clock_.NowNs();
        emulator->State().SetComingUpUntil(kHub, kSlot, now + milliseconds * 1000000);
    }

    chassis_sim::ManualSimClock chassis_clock_;
    link_test::TestThreadAdvancingClock waiting_clock_{&chassis_clock_};
};

TEST_F(PortReadinessTest, PortHasSixHalfSecondWaitsToComeUp) {
    struct Case {
        int64_t up_in_ms;
        int32_t result;
        size_t status_reads;
    };
    constexpr Case kCases[] = {
        {0, 0, 1},             // ready at once: one read
        {500, 0, 2},           // ready after the first wait
        {3000, 0, 7},          // ready at the sixth wait's read
        {3001, kNotReady, 7},  // still coming up after the sixth wait
        {60000, kNotReady, 7}, // never within the wait
    };
    const std::string status_line = "AH LES 0 4 0";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.up_in_ms);
        ComesUpIn(c.up_in_ms);
        const size_t before = CountReceived(status_line);
        EXPECT_EQ(qvtbx::CurrentLink()->WaitForPortReady(kHub, kSlot, kPort), c.result);
        EXPECT_EQ(CountReceived(status_line) - before, c.status_reads);
        chassis_clock_.AdvanceMs(60000); // whatever was left comes up before the next case
    }
}

TEST_F(PortReadinessTest, GroupWaitsForItsMembersOnly) {
    ASSERT_EQ(HGClearGroup(), 0);
    ASSERT_EQ(HGAddtoGroup(kHub, kSlot, kPort), 0);
    ComesUpIn(3000);
    EXPECT_EQ(qvtbx::CurrentLink()->WaitForGroupReady(), 0);
    ComesUpIn(3001);
    EXPECT_EQ(qvtbx::CurrentLink()->WaitForGroupReady(), kNotReady);
    // A group without the slot does not wait for it.
    ComesUpIn(60000);
    ASSERT_EQ(HGClearGroup(), 0);
    ASSERT_EQ(HGAddtoGroup(kHub, 2, 0), 0);
    EXPECT_EQ(qvtbx::CurrentLink()->WaitForGroupReady(), 0);
}

} // namespace
