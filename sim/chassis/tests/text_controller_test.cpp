#include "structure_records.h"
#include "text_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

const std::string kBanner =
    "\r\nInvalid Command -- Only the following are supported:\r\n sr - change to remote "
    "operation\r\n st - self test\r\n\r\n";

class TextControllerTest : public ::testing::Test {
protected:
    std::string Send(TextSession& session, const std::string& bytes) {
        return session.Receive(bytes.data(), bytes.size(),
                               [this](const std::string& line) { lines.push_back(line); });
    }
    ChassisConfig config = DefaultChassis();
    std::vector<std::string> lines;
};

TEST_F(TextControllerTest, AnswersEchoedCommandsUntilEchoIsOff) {
    TextSession session(config, nullptr, false);
    EXPECT_EQ(Send(session, "ver\r\n"),
              "ver\r\n\r\nQV-10 Chassis Controller\r\nHV = TBX-40CC\r\nFV = A0050640\r\n"
              "EV = 01000000\r\nS/N = 00012345\r\n>>");
    EXPECT_EQ(Send(session, "echo off\r\n"), "echo off\r\n\r\n>>");
    EXPECT_EQ(Send(session, "mode ff\r\n"), "\r\n00000003\r\n>>");
    EXPECT_EQ(lines, (std::vector<std::string>{"ver", "echo off", "mode ff"}));
}

TEST_F(TextControllerTest, ADoubledLineEndOfACommandIsAnsweredOnce) {
    ChassisState state;
    TextSession session(config, nullptr, false, &state);
    Send(session, "echo off\r\n");
    EXPECT_EQ(Send(session, "SYNC START\r\n\r\n"), "\r\n>>");
    EXPECT_EQ(Send(session, "\r\n"), "\r\n>>") << "an empty line of its own is answered";
    EXPECT_EQ(Send(session, "hled 0 1,2 0 g\r\n"), "\r\n>>");
    EXPECT_EQ(state.Led(0, 2, 0), 'G');
    EXPECT_EQ(state.Led(0, 3, 0), 'C');
}

TEST_F(TextControllerTest, AnswersDiscoveryFromTheChassisFile) {
    TextSession session(config, nullptr, false);
    Send(session, "echo off\r\n");
    const std::string led = Send(session, "AH LED 0 0 0\r\n");
    EXPECT_EQ(led.substr(0, 33), "led 0 00000000 00000000 00002000 ");
    EXPECT_EQ(led.substr(led.size() - 4), "\r\n>>");
    const std::string who = Send(session, "AH WHO 0 0 0\r\n");
    EXPECT_EQ(who.substr(0, 68), "AH FOUND 0 0 0 F 00000100 Eta660\r\nAH FOUND 0 1 0 F 00000100 "
                                 "Eta660\r\n");
    EXPECT_NE(who.find("AH FOUND 0 2 0 G 00000000 Omega-450\r\n"), std::string::npos);
    EXPECT_NE(who.find("AH FOUND 0 13 0 N\r\n"), std::string::npos);
    EXPECT_EQ(Send(session, "AH WHO 3 0 0\r\n"), "AH FOUND 3 0 0 N\r\nAH FOUND 3 1 0 N\r\n"
                                                 "AH FOUND 3 2 0 N\r\nAH FOUND 3 3 0 N\r\n"
                                                 "AH FOUND 3 4 0 N\r\nAH FOUND 3 5 0 N\r\n"
                                                 "AH FOUND 3 6 0 N\r\nAH FOUND 3 7 0 N\r\n"
                                                 "AH FOUND 3 8 0 N\r\nAH FOUND 3 9 0 N\r\n"
                                                 "AH FOUND 3 A 0 N\r\nAH FOUND 3 B 0 N\r\n"
                                                 "AH FOUND 3 C 0 N\r\nAH FOUND 3 D 0 N\r\n"
                                                 "AH FOUND 3 E 0 N\r\nAH FOUND 3 F 0 N\r\n"
                                                 "AH FOUND 3 10 0 N\r\nAH FOUND 3 11 0 N\r\n"
                                                 "AH FOUND 3 12 0 N\r\nAH FOUND 3 13 0 N\r\n>>");
    EXPECT_EQ(Send(session, "OPMODE\r\n"), "OPMODE 0\r\n>>");
    EXPECT_EQ(Send(session, "YOU\r\n"), "UUUU" + std::string(76, 'E') + "\r\n>>");
    EXPECT_EQ(Send(session, "CARD 0 2 0 0\r\n"), "CARD 0 2 0 0 G 00000000 Omega-450 1\r\n");
    EXPECT_EQ(Send(session, "CARD 0 9 0 0\r\n"), "CARD 0 9 0 0 N 00000000 x~x~ 0\r\n");
    EXPECT_EQ(Send(session, "GPS MODE\r\n"), "\r\nNONE\r\n>>");
}

