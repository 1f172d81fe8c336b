#include "catalogue/library_settings.h"
#include "catalogue/profile_file.h"

#include <gtest/gtest.h>

#include "catalogue_temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary directory that is also the system directory while the test runs.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TBX_SYSTEM_DIR");
        hadSystemDir_ = previous != nullptr;
        previousSystemDir_ = hadSystemDir_ ? previous : "";
        setenv("TBX_SYSTEM_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (hadSystemDir_) {
            setenv("TBX_SYSTEM_DIR", previousSystemDir_.c_str(), 1);
        } else {
            unsetenv("TBX_SYSTEM_DIR");
        }
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        return temp_.Write(name, bytes);
    }

    CatalogueTempDir temp_;
    const fs::path& dir_ = temp_.Path();
    bool hadSystemDir_ = false;
    std::string previousSystemDir_;
};

const char* const kSample = "; settings of the test\r\n"
                            "[io logging]\r\n"
                            "Type = 0x20 ; hexadecimal\r\n"
                            "Octal=010\r\n"
                            "Negative = -7\r\n"
                            "Word = abc\r\n"
                            "Empty =\r\n"
                            "Quoted = \"C:\\logs\\qv.log\"\r\n"
                            "Single = 'it's here'\r\n"
                            "Cut = \"a;b\"\r\n"
                            "Runs = \"\"x\"\"\r\n"
                            "Path = /tmp/a=b\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "OnlyHere = 5\r\n"
                            "Note = [x] 6\r\n"
                            "AfterBracket = 7\r\n"
                            "[ Spaced ]\r\n"
                            "Key = 8\r\n";

TEST_F(SettingsFileTest, ReadsIntegersAsTheirFormatsSay) {
    int32_t opened = 0;
    qvtbx::ProfileFile file(Write("s.ini", kSample).c_str(), &opened);
    ASSERT_EQ(opened, 1);
    struct Case {
        const char* key;
        int32_t asInt;
        int32_t asLong;
    };
    const Case cases[] = {
        {"Type", 32, 0},  {"Octal", 8, 10},  {"Negative", -7, -7},
        {"Word", -1, -1}, {"Empty", -1, -1}, {"type", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.GetInt("IO Logging", c.key, -1), c.asInt);
        EXPECT_EQ(file.GetLong("IO LOGGING", c.key, -1), c.asLong);
    }
}

TEST_F(SettingsFileTest, ReadsTextsWithoutQuotesAndComments) {
    int32_t opened = 0;
    qvtbx::ProfileFile file(Write("s.ini", kSample).c_str(), &opened);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"IO Logging", "Quoted", "C:\\logs\\qv.log"},
        {"IO Logging", "Single", "it's here"},
        {"IO Logging", "Cut", "a"}, // the ";" inside quotes still starts a comment
        {"IO Logging", "Runs", "x"},
        {"IO Logging", "Path", "/tmp/a=b"},
        {"IO Logging", "Empty", ""},
        {" io logging ", "Word", "abc"},
        {"IO Logging", "OnlyHere", "dflt"}, // stands only in another section
        {"Other", "OnlyHere", "5"},
        {"Other", "AfterBracket", "dflt"}, // a line holding "[" ends the section
        {"Spaced", "Key", "dflt"},         // blanks inside the brackets count
        {"Missing", "Type", "dflt"},
        {nullptr, "Type", "dflt"},
        {"IO Logging", nullptr, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == nullptr ? "(null)" : c.key);
        char out[64];
        const int32_t length = file.GetString(c.section, c.key, "dflt", out, sizeof out);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.expected).size()));
    }
}

