#include "benchgui/core/program_settings.h"

#include "tbx/settings/profile.h"

#include <algorithm>
#include <filesystem>

namespace benchgui {

namespace profile = tbx::settings::profile;

namespace {

constexpr char kSetup[] = "Setup";
constexpr char kFile[] = "File";
constexpr size_t kTextBuffer = 255;
constexpr int32_t kLinks = 8;
constexpr int32_t kSerialLinks = 1;
constexpr int32_t kDefaultTcpPort = 16385;
constexpr char kNoLongerExists[] = " file no longer exists! ";

std::string recentKey(int32_t i) { return "RecentFile" + std::to_string(i); }
std::string linkKey(const char* stem, int32_t i) {
    return std::string(stem) + " " + std::to_string(i);
}

std::string readRecent(int32_t i) {
    return profile::getString(kProgramSettingsFile, kFile, recentKey(i), "", kTextBuffer);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

int32_t readSetupInt(const char* key, int32_t dflt) {
    return profile::getInt(kProgramSettingsFile, kSetup, key, dflt);
}

} // namespace

RecentMenuState RecentMenuFromSettings() {
    RecentMenuState state;
    for (int32_t i = 1; i <= kRecentFiles; ++i) {
        const std::string value = readRecent(i);
        state.captions[size_t(i - 1)] = value;
        state.shown[size_t(i - 1)] = !value.empty() && fileExists(value);
    }
    state.separatorVisible = std::ranges::any_of(state.shown, [](bool s) { return s; });
    return state;
}

void RebuildRecentMenu(IMainWindowFace& window) {
    window.showRecentFiles(RecentMenuFromSettings());
}

int16_t FindRecentFile(const std::string& path) {
    for (int16_t i = 1; i <= kRecentFiles; ++i) {
        if (readRecent(i) == path) {
            return i;
        }
    }
    return -1;
}

void ShiftRecentFiles(const ModuleData& data, int32_t n) {
    for (int32_t i = std::min(n, kRecentFiles); i >= 2; --i) {
        const std::string above = readRecent(i - 1);
        if (!above.empty()) {
            profile::writeString(kProgramSettingsFile, kFile, recentKey(i), above);
        }
    }
    profile::writeString(kProgramSettingsFile, kFile, recentKey(1), data.SigFilePath);
}

std::string GetLastRecentFile(const ModuleData& data) {
    std::string value =
        profile::getString(kProgramSettingsFile, kFile, recentKey(1), kUntitled, kTextBuffer);
    if (value.empty()) {
        value = kUntitled;
    }
    if (value != kUntitled && !fileExists(value)) {
        data.message(value + kNoLongerExists, kMbInformation);
        return kUntitled;
    }
    return value;
}

void AddToRecentFiles(const ModuleData& data, IMainWindowFace& window) {
    const int16_t k = FindRecentFile(data.SigFilePath);
    ShiftRecentFiles(data, k >= 1 ? k : kRecentFiles);
    RebuildRecentMenu(window);
}

void LoadConnectionSettings(ModuleData& data, IMainWindowFace& window) {
    RebuildRecentMenu(window);
    if (data.LoadingNewConfig == kFalse) {
        data.SigFilePath = GetLastRecentFile(data);
    }
    window.setCaption(std::string(kAppTitle) + " - " + data.SigFilePath);
    data.LinkConnectionType = int16_t(readSetupInt("ConnectionType", 1));
    const int32_t serialLinks = readSetupInt("TotalCommConnection", 1);
    for (int32_t i = 1; i <= std::min(serialLinks, kLinks); ++i) {
        data.LinkComPorts[size_t(i - 1)] =
            int16_t(readSetupInt(linkKey("Connection", i).c_str(), 1));
    }
    data.TestParams.BaudRate = uint16_t(readSetupInt("BaudRate", 2));
    const int32_t tcpLinks = readSetupInt("TotalEthernetConnection", 1);
    for (int32_t i = 1; i <= kLinks; ++i) {
        const size_t e = size_t(i - 1);
        data.LinkHostnames[e] = profile::getString(kProgramSettingsFile, kSetup,
                                                   linkKey("Hostname", i), "", kTextBuffer);
        data.LinkTcpPorts[e] = readSetupInt(linkKey("TCPPort", i).c_str(), kDefaultTcpPort);
        data.LinkHostEnabled[e] = int16_t(readSetupInt(linkKey("HostnameEnable", i).c_str(), 0));
    }
    data.LinkCount = int16_t(data.LinkConnectionType == kSerialLinks ? serialLinks : tcpLinks);
}

int32_t ReadConnectStartup() { return readSetupInt("ConnectStartup", 1); }

void ReadReservationSettings(ModuleData& data) {
    data.ReservationOption = readSetupInt("CardReservationOption", 1);
    data.ReservationTimeout = readSetupInt("CardReservationTimeout", 10);
    data.ReservationExpired = kFalse;
}

} // namespace benchgui