TEST_F(TextControllerTest, LocalOperationAnswersTheBannerWithoutPrompt) {
    TextSession session(config, nullptr, true);
    EXPECT_EQ(Send(session, "ver\r\n"), kBanner);
    EXPECT_EQ(Send(session, "st\r\n"), "\r\nSELF TEST PASSED\r\n>>");
    EXPECT_EQ(Send(session, "sr\r\n"), "\r\n>>");
    EXPECT_TRUE(session.IsRemote());
    EXPECT_EQ(Send(session, "sm\r\n"), "sm\r\n\r\n>>");
    EXPECT_EQ(Send(session, "AH LED 0 0 0\r\n"), kBanner);
}

TEST_F(TextControllerTest, MalformedLinesGetTheUnknownCommandAnswer) {
    TextSession session(config, nullptr, false);
    Send(session, "echo off\r\n");
    const std::string unknown = "\r\nUNKNOWN COMMAND\r\n>>";
    const std::vector<std::string> bad = {"FROB\r\n",
                                          "AH LED 9 0 0\r\n",
                                          "AH LED 0 0\r\n",
                                          "AH WHO X Y Z\r\n",
                                          "\xff\xfe\r\n",
                                          std::string(600, 'A') + "\r\n",
                                          std::string("ver\0x", 5) + "\r\n"};
    for (const std::string& line : bad) {
        EXPECT_EQ(Send(session, line), unknown) << line.substr(0, 20);
    }
    // A command split over several receives is answered once it is complete.
    EXPECT_EQ(Send(session, "OPM"), "");
    EXPECT_EQ(Send(session, "ODE\r\n"), "OPMODE 0\r\n>>");
}

TEST_F(TextControllerTest, OverridesReplaceOrSilenceAnswers) {
    ReplyOverrides overrides{{"VER", std::string("\r\nno such\r\n>>")}, {"LED", std::nullopt}};
    TextSession session(config, &overrides, false);
    Send(session, "echo off\r\n");
    EXPECT_EQ(Send(session, "ver\r\n"), "\r\nno such\r\n>>");
    EXPECT_EQ(Send(session, "AH led 0 0 0\r\n"), "");
    EXPECT_EQ(Send(session, "mode ff\r\n"), "\r\n00000003\r\n>>");
}

