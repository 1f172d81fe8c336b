/*
 * Checks what the program keeps in its settings file: four recent files, the connection keys, the
 * reservation options and the start-up flag. The fixture's helpers write and read single keys
 * through the profile functions. A test sets the keys, calls the program's function, then compares
 * the keys left behind, the fields of `data`, the messages shown or what the recording window was
 * given. The checks of default values need a settings file in which no earlier step has set those
 * keys.
 */
#include "bench_fixture.h"

#include "benchgui/core/program_settings.h"

#include "tbx/settings/profile.h"

#include <filesystem>
#include <string>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;

// Stands in for the main window and keeps just the latest menu state and caption, so a check sees
// the result of the last call, not a history.
struct RecordingWindow : IMainWindowFace {
    void showRecentFiles(const RecentMenuState& s) override { menu = s; }
    void setCaption(const std::string& c) override { caption = c; }
    RecentMenuState menu;
    std::string caption;
};

class ProgramSettings : public testing::BenchFixture {
protected:
    // Four existing configuration files a to d, listed in that order.
    void listFour() {
        // Entries count from 1 and `files` from 0: entry 1 is files[0], a.sig. The files are
        // empty, since the menu test depends on their presence alone.
        for (int32_t i = 1; i <= 4; ++i) {
            files.push_back(path(std::string(1, char('a' + i - 1)) + ".sig").string());
            write(files.back(), "");
            setRecent(i, files.back());
        }
    }
    void setRecent(int32_t i, const std::string& value) {
        ASSERT_TRUE(profile::writeString(kProgramSettingsFile, "File",
                                         "RecentFile" + std::to_string(i), value));
    }
    std::vector<std::string> recent() {
        std::vector<std::string> r;
        // An unset key reads as "", so the result has four elements and can be compared as a whole
        // list.
        for (int32_t i = 1; i <= 4; ++i) {
            r.push_back(profile::getString(kProgramSettingsFile, "File",
                                           "RecentFile" + std::to_string(i), "", 255));
        }
        return r;
    }
    void setSetup(const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(kProgramSettingsFile, "Setup", key, value));
    }
    std::vector<std::string> files;
    RecordingWindow window;
};

TEST_F(ProgramSettings, AddingMovesAPathToTheTop) {
    listFour();
    const auto& f = files;
    const std::string fresh = path("new.sig").string();
    const struct {
        std::string added;
        std::vector<std::string> expected;
    } cases[] = {
        {f[2], {f[2], f[0], f[1], f[3]}},   // entry 3 moves up; entry 4 unchanged
        {f[2], {f[2], f[0], f[1], f[3]}},   // already entry 1: unchanged
        {fresh, {fresh, f[2], f[0], f[1]}}, // a new path drops entry 4
    };
    // The cases share one stored list, so their order matters. From a, b, c, d the first gives c,
    // a, b, d; the second leaves that; the new path pushes the others down and d falls off.
    for (const auto& c : cases) {
        data.SigFilePath = c.added;
        AddToRecentFiles(data, window);
        EXPECT_EQ(recent(), c.expected);
    }
    // The list is now new, c, a, b, so a is found at 3: the result is the entry's number, counted
    // from 1.
    EXPECT_EQ(FindRecentFile(f[0]), 3);
    EXPECT_EQ(FindRecentFile(path("A.sig").string()), -1); // case counts
}

// An empty entry is not copied down: the entry below it keeps its old value.
TEST_F(ProgramSettings, EmptyEntriesAreNotCopiedDown) {
    // Entries 2 and 4 stay unset. In the shift z goes from 3 to 4, the empty entry 2 leaves z
    // standing in 3, x goes from 1 to 2, and the new path takes 1.
    setRecent(1, "x");
    setRecent(3, "z");
    data.SigFilePath = "new";
    ShiftRecentFiles(data, 4);
    EXPECT_EQ(recent(), (std::vector<std::string>{"new", "x", "z", "z"}));
}

