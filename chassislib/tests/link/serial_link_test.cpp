// Serial links to the emulator's controller over a pseudo-terminal: the log-in script and its
// rate cycle, the link table rules of serial links, and the serial reader's edge cases.
#include "api/info_exports.h"
#include "link/serial_transport.h"
#include "link_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using link_test::EmulatorTest;

// Points COM ports at devices through a settings file in a directory of its own.
class SerialPortMap {
public:
    SerialPortMap() {
        directory_ =
            std::filesystem::temp_directory_path() / ("serial_map_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
    }
    ~SerialPortMap() {
        unsetenv("TBX_SYSTEM_DIR");
        std::filesystem::remove_all(directory_);
    }
    void Map(const std::string& lines) {
        std::ofstream(directory_ / "BKPrgLib.INI") << "[SerialPorts]\r\n" << lines;
    }

private:
    std::filesystem::path directory_;
};

class SerialLinkTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        std::string error;
        ASSERT_TRUE(emulator->StartSerial(device_, error)) << error;
        map_.Map("COM1=" + device_ + "\r\n");
    }

    std::string device_;
    std::string error_;
    SerialPortMap map_;
};

TEST_F(SerialLinkTest, LogsInWithTheWakeUpScriptAndIdentifiesTheController) {
    ASSERT_EQ(QVLink(0), 1);
    EXPECT_EQ(QVGetController(), 3);
    EXPECT_EQ(QVGetBaud(), 9600);
    EXPECT_EQ(QVGetLinkFromIndex(1), 0);
    EXPECT_EQ(QVGetLinkStatus(), 1); // the COM port index plus one
    EXPECT_EQ(CountReceived("  Garbage"), 1u);
    EXPECT_EQ(CountReceived("ver"), 1u);
    // Card discovery ran over the line as over a socket.
    char letter = 0;
    EXPECT_EQ(HTPortTypeChar(&letter, 0, 2, 0), 0);
    EXPECT_EQ(letter, 'G');
}

TEST_F(SerialLinkTest, FindsAControllerThatListensAtAnotherRate) {
    emulator->SetSerialBaud(38400);
    ASSERT_EQ(QVLink(0), 1);
    EXPECT_EQ(QVGetBaud(), 38400);
    const std::vector<int32_t> expected{9600, 19200, 38400};
    EXPECT_EQ(emulator->SerialRatesSeen(), expected);
}

TEST_F(SerialLinkTest, SilentControllerMakesTheLogInTryEveryRateAndFail) {
    emulator->SetSerialBaud(1200); // a rate the log-in never tries
    EXPECT_EQ(QVLink(0), -2);
    EXPECT_EQ(QVGetTotalLinks(), 0);
    const std::vector<int32_t> expected{9600, 19200, 38400, 2400, 4800};
    EXPECT_EQ(emulator->SerialRatesSeen(), expected);
}

// A controller of the TBX-50 line on its serial line speaks the text protocol; the last four
// characters of its flash version tell the smaller chassis of the line.
TEST_F(SerialLinkTest, IdentifiesTheTbx50LineByItsFlashVersion) {
    const struct {
        const char* flash;
        int32_t model;
    } cases[] = {{"01000000", 4}, {"0100TB20", 6}, {"0100TB10", 4}, {"TB200000", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flash);
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.controller = "TBX-50CC";
        config.flash = c.flash;
        StartEmulator(config);
        ASSERT_TRUE(emulator->StartSerial(device_, error_)) << error_;
        map_.Map("COM1=" + device_ + "\r\n");
        ASSERT_EQ(QVLink(0), 1);
        EXPECT_EQ(QVGetController(), c.model);
        EXPECT_EQ(QVGetProductFamily(), 3);
        EXPECT_EQ(QVUnLink(), 0);
    }
}

TEST_F(SerialLinkTest, LinkTableRulesOfSerialPorts) {
    ASSERT_EQ(QVLink(0), 1);
    EXPECT_EQ(QVLink(0), -16);                      // already linked
    EXPECT_EQ(QVDebugLink(0, 0, "unused.log"), -2); // not refused, but the port is in use
    EXPECT_EQ(QVGetTotalLinks(), 1);
    EXPECT_EQ(QVUnLink(), 0);
    EXPECT_EQ(CountReceived("sm"), 1u);
    // A negative port opens that port without talking to the controller.
    EXPECT_EQ(QVLink(0), 1);
}

TEST_F(SerialLinkTest, PortWithoutDeviceCannotBeLinked) {
    map_.Map("COM1=" + device_ + "\r\nCOM2=/nonexistent/serial\r\n");
    EXPECT_EQ(QVLink(1), -2);
    EXPECT_EQ(QVLink(-1), -2);
    EXPECT_EQ(QVGetTotalLinks(), 0);
}

