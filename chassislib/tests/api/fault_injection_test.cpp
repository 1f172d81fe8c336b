// Faults of the controller at each step of a text link's life: a controller that hangs up in
// the middle of a reply, one that goes silent, and one that answers too little. Each call
// answers its code, leaves no busy flag set, and the library goes on working: the same link
// after a silence, a new link after a hang-up.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link_test_support.h"
#include "session/call_state.h"
#include "structure_records.h"

#include <optional>
#include <string>
#include <vector>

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

// Structure reads through the exports from a WAN card whose controller hangs up, goes silent,
// corrupts the record, answers for another port or announces more data than it sends. Each read
// answers its code and leaves the caller's record as it was; the library goes on working.
TEST_F(FaultInjectionTest, StructureReadFaultsKeepTheCallersRecordAndTheLibraryUsable) {
    constexpr int32_t kSlot = 5;
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.push_back({0, kSlot, 'W', "Lambda-580", 0, 0});
    StartEmulator(config);
    const std::string hang_up = ChassisEmulator::kHangUp;
    const std::string record = chassis_sim::FormatStructureRecord(31, std::vector<uint8_t>(280, 1));
    std::string bad_checksum = record;
    bad_checksum.back() = bad_checksum.back() == '0' ? '1' : '0';
    std::string overlong = record;
    overlong.replace(3, 4, "FFFF"); // the length field after code and flag
    const struct {
        const char* what;
        std::optional<std::string> reply;
        int32_t result;
        bool link_survives;
    } cases[] = {
        {"silence", std::nullopt, -27, true},
        {"record cut off by a hang-up", "EUL 00 05 00 " + record.substr(0, 40) + hang_up, -27,
         false},
        {"corrupted checksum", "EUL 00 05 00 " + bad_checksum + "\r\n\r\n>>", -7, true},
        {"more data announced than sent", "EUL 00 05 00 " + overlong + "\r\n\r\n>>", -7, true},
        {"record of another port", "EUL 00 05 01 " + record + "\r\n\r\n>>", -7, true},
        {"record of another kind",
         "EUL 00 05 00 " + chassis_sim::FormatStructureRecord(32, std::vector<uint8_t>(280, 1)) +
             "\r\n\r\n>>",
         -7, true},
        {"no data at all", "EUL 00 05 00 1F10000\r\n\r\n>>", -34, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Link(), 1) << c.what;
        std::vector<uint8_t> links(280, 0xCC);
        emulator->SetReply("EUL 0 5 0", c.reply);
        EXPECT_EQ(HTGetStructure(FR_LINK_INFO, 0, 0, 0, links.data(), 280, 0, kSlot, 0), c.result)
            << c.what;
        EXPECT_EQ(links, std::vector<uint8_t>(280, 0xCC)) << c.what;
        EXPECT_TRUE(BusyFlagClear()) << c.what;
        emulator->ClearReplies();
        if (!c.link_survives) {
            QVUnLinkAll();
            ASSERT_EQ(Link(), 1) << c.what;
        }
        EXPECT_GE(HTGetStructure(FR_LINK_INFO, 0, 0, 0, links.data(), 280, 0, kSlot, 0), 0)
            << c.what;
        QVUnLinkAll();
    }
}

} // namespace
