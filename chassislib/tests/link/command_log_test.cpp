// The command log of a link: the exact bytes of a log-in against a golden file, the flags that
// choose what is written, and the file handling.
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "test_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace link_test;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

class CommandLogTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        directory = ::testing::TempDir() + "command_log_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        ASSERT_EQ(std::system(("mkdir -p '" + directory + "'").c_str()), 0);
        log = directory + "QVCMDS.LOG";
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        unsetenv("TBX_SYSTEM_DIR");
        std::system(("rm -rf '" + directory + "'").c_str());
    }
    std::string directory;
    std::string log;
};

// The settings file switches the log on when the link is created, so the log-in itself is
// logged: the version line, the version probe, remote operation, discovery of four hubs and
// the synchronisation query, then the caller's comment and the log-out. The file is written as
// a text-mode file: every line feed is preceded by CR, so a command's CR LF reads CR CR LF.
TEST_F(CommandLogTest, LogInMatchesTheGoldenFileByteForByte) {
    WriteFile(directory + "BKPrgLib.INI", "[IO Logging]\r\nType=3\r\nFilename=" + log + "\r\n");
    setenv("TBX_SYSTEM_DIR", directory.c_str(), 1);
    ASSERT_EQ(Link(), 1);
    EXPECT_EQ(QVCommandComment("logged in\n"), 13);
    EXPECT_EQ(QVUnLink(), 0);
    const std::string golden = ReadFile(std::string(TBX_TEST_DATA_DIR) + "/login.log");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadFile(log), golden);
}

TEST_F(CommandLogTest, FlagsChooseTextsAndPrefixes) {
    ASSERT_EQ(Link(), 1);
    const std::string led_reply = ReadFile(std::string(TBX_TEST_DATA_DIR) + "/led_reply.txt");
    const struct {
        int32_t flags;
        std::string expected;
    } cases[] = {
        {0x3, "o: AH LED 0 0 0\r\r\ni: " + led_reply + "c: note\r\n"},
        {0x21, led_reply + "note\r\n"},           // sent texts left out
        {0x2, "o: i: c: "},                       // prefixes only
        {0x41, "AH LED 0 0 0\r\r\n" + led_reply}, // comments left out
        {0x203, "(127.0.0.1) o: AH LED 0 0 0\r\r\n(127.0.0.1) i: " + led_reply +
                    "(127.0.0.1) c: note\r\n"},
    };
    int32_t previous = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(QVCommandLog(c.flags, log.c_str()), previous);
        previous = c.flags;
        EXPECT_EQ(QVGetLinkStatus(), 32000);
        QVCommandComment("note\n");
        EXPECT_EQ(ReadFile(log), c.expected) << std::hex << c.flags;
    }
    // Switching off returns the flags in force and writes nothing more.
    EXPECT_EQ(QVCommandLog(0, log.c_str()), 0x203);
    EXPECT_EQ(QVCommandComment("ignored\n"), 0);
    EXPECT_EQ(ReadFile(log), cases[4].expected);
}

TEST_F(CommandLogTest, AppendsWhenAskedOrWhenAnotherLinkSharesTheFile) {
    ASSERT_EQ(Link(), 1);
    WriteFile(log, "earlier\r\n");
    EXPECT_EQ(QVCommandLog(0x9, log.c_str()), 0);
    EXPECT_EQ(QVCommandComment("one\n"), 4);
    EXPECT_EQ(ReadFile(log), "earlier\r\none\r\n");
    // A second link logging to the same file appends instead of emptying it.
    ASSERT_EQ(Link(), 2);
    EXPECT_EQ(QVCommandLog(0x101, log.c_str()), 0);
    EXPECT_EQ(QVCommandComment("two\n"), 4);
    EXPECT_EQ(ReadFile(log), "earlier\r\none\r\ntwo\r\n");
    // With both open, the first link's lines carry its name.
    ASSERT_EQ(QVSetCurrentLinkByIndex(0), 0);
    EXPECT_EQ(QVCommandComment("three\n"), 18);
    EXPECT_EQ(ReadFile(log), "earlier\r\none\r\ntwo\r\n(127.0.0.1) three\r\n");
}

TEST_F(CommandLogTest, UnopenableFileIsMinus36AndCommandsStillWork) {
    ASSERT_EQ(Link(), 1);
    const std::string missing = directory + "no/such/dir/QVCMDS.LOG";
    EXPECT_EQ(QVCommandLog(1, missing.c_str()), -36);
    EXPECT_EQ(QVCommandComment("lost\n"), -36);
    EXPECT_EQ(QVGetLinkStatus(), 32000);
    EXPECT_EQ(QVGetController(), 3);
}

TEST_F(CommandLogTest, EmptyNameLogsToTheDefaultFile) {
    ASSERT_EQ(Link(), 1);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    WriteFile("QVCMDS.LOG", "old");
    EXPECT_EQ(QVCommandLog(1, ""), 0);
    EXPECT_EQ(ReadFile("QVCMDS.LOG"), "");
    EXPECT_EQ(QVCommandComment("x"), 1);
    EXPECT_EQ(ReadFile("QVCMDS.LOG"), "x");
    EXPECT_EQ(QVCommandLog(0, ""), 1); // the name is relative: stop before leaving
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
