// CLoomhallApp: the host program's application object. It checks its installation, reads the
// settings file and the per-user settings, loads and registers the configured snap-in and keeps
// a prototype object of it, owns the connection list and the link and port lists, and at exit
// writes its settings back and releases everything.
#pragma once

#include "host/benchkit.h"
#include "host/command_line.h"
#include "host/connection_dialog.h"
#include "ibenchkit/snapin_records.h"
#include "tbx/settings/app_settings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Where the program is installed: its directory, its base name (which names the settings file
// and the default snap-in) and the directory its modules lie in.
struct HostInstallation {
    std::string programDir;
    std::string baseName;
    std::string libraryDir;
    // The running program's own (the library directory is "../lib" beside the program).
    static HostInstallation OfProgram();
};

// One chassis link the connect routine made.
struct CLinkInfo {
    std::string m_strFlashVersion;
    std::string m_strFirmwareVersion;
    std::string m_strSerialNumber;
    std::string m_strLinkLabel;
    std::string m_strAddress;
    int32_t m_nPortCount = 0;
    int32_t m_nController = 0;
};

// The mark of a placeholder port's hub.
inline constexpr int32_t kPlaceholderHub = 0x10000;
// The placeholder ports: slots 0 to 3, ports 16 to 23 in each.
inline constexpr int32_t kPlaceholderSlots = 4;
inline constexpr int32_t kPlaceholderFirstPort = 16;
inline constexpr int32_t kPlaceholderPortsPerSlot = 8;
// The pre-release flag of a placeholder's required firmware.
inline constexpr int32_t kPlaceholderPreRelease = 3;

inline constexpr int32_t kDefaultConnectionTimeOut = 30;

class CLoomhallApp {
public:
    // `profileAvailable` answers whether the profile container is installed.
    CLoomhallApp(HostInstallation installation, std::vector<std::string> args,
                 std::function<bool()> profileAvailable, tbxui::IDialogRunner& runner);
    ~CLoomhallApp();
    CLoomhallApp(const CLoomhallApp&) = delete;
    CLoomhallApp& operator=(const CLoomhallApp&) = delete;

    bool InitInstance();
    int ExitInstance();

    void LoadSnapIn(const std::string& fileName);
    void BuildOfflinePorts();
    // The ProgID of the prototype with exactly this product name; `progID` stays otherwise.
    void GetSnapInProgID(const std::string& productName, std::string& progID) const;

    const std::string& SettingsPath() const { return settingsPath_; }
    const std::string& SnapInName() const { return snapInName_; }
    int32_t ConnectionTimeOut() const { return connectionTimeOut_; }
    int32_t QueueCommands() const { return queueCommands_; }
    const std::string& FilterExt() const { return filterExt_; }
    bool ChooseType() const { return chooseType_; }
    const std::string& Signature() const { return signature_; }
    int32_t ConnectOnStart() const { return connectOnStart_; }
    bool Connected() const { return connected_; }
    const std::string& LibraryDescription() const { return libDescription_; }
    const std::string& LibraryVersion() const { return libVersion_; }

    ibenchkit::VantaPortArray& Ports() { return ports_; }
    std::vector<std::unique_ptr<CLinkInfo>>& Links() { return links_; }
    const std::vector<std::unique_ptr<CBenchkit>>& SnapIns() const { return snapIns_; }
    ConnectionArray& Connections() { return connection_->Connections(); }
    // The connection list and its dialog (Setup > Chassis Connections...).
    CConnection& Connection() { return *connection_; }
    void OnChassisConnections() { connection_->DoModal(); }
    tbx::settings::AppProfile& Profile() { return profile_; }

private:
    void ReadSettings();
    void ClearPorts();

    HostInstallation install_;
    std::vector<std::string> args_;
    std::function<bool()> profileAvailable_;
    tbx::settings::AppProfile profile_;
    std::string settingsPath_;
    std::string snapInName_;
    std::string filterExt_;
    int32_t connectionTimeOut_ = kDefaultConnectionTimeOut;
    int32_t queueCommands_ = 0;
    int32_t connectOnStart_ = 1;
    bool connected_ = false;
    bool chooseType_ = false;
    std::string signature_;
    int32_t portCount_ = 0;
    std::string libDescription_;
    std::string libVersion_;
    ibenchkit::WindowRef splash_ = ibenchkit::WindowRef::None;
    ibenchkit::VantaPortArray ports_;
    std::vector<std::unique_ptr<CLinkInfo>> links_;
    std::vector<std::unique_ptr<CBenchkit>> snapIns_;
    std::unique_ptr<CConnection> connection_;
};

} // namespace host