// The reader on a bare pseudo-terminal whose other end the test writes.
class SerialReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtbx::SetLinkClock(&clock_);
        termios raw{};
        cfmakeraw(&raw);
        ASSERT_EQ(::openpty(&master_, &slave_, name_, &raw, nullptr), 0);
        map_.Map("COM4=" + std::string(name_) + "\r\n");
        port_ = std::make_unique<qvtbx::TermiosPort>(3, 9600, 'N', 8, 1, 1, 1, 1, 0, 0, 4096, 2048);
        ASSERT_EQ(port_->GetStatus(), 0);
    }
    void TearDown() override {
        port_.reset();
        ::close(master_);
        ::close(slave_);
        qvtbx::SetLinkClock(nullptr);
    }
    void Feed(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits until the port's side holds `count` bytes (the terminal hands them over in parts).
    void WaitDelivered(size_t count) {
        ASSERT_TRUE(link_test::Eventually([&] {
            int waiting = 0;
            return ::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == static_cast<int>(count);
        }));
    }
    std::string Drain() {
        char buffer[4096];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }
    // What the port wrote, gathered over the terminal's several deliveries until `count`
    // characters are there (the terminal may hand two writes over one at a time).
    std::string DrainAtLeast(size_t count) {
        std::string all;
        for (int attempt = 0; attempt < 100 && all.size() < count; ++attempt) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 20) > 0) {
                all += Drain();
            }
        }
        return all;
    }

    link_test::ManualClock clock_{true};
    SerialPortMap map_;
    int master_ = -1, slave_ = -1;
    char name_[256] = {};
    std::unique_ptr<qvtbx::TermiosPort> port_;
};

