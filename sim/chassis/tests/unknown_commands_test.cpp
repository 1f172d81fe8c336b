// What the emulated controller did not understand: counted per chassis, text commands by their
// command text and messages by code and destination, and reported when the emulator ends.
#include "chassis_emulator.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace chassis_sim {
void PrintTo(const UnknownCommand& unknown, std::ostream* out) {
    *out << DescribeUnknownCommands({unknown});
}
} // namespace chassis_sim

using namespace chassis_sim;
using sim_test::Connect;

namespace {

// Sends the lines one by one, each read up to its prompt.
void SendLines(int fd, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const std::string request = line + "\r\n";
        ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        std::string reply;
        char buffer[4096];
        while (reply.size() < 2 || reply.compare(reply.size() - 2, 2, ">>") != 0) {
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            ASSERT_GT(got, 0) << line;
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
}

// Collects what the check is given while a test runs.
class UnknownCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        failing_check = ChassisEmulator::SetUnknownCommandCheck(
            [this](const std::vector<UnknownCommand>& unknown) { reported.push_back(unknown); });
        ASSERT_TRUE(failing_check) << "the test program checks every emulator it ends";
    }
    void TearDown() override { ChassisEmulator::SetUnknownCommandCheck(failing_check); }
    ChassisEmulator::UnknownCommandCheck failing_check;
    std::vector<std::vector<UnknownCommand>> reported;
};

TEST_F(UnknownCommandsTest, CountsTheTextCommandsEachChassisDidNotUnderstand) {
    ChassisEmulator first, second;
    std::string error;
    ASSERT_TRUE(first.Start(0, error)) << error;
    ASSERT_TRUE(second.Start(0, error)) << error;
    const int a = Connect(first.Port()), b = Connect(first.Port()), c = Connect(second.Port());
    SendLines(a, {"ver", "AH FROB 0 1 0", "echo off", "AH crc 0 0 0 Q", "LES 0 0 0"});
    // The same command on another connection of the chassis adds to its count; a port command
    // for a port the chassis lacks is one it cannot take.
    SendLines(b, {"AH  frob  0 1 0", "AL COUNT 0 13 0", std::string(600, 'x')});
    SendLines(c, {"ver"});
    EXPECT_EQ(first.UnknownCommands(), (std::vector<UnknownCommand>{
                                           {"FROB 0 1 0", 0, 2},
                                           {"CRC 0 0 0 Q", 0, 1},
                                           {"COUNT 0 13 0", 0, 1},
                                           {"(a line of more than 512 characters)", 0, 1},
                                       }));
    EXPECT_TRUE(second.UnknownCommands().empty());
    close(a);
    close(b);
    close(c);
}

TEST_F(UnknownCommandsTest, ReportsThemWhenTheEmulatorEndsUnlessTheTestExpectsThem) {
    for (const bool expected : {false, true}) {
        reported.clear();
        {
            ChassisEmulator emulator;
            std::string error;
            ASSERT_TRUE(emulator.Start(0, error)) << error;
            if (expected) {
                emulator.ExpectUnknownCommands();
            }
            const int fd = Connect(emulator.Port());
            SendLines(fd, {"NONSENSE"});
            close(fd);
        }
        using Reports = std::vector<std::vector<UnknownCommand>>;
        const Reports reports = expected ? Reports{} : Reports{{{"NONSENSE", 0, 1}}};
        EXPECT_EQ(reported, reports) << "expected: " << expected;
    }
    // A chassis that understood everything reports nothing.
    reported.clear();
    {
        ChassisEmulator emulator;
        std::string error;
        ASSERT_TRUE(emulator.Start(0, error)) << error;
        const int fd = Connect(emulator.Port());
        SendLines(fd, {"ver", "YOU"});
        close(fd);
    }
    EXPECT_TRUE(reported.empty());
}

// A binary request from the host: to the controller (kind 2) or to a card's ports (kind 1).
Bytes Message(uint8_t kind, uint16_t slot, uint16_t mask, uint16_t code) {
    return sim_test::HostRequest(kind, slot, mask, code);
}

TEST(UnknownMessages, CountsTheCodesWithoutAnAnswerByDestination) {
    std::string error;
    const std::optional<ChassisConfig> config =
        ParseChassisConfig("controller TBX-50CC\nfirmware A0050640\n"
                           "tbx50-card 3 200F 2 00000000 00000100 00BC614E Delta-400A\n",
                           error);
    ASSERT_TRUE(config.has_value()) << error;
    Tbx50State state(*config);
    UnknownCommandLog log;
    state.SetUnknownCommandLog(&log);
    Tbx50Session session(state);
    // A controller record, a fill pattern the card keeps, and codes that nobody takes.
    for (const Bytes& request :
         {Message(2, 0, 0, 0x8005), Message(2, 0, 0, 0x8FFE), Message(1, 3, 1, 0x0280),
          Message(1, 3, 1, 0x7ABC), Message(2, 0, 0, 0x8FFE)}) {
        session.Receive(request.data(), request.size());
    }
    EXPECT_EQ(log.List(), (std::vector<UnknownCommand>{{"the controller", 0x8FFE, 2},
                                                       {"the card in slot 3", 0x7ABC, 1}}));
    EXPECT_EQ(DescribeUnknownCommands(log.List()),
              "     2 x message 0x8FFE to the controller\n"
              "     1 x message 0x7ABC to the card in slot 3\n");
}

TEST(UnknownCommandLog, ListsOnlyTheFirstDistinctOnesButCountsThemAll) {
    UnknownCommandLog log;
    for (size_t i = 0; i < UnknownCommandLog::kMaxDistinct + 10; ++i) {
        log.NoteText("X" + std::to_string(i));
    }
    log.NoteText("X0");
    EXPECT_EQ(log.List().size(), UnknownCommandLog::kMaxDistinct);
    EXPECT_EQ(log.List().front(), (UnknownCommand{"X0", 0, 2}));
    EXPECT_EQ(log.Total(), static_cast<int64_t>(UnknownCommandLog::kMaxDistinct + 11));
}

} // namespace
