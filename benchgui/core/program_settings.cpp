#include "benchgui/core/program_settings.h"

#include "tbx/settings/profile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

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

// The settings file read once, for the many keys of one load. A file the profile functions do
// not read (past their size limit) gives every key its default, as they give it.
class SettingsFile {
public:
    SettingsFile() {
        if (profile::refusal(kProgramSettingsFile).empty()) {
            doc_.emplace(kProgramSettingsFile);
        }
    }
    std::string text(const char* section, const std::string& key, const char* dflt) const {
        return doc_ ? doc_->getString(section, key, dflt, kTextBuffer)
                    : profile::getString(kProgramSettingsFile, section, key, dflt, kTextBuffer);
    }
    int32_t setupInt(const std::string& key, int32_t dflt) const {
        return doc_ ? doc_->getInt(kSetup, key, dflt)
                    : profile::getInt(kProgramSettingsFile, kSetup, key, dflt);
    }
    std::string recent(int32_t i) const { return text(kFile, recentKey(i), ""); }

private:
    std::optional<profile::Document> doc_;
};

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

RecentMenuState recentMenu(const SettingsFile& settings) {
    RecentMenuState state;
    for (int32_t i = 1; i <= kRecentFiles; ++i) {
        const std::string value = settings.recent(i);
        state.captions[size_t(i - 1)] = value;
        state.shown[size_t(i - 1)] = !value.empty() && fileExists(value);
    }
    state.separatorVisible = std::ranges::any_of(state.shown, [](bool s) { return s; });
    return state;
}

std::string lastRecentFile(const MessagePrompt& prompt, const SettingsFile& settings) {
    std::string value = settings.text(kFile, recentKey(1), kUntitled);
    if (value.empty()) {
        value = kUntitled;
    }
    if (value != kUntitled && !fileExists(value)) {
        prompt.message(value + kNoLongerExists, kMbInformation);
        return kUntitled;
    }
    return value;
}

} // namespace

RecentMenuState RecentMenuFromSettings() { return recentMenu(SettingsFile()); }

void RebuildRecentMenu(IMainWindowFace& window) {
    window.showRecentFiles(RecentMenuFromSettings());
}

int16_t FindRecentFile(const std::string& path) {
    const SettingsFile settings;
    for (int16_t i = 1; i <= kRecentFiles; ++i) {
        if (settings.recent(i) == path) {
            return i;
        }
    }
    return -1;
}

void ShiftRecentFiles(const ConfigFile& config, int32_t n) {
    for (int32_t i = std::min(n, kRecentFiles); i >= 2; --i) {
        const std::string above = readRecent(i - 1);
        if (!above.empty()) {
            profile::writeString(kProgramSettingsFile, kFile, recentKey(i), above);
        }
    }
    profile::writeString(kProgramSettingsFile, kFile, recentKey(1), config.SigFilePath);
}

std::string GetLastRecentFile(const MessagePrompt& prompt) {
    return lastRecentFile(prompt, SettingsFile());
}

void AddToRecentFiles(const ConfigFile& config, IMainWindowFace& window) {
    const int16_t k = FindRecentFile(config.SigFilePath);
    ShiftRecentFiles(config, k >= 1 ? k : kRecentFiles);
    RebuildRecentMenu(window);
}

void LoadConnectionSettings(ModuleData& data, IMainWindowFace& window) {
    const SettingsFile settings;
    window.showRecentFiles(recentMenu(settings));
    if (data.LoadingNewConfig == kFalse) {
        data.SigFilePath = lastRecentFile(data, settings);
    }
    window.setCaption(std::string(kAppTitle) + " - " + data.SigFilePath);
    data.LinkConnectionType = int16_t(settings.setupInt("ConnectionType", 1));
    const int32_t serialLinks = settings.setupInt("TotalCommConnection", 1);
    for (int32_t i = 1; i <= std::min(serialLinks, kLinks); ++i) {
        data.LinkComPorts[size_t(i - 1)] = int16_t(settings.setupInt(linkKey("Connection", i), 1));
    }
    data.TestParams.BaudRate = uint16_t(settings.setupInt("BaudRate", 2));
    const int32_t tcpLinks = settings.setupInt("TotalEthernetConnection", 1);
    for (int32_t i = 1; i <= kLinks; ++i) {
        const size_t e = size_t(i - 1);
        data.LinkHostnames[e] = settings.text(kSetup, linkKey("Hostname", i), "");
        data.LinkTcpPorts[e] = settings.setupInt(linkKey("TCPPort", i), kDefaultTcpPort);
        data.LinkHostEnabled[e] = int16_t(settings.setupInt(linkKey("HostnameEnable", i), 0));
    }
    data.LinkCount = int16_t(data.LinkConnectionType == kSerialLinks ? serialLinks : tcpLinks);
}

int32_t ReadConnectStartup() { return readSetupInt("ConnectStartup", 1); }

void ReadReservationSettings(Connection& connection) {
    const SettingsFile settings;
    connection.ReservationOption = settings.setupInt("CardReservationOption", 1);
    connection.ReservationTimeout = settings.setupInt("CardReservationTimeout", 10);
    connection.ReservationExpired = kFalse;
}

} // namespace benchgui
