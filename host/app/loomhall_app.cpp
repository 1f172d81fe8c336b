#include "host/app/loomhall_app.h"

#include "api/qvtbxw32.h"
#include "folders/program_folder.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/profile.h"
#include "ui/core/application.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <filesystem>

namespace host {

namespace com = tbx::com;
namespace profile = tbx::settings::profile;

namespace {

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kProgIdVendor = "BrannockSystems.";
constexpr const char* kSnapInSuffix = "Snap.so";
constexpr size_t kBaseNameDroppedChars = 4;
constexpr size_t kSnapInNameMax = 260;
constexpr size_t kFilterExtMax = 260;
constexpr int32_t kCommonControlsMajor = 4;
constexpr int32_t kCommonControlsMinor = 72;
constexpr size_t kLibraryTextSize = 256;
// The settings path less its extension ".ini".
constexpr size_t kSettingsExtensionLength = 4;

constexpr const char* kCommonControlsText =
    "Fatal Error: Application requires Windows Common Controls\r\nMinimum Version 4.72!";
constexpr const char* kMissingCabarcText =
    "Fatal Error: Missing component in installed directory: Cabarc.exe";
// The user's settings store cannot be written (a full disk, a configuration folder that cannot
// be made): the program runs all the same, its snap-in held for this run alone.
std::string SettingsNotKeptText(const std::string& store) {
    return "The settings cannot be written to " + store +
           ". The program starts without them; what is changed in this session is not kept.";
}

std::string StripExtension(const std::string& settingsPath) {
    return settingsPath.size() >= kSettingsExtensionLength
               ? settingsPath.substr(0, settingsPath.size() - kSettingsExtensionLength)
               : std::string();
}

} // namespace

HostInstallation HostInstallation::OfProgram() {
    HostInstallation install;
    install.programDir = tbxui::programDir();
    install.baseName = tbxui::programBaseName();
    install.libraryDir = (std::filesystem::path(install.programDir).parent_path() / "lib").string();
    return install;
}

CLoomhallApp::CLoomhallApp(HostInstallation installation, std::vector<std::string> args,
                           std::function<bool()> profileAvailable, tbxui::IDialogRunner& runner)
    : install_(std::move(installation)), runner_(runner), args_(std::move(args)),
      profileAvailable_(std::move(profileAvailable)), profile_(install_.baseName),
      filesDir_(tbx::folders::ProgramFilesFolder(install_.programDir, install_.baseName).string()),
      settingsPath_(tbx::folders::ProgramFile(install_.programDir, install_.baseName,
                                              install_.baseName + ".ini")
                        .string()),
      connection_(std::make_unique<CConnection>(profile_, settingsPath_, runner)) {}

CLoomhallApp::~CLoomhallApp() {
    snapIns_.clear();
    ClearPorts();
}

void CLoomhallApp::ClearPorts() {
    for (ibenchkit::VANTAPORT* port : ports_) {
        delete port;
    }
    ports_.clear();
    links_.clear();
}

bool CLoomhallApp::InitInstance() {
    const tbxui::PlatformFacts& facts = tbxui::platformFacts();
    if (!tbxui::versionAtLeast(facts.commonControlsMajor, facts.commonControlsMinor,
                               kCommonControlsMajor, kCommonControlsMinor)) {
        tbxui::prompts().messageBox(kCommonControlsText, {}, tbxui::MB_ICONSTOP);
        return false;
    }
    if (!profileAvailable_()) {
        tbxui::prompts().messageBox(kMissingCabarcText, {}, tbxui::MB_ICONSTOP);
        return false;
    }
    ReadSettings();

    // The folder the program was started in: the user's, where a relative path given on the
    // command line lies, and the current folder (where the file dialogs open) unless the
    // settings keep another one.
    const std::string startDir = tbxui::currentDirectory();
    tbxui::setCurrentDirectory(install_.programDir);
    LoadSnapIn(snapInName_);
    if (!snapIns_.empty() && snapIns_.front()->HasSnapIn()) {
        com::check(snapIns_.front()->SnapIn().CreateSplash(&splash_), IVantaSnapIn::iid);
    }
    tbxui::setCurrentDirectory(startDir);

    char description[kLibraryTextSize] = {};
    char version[kLibraryTextSize] = {};
    QVGetLibVersion(description, version);
    libDescription_ = description;
    libVersion_ = version;

    if (!connected_) {
        BuildOfflinePorts();
    }

    CMyCommandLineInfo commandLine;
    commandLine.Parse(args_);
    chooseType_ = commandLine.snapInName.empty();
    signature_ = commandLine.snapInName;
    shellFile_ = commandLine.fileName.empty()
                     ? std::string()
                     : std::filesystem::absolute(commandLine.fileName).lexically_normal().string();

    tbxui::setCurrentDirectory(profile_.getString(kGeneral, "Directory", startDir));
    return true;
}

void CLoomhallApp::EndSplash() {
    if (!snapIns_.empty() && snapIns_.front()->HasSnapIn()) {
        com::check(snapIns_.front()->SnapIn().Splash(), IVantaSnapIn::iid);
    }
}

void CLoomhallApp::ReadSettings() {
    connectionTimeOut_ = profile::getInt(settingsPath_, kGeneral, "ConnectionTimeOut(Seconds)", -1);
    if (connectionTimeOut_ == -1) {
        connectionTimeOut_ = kDefaultConnectionTimeOut;
        profile::writeInt(settingsPath_, kGeneral, "ConnectionTimeOut(Seconds)",
                          kDefaultConnectionTimeOut);
    }
    connectOnStart_ = profile_.getInt(kGeneral, "ConnectOnStart", 0);
    LoadRecentFiles();
    connection_->LoadConnections();
    const std::string base = install_.baseName.size() > kBaseNameDroppedChars
                                 ? install_.baseName.substr(kBaseNameDroppedChars)
                                 : std::string();
    snapInName_ =
        profile::getString(settingsPath_, kGeneral, "SnapIn", base + kSnapInSuffix, kSnapInNameMax);
    filterExt_ = profile::getString(settingsPath_, kGeneral, "FilterExt", ".flo", kFilterExtMax);
    queueCommands_ = profile::getInt(settingsPath_, kGeneral, "QueueCommands", 0);
}

void CLoomhallApp::LoadSnapIn(const std::string& fileName) {
    const std::string path = install_.libraryDir + "/" + fileName;
    com::Library library = com::loadLibrary(path);
    if (!library) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Load Library failed, returning code %d,\ncheck all DLLs installed and "
                      "check build versions.",
                      library.error);
        tbxui::prompts().messageBox(text);
        return;
    }
    // The library stays loaded for the program's life: the prototype's object lives in it.
    auto registerServer =
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(library, "DllRegisterServer"));
    if (registerServer == nullptr) {
        return;
    }
    if (registerServer() == com::REGDB_E_WRITEREGDB) {
        tbxui::prompts().messageBox(
            SettingsNotKeptText(tbx::settings::Store::user().file().string()), {},
            tbxui::MB_ICONEXCLAMATION);
    }
    const std::string snapInBase = fileName.substr(0, fileName.rfind('.'));
    auto prototype =
        std::make_unique<CBenchkit>(kProgIdVendor + snapInBase, StripExtension(settingsPath_), 1);
    prototype->SetPorts(&ports_);
    prototype->SetLinkCount([this] { return int32_t(links_.size()); });
    prototype->Initialize();
    prototype->helpFile = install_.programDir + "/" + snapInBase + ".hlp";
    prototype->helpCommand = "hh " + StripExtension(settingsPath_) + ".chm";
    snapIns_.push_back(std::move(prototype));
}

