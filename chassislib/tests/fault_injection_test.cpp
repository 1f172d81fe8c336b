// Faults of the controller at each step of a text link's life: a controller that hangs up in
// the middle of a reply, one that goes silent, and one that answers too little. Each call
// answers its code, leaves no busy flag set, and the library goes on working: the same link
// after a silence, a new link after a hang-up.
#include "api/call_state.h"
#include "api/port_exports.h"
#include "link_test_support.h"

#include <optional>
#include <string>

using namespace link_test;

namespace {

using chassis_sim::ChassisEmulator;

// True when no call holds the busy flag.
bool BusyFlagClear() {
    if (qvtbx::TakeBusyFlag() != 0) {
        return false;
    }
    qvtbx::ClearBusyFlag();
    return true;
}

class FaultInjectionTest : public EmulatorTest {};

TEST_F(FaultInjectionTest, LogInAndDiscoveryFaultsAddNoLinkAndTheNextLogInWorks) {
    const std::string hang_up = ChassisEmulator::kHangUp;
    const struct {
        const char* what;
        const char* command;
        std::optional<std::string> reply;
        int32_t result;
    } cases[] = {
        // A version reply without its fields is malformed; a reply that never ends times out
        // (a closed connection only stops the characters); a failed discovery fails the log-in.
        {"version reply cut off by a hang-up", "VER", "\r\nQV-10 Chassis Con" + hang_up, -7},
        {"remote mode answered by a hang-up", "SR", hang_up, -27},
        {"card discovery cut off by a hang-up", "WHO", "AH FOUND 0 0 0" + hang_up, -2},
        {"silence during card discovery", "WHO", std::nullopt, -2},
        {"LED words cut off by a hang-up", "LED", "led 0" + hang_up, -2},
    };
    for (const auto& c : cases) {
        StartEmulator(chassis_sim::DefaultChassis());
        emulator->SetReply(c.command, c.reply);
        EXPECT_EQ(Link(), c.result) << c.what;
        EXPECT_EQ(QVGetTotalLinks(), 0) << c.what;
        EXPECT_TRUE(BusyFlagClear()) << c.what;
        emulator->ClearReplies();
        EXPECT_EQ(Link(), 1) << c.what;
        QVUnLinkAll();
    }
}

TEST_F(FaultInjectionTest, PortCallFaultsAnswerTheirCodeAndLeaveTheLibraryUsable) {
    const std::string hang_up = ChassisEmulator::kHangUp;
    const struct {
        const char* what;
        std::optional<std::string> reply;
        int32_t result;
        bool link_survives;
    } cases[] = {
        {"silence", std::nullopt, -27, true},
        {"too few counters", std::string("coun 0 0 0 1 2\r\n>>"), -7, true},
        {"counters cut off by a hang-up", "coun 0 0 0 1 2 3" + hang_up, -27, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Link(), 1) << c.what;
        HTCountStructure counters{};
        emulator->SetReply("COUNT 0 0 0", c.reply);
        EXPECT_EQ(HTGetCounters(&counters, 0, 0, 0), c.result) << c.what;
        EXPECT_TRUE(BusyFlagClear()) << c.what;
        emulator->ClearReplies();
        if (c.link_survives) {
            EXPECT_EQ(HTGetCounters(&counters, 0, 0, 0), 0) << c.what;
        } else {
            QVUnLinkAll();
            ASSERT_EQ(Link(), 1) << c.what;
            EXPECT_EQ(HTGetCounters(&counters, 0, 0, 0), 0) << c.what;
        }
        QVUnLinkAll();
    }
}

} // namespace
