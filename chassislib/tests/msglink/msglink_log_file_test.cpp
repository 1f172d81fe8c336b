// Leveled log files: level masks, time stamps and one-line hexadecimal dumps.
#include "msglink/log_file.h"

#include <gtest/gtest.h>

#include "catalogue_temp_dir.h"
#include "msglink_test_support.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

const std::string kStamp = "[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ";

class LogFileTest : public ::testing::Test {
protected:
    std::string Open(LogFile& log, const std::string& name, uint32_t mask) {
        const std::string path = (temp_.Path() / name).string();
        log.Open(path.c_str(), "w");
        log.SetMask(mask);
        return path;
    }

    CatalogueTempDir temp_;
};

TEST_F(LogFileTest, WritesOnlyLevelsInTheMask) {
    LogFile log;
    const std::string path = Open(log, "levels.log", 3);
    LogPrint(log, kLogCommentLevel, "c: %s\n", "hidden");
    LogPrint(log, kLogError, "e: socket %d failed\n", 7);
    LogPrint(log, kLogStatistics, "s: hidden\n");
    LogPrint(log, kLogDebug, "d: shown\n");
    log.Close();
    EXPECT_TRUE(
        std::regex_match(msglink_test::ReadFile(path),
                         std::regex(kStamp + "e: socket 7 failed\n" + kStamp + "d: shown\n")));
}

TEST_F(LogFileTest, DumpIsOneLineWhateverItsLength) {
    LogFile log;
    const std::string path = Open(log, "dump.log", 31);
    std::vector<uint8_t> small(34);
    for (size_t i = 0; i < small.size(); ++i) {
        small[i] = static_cast<uint8_t>(0xF0 + i);
    }
    const std::vector<uint8_t> large(1200, 0xAB);
    LogPrint(log, kLogMessage, "o: ");
    LogHexDump(log, kLogMessage, small.data(), static_cast<int32_t>(small.size()));
    LogPrint(log, kLogMessage, "i: ");
    LogHexDump(log, kLogMessage, large.data(), static_cast<int32_t>(large.size()));
    LogPrint(log, kLogDebug, "d: after\n");
    log.Close();

    const std::string text = msglink_test::ReadFile(path);
    const std::string small_hex = msglink_test::HexOf(small);
    EXPECT_TRUE(std::regex_match(text, std::regex(kStamp + "o: " + small_hex + "\n" + kStamp +
                                                  "i: (AB){1200}\n" + kStamp + "d: after\n")))
        << text;
    EXPECT_EQ(small_hex.size(), 68u);
}

TEST_F(LogFileTest, DumpOfALevelOutsideTheMaskWritesNothing) {
    LogFile log;
    const std::string path = Open(log, "quiet.log", kLogError);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    LogHexDump(log, kLogMessage, bytes, 4);
    LogPrint(log, kLogError, "e: x\n");
    log.Close();
    EXPECT_TRUE(std::regex_match(msglink_test::ReadFile(path), std::regex(kStamp + "e: x\n")));
}

TEST_F(LogFileTest, OpeningAndClosing) {
    LogFile log;
    const std::string first = Open(log, "first.log", 31);
    log.Open("", "w");
    log.Open(nullptr, "w");
    LogPrint(log, kLogDebug, "d: still first\n");
    EXPECT_TRUE(log.IsOpen());

    // A file that cannot be opened leaves none: later lines go nowhere.
    log.Open((temp_.Path() / "missing" / "x.log").c_str(), "w");
    EXPECT_FALSE(log.IsOpen());
    LogPrint(log, kLogDebug, "d: lost\n");
    log.Flush();
    log.Close();
    EXPECT_NE(msglink_test::ReadFile(first).find("d: still first\n"), std::string::npos);

    // Appending keeps what was there.
    log.Open(first.c_str(), "a");
    LogPrint(log, kLogDebug, "d: appended\n");
    log.Close();
    const std::string text = msglink_test::ReadFile(first);
    EXPECT_NE(text.find("d: still first\n"), std::string::npos);
    EXPECT_NE(text.find("d: appended\n"), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
}

} // namespace
