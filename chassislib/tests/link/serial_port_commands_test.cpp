// Per-port commands on a serial link: what arrived on the line unread (a late reply, line
// noise) is dropped before a command goes out, so the reply read is the command's own.
#include "api/group_command_exports.h"
#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Points COM1 at the emulator's serial line through a settings file in a directory of its own.
class SerialPortCommandsTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        directory_ = std::filesystem::temp_directory_path() /
                     ("serial_port_commands_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
        std::string device;
        std::string error;
        ASSERT_TRUE(emulator->StartSerial(device, error)) << error;
        std::ofstream(directory_ / "BKPrgLib.INI") << "[SerialPorts]\r\nCOM1=" << device << "\r\n";
        ASSERT_EQ(QVLink(0), 1);
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        unsetenv("TBX_SYSTEM_DIR");
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path directory_;
};

TEST_F(SerialPortCommandsTest, UnreadInputIsDroppedBeforeTheNextCommand) {
    // The controller follows its answer to the port clear with a line nobody asked for.
    emulator->SetReply("CLEAR", "\r\n>>coun 0 3 1 9 9 9 9 9 9 9 9 9\r\n>>");
    ASSERT_EQ(HTClearPort(0, 3, 0), 0);
    HTCountStructure counters{};
    EXPECT_EQ(HTGetCounters(&counters, 0, 3, 0), 0);

    ASSERT_EQ(HTClearPort(0, 3, 0), 0);
    HTEnhancedCountStructure enhanced{};
    enhanced.mask1 = 1;
    EXPECT_EQ(HTGetEnhancedCounters(&enhanced, 0, 3, 0), 0);
}

// The readiness step that every command path begins with drops what waits unread: after each
// operation below neither the stale answer nor the operation's own reply is left on the line.
TEST_F(SerialPortCommandsTest, EveryOperationDropsWhatArrivedUnread) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    ASSERT_NE(link, nullptr);
    const struct {
        const char* name;
        std::function<int32_t()> operation;
    } kOperations[] = {
        {"HTSetCommand", [] { return HTSetCommand(0, 0, 0, 0, nullptr, 0, 3, 0); }},
        {"HGSetCommand", [] { return HGSetCommand(0, 0, 0, 0, nullptr); }},
        {"HGClearGroup", [] { return HGClearGroup(); }},
        {"HGAddtoGroup", [] { return HGAddtoGroup(0, 3, 0); }},
        {"HGGetGroupCount", [] { return HGGetGroupCount(); }},
        {"HTGetCardModel",
         [] {
             char name[64] = {};
             return HTGetCardModel(name, 0, 3, 0);
         }},
        {"HTGetHubLEDs",
         [] {
             int32_t words[20] = {};
             return HTGetHubLEDs(0, words);
         }},
        {"HTSelectReceive", [] { return HTSelectReceive(0, 3, 0); }},
        {"DiscoverCards", [link] { return link->DiscoverCards(); }},
    };
    for (const auto& [name, operation] : kOperations) {
        emulator->SetReply("CLEAR", "\r\n>>stale line\r\n>>");
        ASSERT_EQ(HTClearPort(0, 3, 0), 0);
        emulator->ClearReplies();
        operation();
        char rest[64] = {};
        EXPECT_LT(link->ReceiveText(rest, sizeof rest, 50, ">>"), 0) << name << ": " << rest;
    }
}

} // namespace