TEST_F(ProgramSettings, MenuShowsExistingFilesOnly) {
    listFour();
    std::filesystem::remove(files[1]);
    RebuildRecentMenu(window);
    // A removed file keeps its caption in the state; its false in `shown` is what hides it.
    EXPECT_EQ(window.menu.captions[1], files[1]);
    EXPECT_EQ(window.menu.shown, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_TRUE(window.menu.separatorVisible);
    // With all four entries empty nothing is left to list, and the separator goes too.
    for (int32_t i = 1; i <= 4; ++i) {
        setRecent(i, "");
    }
    RebuildRecentMenu(window);
    EXPECT_FALSE(window.menu.separatorVisible);
}

TEST_F(ProgramSettings, ConnectionSettingsAndCaption) {
    // None of the keys is set yet, so the values checked here are the defaults.
    LoadConnectionSettings(data, window);
    EXPECT_EQ(window.caption, "Benchwise - Untitled");
    EXPECT_EQ(data.SigFilePath, "Untitled");
    EXPECT_EQ(data.LinkConnectionType, 1);
    EXPECT_EQ(data.LinkCount, 1);
    EXPECT_EQ(data.LinkComPorts[0], 1);
    EXPECT_EQ(data.TestParams.BaudRate, 2);
    EXPECT_EQ(data.LinkTcpPorts[7], 16385);

    // Ten connections are stored, each with its number plus one, so "Connection 8" arrives in
    // LinkComPorts[7] as 9.
    setSetup("TotalCommConnection", "10");
    for (int32_t i = 1; i <= 10; ++i) {
        setSetup("Connection " + std::to_string(i), std::to_string(i + 1));
    }
    // The key has a blank before its number, and the blank leading the value does not stop it from
    // reading as 4000.
    setSetup("TCPPort 2", " 4000");
    setSetup("TCPPort3", "5000"); // without the blank: not read
    setSetup("ConnectionType", "0");
    setSetup("TotalEthernetConnection", "3");
    setSetup("Hostname 1", "lab");
    LoadConnectionSettings(data, window);
    EXPECT_EQ(data.LinkComPorts[7], 9);
    EXPECT_EQ(data.LinkTcpPorts[1], 4000);
    EXPECT_EQ(data.LinkTcpPorts[2], 16385);
    EXPECT_EQ(data.LinkHostnames[0], "lab");
    // With ConnectionType 0 the count comes from TotalEthernetConnection, 3, and not from the 10
    // of TotalCommConnection.
    EXPECT_EQ(data.LinkCount, 3);
}

// The reads of the settings file from disk.
int g_settingsReads = 0;
// Compares the file name without its folder, so reads of other files add nothing.
void CountSettingsRead(const std::filesystem::path& file) {
    g_settingsReads += file.filename() == kProgramSettingsFile ? 1 : 0;
}

TEST_F(ProgramSettings, ALoadReadsTheSettingsFileOnceAndALargeOneNotAtAll) {
    setSetup("ConnectionType", "0");
    setSetup("TotalEthernetConnection", "3");
    setSetup("CardReservationTimeout", "30");
    // Zeroed after the keys are written, so that only the two loads below are counted.
    g_settingsReads = 0;
    profile::setReadObserver(CountSettingsRead);
    LoadConnectionSettings(data, window);
    ReadReservationSettings(data);
    profile::setReadObserver(nullptr);
    EXPECT_EQ(g_settingsReads, 2); // once for each, not once for each key
    EXPECT_EQ(data.LinkCount, 3);
    EXPECT_EQ(data.ReservationTimeout, 30);

    // Past the profile functions' size limit the file is not read: every key has its default.
    write(profile::resolve(kProgramSettingsFile),
          "[Setup]\r\nConnectionType=0\r\nTotalEthernetConnection=5\r\nCardReservationTimeout="
          "40\r\n" +
              std::string(profile::kMaxFileBytes, ';'));
    // The file names 5 connections and a timeout of 40, and `data` still holds 3 and 30; the
    // results 1 and 10 show that the defaults replace both.
    LoadConnectionSettings(data, window);
    ReadReservationSettings(data);
    EXPECT_EQ(data.LinkCount, 1);
    EXPECT_EQ(data.ReservationTimeout, 10);
}

TEST_F(ProgramSettings, AMissingRecentFileIsNoticedAndGivesUntitled) {
    const std::string gone = path("gone.sig").string();
    setRecent(1, gone);
    EXPECT_EQ(GetLastRecentFile(data), "Untitled");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, gone + " file no longer exists! ");
    EXPECT_EQ(shown[0].type, kMbInformation);

    data.LoadingNewConfig = kTrue;
    data.SigFilePath = "Untitled";
    LoadConnectionSettings(data, window);
    EXPECT_EQ(shown.size(), 1u); // File New keeps its path without asking
}

TEST_F(ProgramSettings, StartUpAndReservationKeys) {
    EXPECT_EQ(ReadConnectStartup(), 1);
    ReadReservationSettings(data);
    EXPECT_EQ(data.ReservationOption, 1);
    EXPECT_EQ(data.ReservationTimeout, 10);
    // The key is written with this capital A and the value with a leading blank, and the option
    // still reads as 2.
    setSetup("CArdReservationOption", " 2");
    setSetup("ConnectStartup", " 0");
    ReadReservationSettings(data);
    EXPECT_EQ(data.ReservationOption, 2);
    EXPECT_EQ(ReadConnectStartup(), 0);
}

} // namespace
} // namespace benchgui