// Two sessions on one chassis state are two users: each sees its own reservations as Y and
// the other's as O; only the owner releases.
TEST_F(TextControllerTest, SlotReservationsBelongToTheSessionThatMadeThem) {
    ChassisState state;
    TextSession first(config, nullptr, false, &state, 1);
    TextSession second(config, nullptr, false, &state, 2);
    Send(first, "echo off\r\n");
    Send(second, "echo off\r\n");
    EXPECT_EQ(Send(first, "YOU\r\n").substr(0, 6), "UUUUEE");
    EXPECT_EQ(Send(first, "CARD 0 1 0 2\r\n"), "CARD 0 1 0 1\r\n>>");
    EXPECT_EQ(Send(second, "CARD 0 1 0 2\r\n"), "CARD 0 1 0 0\r\n>>");
    EXPECT_EQ(Send(first, "YOU\r\n").substr(0, 4), "UYUU");
    EXPECT_EQ(Send(second, "YOU\r\n").substr(0, 4), "UOUU");
    EXPECT_EQ(Send(second, "CARD 0 1 0 1\r\n"), "CARD 0 1 0 0\r\n>>");
    EXPECT_EQ(Send(first, "CARD 0 1 0 1\r\n"), "CARD 0 1 0 1\r\n>>");
    EXPECT_EQ(Send(first, "CARD 0 9 0 2\r\n"), "CARD 0 9 0 0\r\n>>"); // no card there
    EXPECT_EQ(Send(first, "AH LES 0 2 0\r\n"), "LES 0 2 2000\r\n>>");
}

// A slot whose reservation the chassis refuses stays free; its other slots reserve as usual.
TEST_F(TextControllerTest, ARefusedSlotIsNeverReserved) {
    config.refused_reservations.emplace_back(0, 1);
    ChassisState state;
    TextSession session(config, nullptr, false, &state, 1);
    Send(session, "echo off\r\n");
    EXPECT_EQ(Send(session, "CARD 0 1 0 2\r\n"), "CARD 0 1 0 0\r\n>>");
    EXPECT_EQ(Send(session, "CARD 0 0 0 2\r\n"), "CARD 0 0 0 1\r\n>>");
    EXPECT_EQ(Send(session, "YOU\r\n").substr(0, 2), "YU");
}

TEST_F(TextControllerTest, DownloadsAreKeptPerPortAndCodeAndUploadedBack) {
    ChassisState state;
    TextSession session(config, nullptr, false, &state, 1);
    Send(session, "echo off\r\n");
    const std::vector<uint8_t> bytes = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    const std::string record = FormatStructureRecord(0x41, bytes);
    // A group address stores the record for every listed slot.
    EXPECT_EQ(Send(session, "AM EDL 0 0,1 0\r\n"), "");
    EXPECT_EQ(Send(session, record + "\r\n\r\n"), "\r\n>>");
    EXPECT_EQ(state.Load(0, 1, 0, 0x41), bytes);
    EXPECT_EQ(Send(session, "AH EUL 0 1 0\r\n41\r\n\r\n"), "EUL 00 01 00 " + record + "\r\n\r\n>>");
    // Nothing kept for the code: an upload of 0 bytes.
    EXPECT_EQ(Send(session, "AH EUL 0 1 0\r\n42\r\n\r\n"),
              "EUL 00 01 00 " + FormatStructureRecord(0x42, {}) + "\r\n\r\n>>");
    // A record whose checksum is wrong is refused and nothing is stored.
    std::string bad = FormatStructureRecord(0x43, bytes);
    bad.back() = bad.back() == '0' ? '1' : '0';
    EXPECT_EQ(Send(session, "AH EDL 0 0 0\r\n" + bad + "\r\n\r\n"), "\r\nCHECKSUM ERROR\r\n>>");
    EXPECT_FALSE(state.Load(0, 0, 0, 0x43).has_value());
    // A slot without a card.
    EXPECT_EQ(Send(session, "AH EDL 0 9 0\r\n" + record + "\r\n\r\n"), "\r\nUNKNOWN COMMAND\r\n>>");
}

TEST(StructureRecords, ParseWhatIsFormattedAndRefuseDamage) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    const std::string text = FormatStructureRecord(0xA1, bytes);
    EXPECT_EQ(text.substr(0, 7), "A110007");
    const auto parsed = ParseStructureRecord(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->code, 0xA1);
    EXPECT_EQ(parsed->data, bytes);
    EXPECT_EQ(ParseStructureRecord("1E")->code, 0x1E);
    EXPECT_FALSE(ParseStructureRecord("A11000800").has_value()); // length says 8, no data
    EXPECT_FALSE(ParseStructureRecord("zz").has_value());
}

} // namespace