TEST_F(SettingsFileTest, CutsTextsToTheCallersSize) {
    int32_t opened = 0;
    qvtbx::ProfileFile file(Write("s.ini", kSample).c_str(), &opened);
    char out[16] = "untouched";
    EXPECT_EQ(file.GetString("IO Logging", "Filename", "QVCMDS.LOG", out, 5), 4);
    EXPECT_STREQ(out, "QVCM");
    EXPECT_EQ(file.GetString("IO Logging", "Word", "QVCMDS.LOG", out, 3), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(file.GetString("IO Logging", "Word", "x", out, 1), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(file.GetString("IO Logging", "Word", "x", nullptr, 10), 0);
    EXPECT_EQ(file.GetString("IO Logging", "Missing", nullptr, out, 10), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(SettingsFileTest, SoughtAsGivenThenInTheSystemDirectory) {
    Write("only-in-system.ini", "[A]\nk=system\n");
    int32_t opened = 0;
    qvtbx::ProfileFile fromSystem("only-in-system.ini", &opened);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(fromSystem.Path(), (dir_ / "only-in-system.ini").string());
    EXPECT_EQ(fromSystem.GetString("a", "k", ""), "system");

    // A name that opens as given is kept before the system directory's file.
    const fs::path local = dir_ / "local";
    fs::create_directory(local);
    Write("local/only-in-system.ini", "[A]\nk=local\n");
    qvtbx::ProfileFile fromGiven((local / "only-in-system.ini").c_str(), &opened);
    EXPECT_EQ(fromGiven.GetString("A", "k", ""), "local");

    qvtbx::ProfileFile missing("nowhere.ini", &opened);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(missing.GetInt("A", "k", 42), 42);
    EXPECT_EQ(missing.GetString("A", "k", "d"), "d");
    qvtbx::ProfileFile null(nullptr, &opened);
    EXPECT_EQ(opened, 0);
}

TEST_F(SettingsFileTest, ClosedOrVanishedFileGivesDefaults) {
    int32_t opened = 0;
    const std::string path = Write("s.ini", "[A]\nk=1\n");
    qvtbx::ProfileFile file(path.c_str(), &opened);
    EXPECT_EQ(file.GetInt("A", "k", 9), 1);
    Write("s.ini", "[A]\nk=2\n");
    EXPECT_EQ(file.GetInt("A", "k", 9), 2); // read afresh
    fs::remove(path);
    EXPECT_EQ(file.GetInt("A", "k", 9), 9);
    file.Close();
    EXPECT_EQ(file.GetLong("A", "k", 9), 9);
}

const char* const kLibrarySettings = "[IO Logging]\r\n"
                                     "Type=5\r\n"
                                     "Filename=\"/var/log/qv cmds.log\" ; the command log\r\n"
                                     "[Gigabit]\r\n"
                                     "Delay=250\r\n"
                                     "V3BDelay=45000\r\n"
                                     "[TimeoutParams]\r\n"
                                     "TransmitTimeout=3000\r\n"
                                     "ReceiveTimeout=020\r\n"
                                     "KeepAliveIntervalinSec=60\r\n"
                                     "[Layer3]\r\n"
                                     "L3NoDataCopy=1\r\n"
                                     "[SyncParams]\r\n"
                                     "GPSModeCmd=2\r\n"
                                     "[Queue]\r\n"
                                     "Mode=1\r\n"
                                     "MaxConsecutiveNonBlockingCalls=0x10\r\n"
                                     "[CM IO Logging]\r\n"
                                     "CMType=3\r\n";

TEST_F(SettingsFileTest, LibrarySettingsReadEveryKey) {
    const std::string path = Write(qvtbx::kLibrarySettingsFile, kLibrarySettings);
    const auto tcp = qvtbx::ReadLibrarySettings(qvtbx::SettingsLinkKind::Tcp, path.c_str());
    ASSERT_TRUE(tcp.has_value());
    EXPECT_EQ(tcp->ioLoggingType, 5);
    EXPECT_EQ(tcp->ioLoggingFilename, "/var/log/qv cmds.log");
    EXPECT_EQ(tcp->gigabitDelayMs, 250);
    EXPECT_EQ(tcp->gigabitV3BDelayMs, 45000);
    EXPECT_EQ(tcp->transmitTimeoutMs, 3000);
    EXPECT_EQ(tcp->receiveTimeoutMs, 20); // a long is read as decimal
    EXPECT_EQ(tcp->keepAliveIntervalSec, 60);
    EXPECT_EQ(tcp->l3NoDataCopy, 1);
    EXPECT_EQ(tcp->gpsModeCmd, 2);

    const auto serial = qvtbx::ReadLibrarySettings(qvtbx::SettingsLinkKind::Serial, path.c_str());
    ASSERT_TRUE(serial.has_value());
    EXPECT_FALSE(serial->keepAliveIntervalSec.has_value());

    // Found by its bare name in the system directory.
    const auto queue = qvtbx::ReadMessageLinkSettings();
    ASSERT_TRUE(queue.has_value());
    EXPECT_EQ(queue->queueMode, 1);
    EXPECT_EQ(queue->cmType, 3);
    EXPECT_EQ(queue->maxConsecutiveNonBlockingCalls, 16);
}

TEST_F(SettingsFileTest, LibrarySettingsDefaults) {
    EXPECT_FALSE(qvtbx::ReadLibrarySettings(qvtbx::SettingsLinkKind::Tcp).has_value());
    EXPECT_FALSE(qvtbx::ReadMessageLinkSettings().has_value());

    // An opened file without the keys gives each key's default; the file name is read only
    // when logging is on.
    Write(qvtbx::kLibrarySettingsFile, "[IO Logging]\nFilename=ignored.log\n");
    for (const auto kind : {qvtbx::SettingsLinkKind::Tcp, qvtbx::SettingsLinkKind::Serial}) {
        const auto s = qvtbx::ReadLibrarySettings(kind);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->ioLoggingType, 0);
        EXPECT_EQ(s->ioLoggingFilename, "");
        EXPECT_EQ(s->gigabitDelayMs, 100);
        EXPECT_EQ(s->gigabitV3BDelayMs, 30000);
        EXPECT_EQ(s->transmitTimeoutMs, 2000);
        const bool tcp = kind == qvtbx::SettingsLinkKind::Tcp;
        EXPECT_EQ(s->receiveTimeoutMs, tcp ? 15000 : 12000);
        EXPECT_EQ(s->keepAliveIntervalSec.value_or(-1), tcp ? 900 : -1);
        EXPECT_EQ(s->l3NoDataCopy, 0);
        EXPECT_EQ(s->gpsModeCmd, 0);
    }
    Write(qvtbx::kLibrarySettingsFile, "[IO Logging]\nType=1\n");
    EXPECT_EQ(qvtbx::ReadLibrarySettings(qvtbx::SettingsLinkKind::Tcp)->ioLoggingFilename,
              "QVCMDS.LOG");
    const auto queue = qvtbx::ReadMessageLinkSettings();
    ASSERT_TRUE(queue.has_value());
    EXPECT_EQ(queue->queueMode, 0);
    EXPECT_EQ(queue->cmType, 0);
    EXPECT_EQ(queue->maxConsecutiveNonBlockingCalls, 0);
}

TEST(GigabitPacing, ProcessWideValues) {
    const qvtbx::GigabitPacing initial = qvtbx::CurrentGigabitPacing();
    EXPECT_EQ(initial.delayMs, 100);
    EXPECT_EQ(initial.v3bDelayMs, 30000);
    qvtbx::SetGigabitPacing({5, 6});
    EXPECT_EQ(qvtbx::CurrentGigabitPacing().delayMs, 5);
    EXPECT_EQ(qvtbx::CurrentGigabitPacing().v3bDelayMs, 6);
    qvtbx::SetGigabitPacing(initial);
}

} // namespace
