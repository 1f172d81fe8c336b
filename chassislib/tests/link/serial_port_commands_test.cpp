// Per-port commands on a serial link: what arrived on the line unread (a late reply, line
// noise) is dropped before a command goes out, so the reply read is the command's own.
#include "api/info_exports.h"
#include "api/port_exports.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

} // namespace