void CLoomhallApp::SetMainFrame(IHostFrame* frame) {
    frame_ = frame;
    if (frame == nullptr) {
        return;
    }
    for (const auto& prototype : snapIns_) {
        prototype->SetMainFrame(frame);
    }
    if (!snapIns_.empty() && snapIns_.front()->HasSnapIn()) {
        com::check(snapIns_.front()->SnapIn().SetMainWnd(frame->Window()), IVantaSnapIn::iid);
    }
}

void CLoomhallApp::BuildOfflinePorts() {
    ClearPorts();
    portCount_ = 0;
    for (int32_t slot = 0; slot < kPlaceholderSlots; ++slot) {
        for (int32_t port = kPlaceholderFirstPort;
             port < kPlaceholderFirstPort + kPlaceholderPortsPerSlot; ++port) {
            auto* record = new ibenchkit::VANTAPORT{};
            record->nHub = kPlaceholderHub;
            record->nSlot = slot;
            record->nPort = port;
            record->nPortIndex = portCount_++;
            record->nCardModel = -1;
            record->ReqFirmware.nPreRelease = kPlaceholderPreRelease;
            ports_.push_back(record);
        }
    }
}

void CLoomhallApp::GetSnapInProgID(const std::string& productName, std::string& progID) const {
    for (const auto& snapIn : snapIns_) {
        if (snapIn->Property().productName == productName) {
            progID = snapIn->ProgID();
            return;
        }
    }
}

bool CLoomhallApp::StartAutomation(tbx::automation::Agent& agent, IAutomationWindows& windows) {
    automation_ = nullptr;
    if (agent.Initialize(tbx::automation::kAgentMode)) {
        automation_ = &agent;
        RegisterAutomationFunctions(agent, windows);
    }
    return Automation();
}

int CLoomhallApp::ExitInstance() {
    if (automation_ != nullptr) {
        automation_->Terminate();
        automation_ = nullptr;
    }
    profile_.writeInt(kGeneral, "ConnectOnStart", connectOnStart_);
    profile_.writeString(kGeneral, "Directory", tbxui::currentDirectory());
    SaveRecentFiles();
    connection_->SaveConnections();
    if (connected_) {
        DisconnectChassis();
    }
    snapIns_.clear();
    ClearPorts();
    return 0;
}

} // namespace host
