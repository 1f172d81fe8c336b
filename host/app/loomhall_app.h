// CLoomhallApp: the host program's application object. It checks its installation, reads the
// settings file and the per-user settings, loads and registers the configured snap-in and keeps
// a prototype object of it, owns the connection list and the link and port lists, and at exit
// writes its settings back and releases everything.
#pragma once

#include "host/app/automation_functions.h"
#include "host/app/command_line.h"
#include "host/base/connect_msg.h"
#include "host/base/host_windows.h"
#include "host/chassis/connection_dialog.h"
#include "host/hostobject/benchkit.h"
#include "ibenchkit/snapin_records.h"
#include "tbx/settings/app_settings.h"
#include "ui/core/command_table.h"
#include "ui/core/dispatch.h"
#include "ui/core/modeless.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Where the program is installed: its directory, its base name (which names the settings file
// and the default snap-in) and the directory its modules lie in. What the program writes beside
// itself (its settings file, the engine's logs and reports, the session folders) goes into that
// directory while the user may write there, else into the user's data folder of the program
// (CLoomhallApp::FilesDir).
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

// The state of the link being made (-1 none, 1 the chassis answered the probe, 2 linked) and the
// user's cancel of a connect pass; process-wide, the probe thread reports through the first.
extern std::atomic<int32_t> g_nConnectStatus;
extern std::atomic<bool> g_bConnectCancelled;

// The main frame's one-shot connect time-out timer.
inline constexpr int32_t kConnectTimeOutTimer = 1004;

// Opens a TCP connection to the address and port and closes it again; true when it connected.
bool ProbeHost(const std::string& address, const std::string& port);

// What the connect pass works with besides the chassis library.
struct ConnectServices {
    tbxui::IModelessDialogs* boxes = nullptr;
    tbxui::TimerService* timers = nullptr;
    // Dispatches at most one pending window message of the thread.
    std::function<void()> pumpOne = [] {};
    std::function<bool(const std::string& address, const std::string& port)> probe = ProbeHost;
    // Stops the active document's running test because a link went down.
    std::function<void()> stopTestForLostLink = [] {};
};

// Commands of the application object.
inline constexpr tbxui::CommandId ID_FILE_NEW_CHOOSE_TYPE = 32774;
// Where the recent file list is kept (its entries "File1" on).
inline constexpr const char* kRecentFileSection = "Recent File List";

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
    // Ends the snap-in's splash: the program calls it once its main window is up and the
    // connect on start has run.
    void EndSplash();
    // The last start-up step: the test-automation agent is initialised and, when it accepts,
    // the access functions are registered with it (`Automation()` then answers true). The agent
    // is ended at exit.
    bool StartAutomation(tbx::automation::Agent& agent, IAutomationWindows& windows);
    bool Automation() const { return automation_ != nullptr; }

    void LoadSnapIn(const std::string& fileName);
    void BuildOfflinePorts();
    // The ProgID of the prototype with exactly this product name; `progID` stays otherwise.
    void GetSnapInProgID(const std::string& productName, std::string& progID) const;

    // The settings file "<base name>.ini" in FilesDir(): beside the program, or the user's copy
    // of that file in the program's data folder.
    const std::string& SettingsPath() const { return settingsPath_; }
    // Where the program writes what it writes beside itself.
    const std::string& FilesDir() const { return filesDir_; }
    const HostInstallation& Installation() const { return install_; }
    const std::string& SnapInName() const { return snapInName_; }
    int32_t ConnectionTimeOut() const { return connectionTimeOut_; }
    int32_t QueueCommands() const { return queueCommands_; }
    const std::string& FilterExt() const { return filterExt_; }

    // The one document, and what shows it once a profile was made or opened (the set-up view's
    // initial update).
    void SetDocument(IProfileDocument* document, std::function<void()> loaded) {
        document_ = document;
        documentLoaded_ = std::move(loaded);
    }
    // The first document: the profile named on the command line, else a new one; false ends
    // the program.
    bool ProcessShellCommand();
    // File > New: a new profile of the current snap-in type; without a chassis the placeholder
    // ports come back first.
    bool OnFileNew();
    // A new profile whose snap-in type is chosen again.
    bool OnFileNewChooseType();
    // File > Open with the file dialog of the profile type.
    bool OnFileOpen();
    // Opens a profile; the one already open is reopened only when the user agrees to lose its
    // unsaved settings.
    bool OpenDocumentFile(const std::string& path);
    const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
    void AddToRecentFileList(const std::string& path);
    // The File menu's recent files, greyed while a run is active.
    tbxui::MenuTemplate RecentFileMenu() const;
    // File > New, Open, the snap-in type choice and the recent files.
    void AddCommands(tbxui::CommandTable& commands);

    // Connecting and scanning the chassis of the connection list.
    void SetConnectServices(ConnectServices services) { connect_ = std::move(services); }
    // The main frame once it exists: the snap-in prototypes learn its window.
    void SetMainFrame(IHostFrame* frame);
    void ToggleConnectOnStart() { connectOnStart_ = connectOnStart_ != 0 ? 0 : 1; }
    // The snap-in object of the main frame's active document (null without one).
    void SetActiveDocumentKit(std::function<CBenchkit*()> kit) { documentKit_ = std::move(kit); }
    // The snap-in object of the active document; null without one.
    CBenchkit* DocumentKit() const { return documentKit_(); }
    void ConnectChassis();
    void DisconnectChassis();
    void ReadCardInfo(const std::string& linkName, int32_t& hubBase);
    bool CheckConnectCancel(ConnectMsg& box);
    // The link check (the main frame's timer, and every box a run shows): a controller that no
    // longer answers takes every link down, a box names each lost link, and the placeholder
    // ports come back. A run that lost its link is stopped first, and the placeholder ports
    // (with the snap-in's connect pass and what it may ask) wait for the run's end.
    void CheckLinks();
    // The run the link check stopped has lost its link: its boxes are not shown, as they only
    // tell that the chassis no longer answers.
    bool RunLostLink() const { return offlineAfterRun_; }
    // A run has ended: the placeholder ports the link check kept back come now.
    void RunEnded();
    // Resets the cards of the port list (partial reset), ports of types 7, 9 and 10 left out.
    void ResetCards();
    // Disconnect, connect, and when connected reset the cards and disconnect again.
    void ReconnectAndReset();
    bool Connecting() const { return connecting_; }
    bool ChooseType() const { return chooseType_; }
    void ClearChooseType() { chooseType_ = false; }
    const std::string& Signature() const { return signature_; }
    void SetSignature(std::string signature) { signature_ = std::move(signature); }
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
    // What runs the application's modal dialogs.
    tbxui::IDialogRunner& Runner() { return runner_; }

