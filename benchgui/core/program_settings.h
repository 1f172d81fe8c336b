// The program's own settings file "benchkit.ini" (in the system directory): start-up
// connection, card reservation, the legacy link settings, and the four most recently used
// configuration files, which also name the current configuration.
#pragma once

#include "benchgui/core/module_data.h"

#include <array>
#include <cstdint>
#include <string>

namespace benchgui {

inline constexpr char kProgramSettingsFile[] = "benchkit.ini";
inline constexpr int32_t kRecentFiles = 4;

// What the File menu shows of the recent files: entry i's caption and whether it is shown
// (visible and enabled), and the separator above them.
struct RecentMenuState {
    std::array<std::string, kRecentFiles> captions;
    std::array<bool, kRecentFiles> shown{};
    bool separatorVisible = false;
    friend bool operator==(const RecentMenuState&, const RecentMenuState&) = default;
};

// The main window as the settings code sees it.
class IMainWindowFace {
public:
    virtual ~IMainWindowFace() = default;
    virtual void showRecentFiles(const RecentMenuState& state) = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

RecentMenuState RecentMenuFromSettings();
void RebuildRecentMenu(IMainWindowFace& window);
// Position 1 to 4 of the first entry equal to the path (with case), or -1.
int16_t FindRecentFile(const std::string& path);
// Makes room at the top down to position n and writes SigFilePath as entry 1.
void ShiftRecentFiles(const ConfigFile& config, int32_t n);
// RecentFile1, or "Untitled" (with a notice when the file no longer exists).
std::string GetLastRecentFile(const MessagePrompt& prompt);
void AddToRecentFiles(const ConfigFile& config, IMainWindowFace& window);
// Recent menu, SigFilePath (unless LoadingNewConfig), caption and the link settings.
void LoadConnectionSettings(ModuleData& data, IMainWindowFace& window);

// The "Setup" keys read at start-up and by Connect.
int32_t ReadConnectStartup();
void ReadReservationSettings(Connection& connection);

} // namespace benchgui