TEST_F(SerialReaderTest, ReadUntilStopsAtTheTerminatorTheCapacityOrAHighByte) {
    char buffer[16] = {};
    Feed("ver\r\n>>");
    EXPECT_EQ(port_->ReadUntil(buffer, 15, 1000, ">>"), 0);
    EXPECT_STREQ(buffer, "ver\r\n");
    EXPECT_EQ(port_->ByteCount(), 5);

    Feed("abcdef");
    EXPECT_EQ(port_->ReadUntil(buffer, 3, 1000, "zz"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(port_->ReadUntil(buffer, 3, 1000, "zz"), 0);
    EXPECT_STREQ(buffer, "def");

    Feed("xy\x80rest");
    EXPECT_EQ(port_->ReadUntil(buffer, 15, 1000, ">>"), -128);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(port_->ReadUntil(buffer, 15, 1000, ""), 0);
    EXPECT_STREQ(buffer, "r");
    Feed("\xFF");
    port_->FlushReceive();
    Feed("\xFF");
    EXPECT_EQ(port_->ReadUntil(buffer, 15, 1000, ">>"), -1);
}

TEST_F(SerialReaderTest, ReadByteSkipsHighBytesAndTimesOutOnTheClock) {
    Feed("\x90\xA0Z");
    EXPECT_EQ(port_->ReadByte(1000), 'Z');
    const int64_t before = clock_.NowMs();
    EXPECT_EQ(port_->ReadByte(700), -98);
    EXPECT_GE(clock_.NowMs() - before, 700);
}

TEST_F(SerialReaderTest, WriteSendsTheSecondTextAfterTheFirst) {
    EXPECT_EQ(port_->Write("sr", 0, 1000, "\r\n"), 0);
    EXPECT_EQ(port_->ByteCount(), 4);
    EXPECT_EQ(DrainAtLeast(4), "sr\r\n");
}

TEST_F(SerialReaderTest, OneCharacterTextsAreWrittenToo) {
    EXPECT_EQ(port_->Write("s", 0, 1000, "\n"), 0);
    EXPECT_EQ(port_->ByteCount(), 2);
    EXPECT_EQ(DrainAtLeast(2), "s\n");
}

TEST_F(SerialReaderTest, SettingsKeepWhatIsNotChangedAndAPortOpensOnce) {
    EXPECT_EQ(port_->XonXoff(-1), 1);
    EXPECT_EQ(port_->Set(19200, -1, -1, -1), 0);
    EXPECT_EQ(port_->GetBaud(), 19200);
    EXPECT_EQ(port_->Current().parity, 'N');
    EXPECT_EQ(port_->Current().word_length, 8);
    EXPECT_EQ(port_->Set(-1, 'x', -1, -1), -200);
    qvtbx::TermiosPort second(3, 9600, 'N', 8, 1, 1, 1, 1, 0, 0, 4096, 2048);
    EXPECT_EQ(second.GetStatus(), -200);
    EXPECT_EQ(port_->Write("ok", 0, 1000, nullptr), 0);
}

// A high byte counts as nothing received: the time-out is looked at after it as after an empty
// queue, so a line that sends nothing but high bytes cannot hold the read.
TEST_F(SerialReaderTest, ReadByteLooksAtTheTimeOutAfterAHighByte) {
    Feed("\x80Z");
    WaitDelivered(2);
    EXPECT_EQ(port_->ReadByte(0), -98);
    EXPECT_EQ(port_->ReadByte(0), 'Z');
}

// The line layer takes each of baud rate, parity, stop bits and data bits on its own: a refused
// one keeps its previous value on the device while the others change. (A pseudo-terminal keeps
// rate and stop bits but always reports 8 data bits and no parity.)
TEST_F(SerialReaderTest, ARefusedLineSettingLeavesTheOthersApplied) {
    EXPECT_EQ(port_->Set(19200, 'x', -1, 2), -200);
    termios line{};
    ASSERT_EQ(::tcgetattr(slave_, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(port_->GetBaud(), 19200);
}

// Closing puts back the settings read from the device after the caller's line settings were
// applied (its rate, not the line layer's starting rate), with flow control off.
TEST_F(SerialReaderTest, ClosingPutsBackTheRateTheLinkOpenedWith) {
    port_.reset();
    map_.Map("COM4=" + std::string(name_) + "\r\n");
    port_ = std::make_unique<qvtbx::TermiosPort>(3, 19200, 'N', 8, 2, 1, 1, 1, 0, 0, 4096, 2048);
    ASSERT_EQ(port_->GetStatus(), 0);
    EXPECT_EQ(port_->Set(38400, -1, -1, -1), 0);
    port_.reset();
    termios line{};
    ASSERT_EQ(::tcgetattr(slave_, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
}

// A device that could not be opened does not count as open: once it is there, it opens.
TEST_F(SerialReaderTest, AFailedOpenLeavesThePortIndexFree) {
    map_.Map("COM4=" + std::string(name_) + "\r\nCOM6=/nonexistent/serial\r\n");
    {
        qvtbx::TermiosPort missing(5, 9600, 'N', 8, 1, 1, 1, 1, 0, 0, 4096, 2048);
        EXPECT_EQ(missing.GetStatus(), -200);
    }
    port_.reset();
    map_.Map("COM6=" + std::string(name_) + "\r\n");
    qvtbx::TermiosPort present(5, 9600, 'N', 8, 1, 1, 1, 1, 0, 0, 4096, 2048);
    EXPECT_EQ(present.GetStatus(), 0);
}

// A receive queue more than three quarters full under XON/XOFF is emptied, and flow control
// switched off on the line, when the link asks how much output is waiting; the settings still
// say XON/XOFF. Up to three quarters nothing happens.
TEST_F(SerialReaderTest, TransmitCountEmptiesANearlyFullReceiveQueueUnderXonXoff) {
    const struct {
        size_t waiting;
        bool emptied;
    } cases[] = {{3072, false}, {3073, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting);
        Feed(std::string(c.waiting, 'a'));
        WaitDelivered(c.waiting);
        EXPECT_EQ(port_->TransmitCount(), 0);
        termios line{};
        ASSERT_EQ(::tcgetattr(slave_, &line), 0);
        EXPECT_EQ((line.c_iflag & IXON) == 0, c.emptied);
        EXPECT_EQ(port_->ReadByte(0), c.emptied ? -98 : 'a');
        EXPECT_EQ(port_->XonXoff(-1), 1);
        port_->FlushReceive();
    }
}

// A counted read stores a NUL after what it read, also when it runs out of time, and counts it.
TEST_F(SerialReaderTest, ReadTerminatesWhatItReadAndKeepsItOnTimeOut) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    Feed("abcdef");
    WaitDelivered(6);
    EXPECT_EQ(port_->Read(buffer, 4, 1000), 0);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(port_->ByteCount(), 4);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(port_->Read(buffer, 5, 300), -98);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(port_->ByteCount(), 2);
}

// What the settings put on the line: the parity letter in upper case, XON/XOFF stored as 1, one
// and a half stop bits (marked as two) with five data bits, and flow control by first match:
// RTS/CTS, then DTR/DSR (no hardware flow on this line), then XON/XOFF.
TEST_F(SerialReaderTest, SettingsReachTheLineAsTheyAreMeant) {
    // A pseudo-terminal refuses parity: the setting keeps the letter, the line its old parity,
    // and the settings that follow still reach the line.
    EXPECT_EQ(port_->Set(-1, 'e', -1, -1), -200);
    EXPECT_EQ(port_->Current().parity, 'E');
    EXPECT_EQ(port_->Set(-1, 'N', -1, -1), 0);
    EXPECT_EQ(port_->XonXoff(5), 1);
    EXPECT_EQ(port_->Current().xon_xoff, 1);
    EXPECT_EQ(port_->Set(-1, 'N', 5, 1), 0);
    termios line{};
    ASSERT_EQ(::tcgetattr(slave_, &line), 0);
    EXPECT_EQ(line.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    port_.reset();

    const struct {
        int32_t rts_cts, dtr_dsr;
        bool hardware, xon;
    } cases[] = {{1, 0, true, false}, {0, 1, false, false}, {0, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rts_cts << c.dtr_dsr);
        qvtbx::TermiosPort port(3, 9600, 'N', 8, 1, 1, 1, 1, c.rts_cts, c.dtr_dsr, 4096, 2048);
        ASSERT_EQ(port.GetStatus(), 0);
        ASSERT_EQ(::tcgetattr(slave_, &line), 0);
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, c.hardware);
        EXPECT_EQ((line.c_iflag & IXON) != 0, c.xon);
    }
}

} // namespace