private:
    void ReadSettings();
    // One checked entry of a pass: links it, scans it and checks its firmware; false when the
    // pass must end.
    bool ConnectEntry(const ChassisConnectionStruct& entry, ConnectMsg& box, int32_t& hubBase,
                      bool& linkMade);
    // Waits for the probe of a TCP entry or the connect time-out; false on a time-out.
    bool WaitForProbe(const ChassisConnectionStruct& entry, ConnectMsg& box);
    bool FirmwareAccepted(const CLinkInfo& link);
    // Closes every link of the link list in the library and frees the records.
    void CloseLinks(bool report);
    // The lost links' end: the links closed, the placeholder ports, the snap-in's connect pass.
    void GoOffline();
    // A modified profile with flows over several ports is offered a save before the links go.
    void OfferToSaveBeforeDisconnect(CBenchkit& kit);
    // Makes the link of a record the library's current one.
    static int32_t MakeCurrent(const CLinkInfo& link);
    void SetStatusText(const std::string& text);
    void ClearPorts();
    bool RunActive() const;
    // The document's save question, then `load` on the document; the view follows on success.
    bool ReplaceDocument(const std::function<bool()>& load);
    void LoadRecentFiles();
    void SaveRecentFiles();

    HostInstallation install_;
    tbxui::IDialogRunner& runner_;
    std::vector<std::string> args_;
    std::function<bool()> profileAvailable_;
    tbx::settings::AppProfile profile_;
    std::string filesDir_;
    std::string settingsPath_;
    std::string snapInName_;
    std::string filterExt_;
    int32_t connectionTimeOut_ = kDefaultConnectionTimeOut;
    int32_t queueCommands_ = 0;
    int32_t connectOnStart_ = 1;
    bool connected_ = false;
    bool offlineAfterRun_ = false; // the link check waits for the run's end
    tbx::automation::Agent* automation_ = nullptr;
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
    ConnectServices connect_;
    IHostFrame* frame_ = nullptr;
    std::function<CBenchkit*()> documentKit_ = [] { return nullptr; };
    bool connecting_ = false;
    std::atomic<bool> connectTimedOut_{false};
    IProfileDocument* document_ = nullptr;
    std::function<void()> documentLoaded_;
    std::vector<std::string> recentFiles_;
    std::string shellFile_; // the profile named on the command line
};

} // namespace host
