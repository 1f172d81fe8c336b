// The main window FrmMain1: start-up of the whole program (splash, the two libraries, the
// settings, connecting the configured chassis and loading the current configuration), the
// connection state on menus, tool bar and status bar, Connect and Disconnect, the File commands,
// the test commands' state, and the save question and unloading at the end.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/core/program_settings.h"
#include "benchgui/core/test_availability.h"
#include "benchgui/mainwin/libraries.h"
#include "benchgui/mainwin/pair_selection.h"
#include "benchgui/mainwin/picture_ids.h"
#include "benchgui/mainwin/port_address_fields.h"
#include "benchgui/mainwin/port_dialogs.h"
#include "benchgui/mainwin/port_panel.h"
#include "benchgui/mainwin/port_settings.h"
#include "benchgui/mainwin/small_forms.h"

#include "connkit/interfaces.h"
#include "connkit/utility_interface.h"

#include "ui/core/bars.h"
#include "ui/core/dispatch.h"
#include "ui/core/form.h"
#include "ui/core/form_menu.h"
#include "ui/core/forms_file_dialog.h"
#include "ui/core/image_list.h"
#include "ui/core/owner_windows.h"
#include "ui/core/printer.h"
#include "ui/core/prompt.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace benchgui {

enum FrmMainIds : tbxui::ControlId {
    IDC_MAIN_TEXTVENDOR = 1,
    IDC_MAIN_TEXTPRODUCT,
    IDC_MAIN_OPTION121,
    IDC_MAIN_OPTION12M,
    IDC_MAIN_LISTFROM,
    IDC_MAIN_LISTTO,
    IDC_MAIN_LISTPAIRS,
    IDC_MAIN_LISTAVAILABLE2,
    IDC_MAIN_LISTDEST2,
    IDC_MAIN_CHECKATTRIBUTES,
    IDC_MAIN_CHECKBIDIRECTION,
    IDC_MAIN_COMMANDTHROUGHPUT,
    IDC_MAIN_COMMANDLATENCY,
    IDC_MAIN_COMMANDPACKETLOSS,
    IDC_MAIN_COMMANDBACK2BACK,
    IDC_MAIN_PICTURETPUT,
    IDC_MAIN_PICTURETPUT_1,
    IDC_MAIN_SSTAB1,
    IDC_MAIN_TEXT3, // the locked boxes that label the vendor and product boxes
    IDC_MAIN_TEXT4,
    IDC_MAIN_CHECKREVERSEADDRESSES,
    IDC_MAIN_LABELSRC,
    IDC_MAIN_TEXTSOURCE2,
    IDC_MAIN_LABELDST,
    IDC_MAIN_COMMANDADD,
    IDC_MAIN_COMMANDDEL,
    IDC_MAIN_COMMANDDELALL,
    IDC_MAIN_COMMANDADD2,
    IDC_MAIN_COMMANDDEL2,
    IDC_MAIN_COMMANDDELALL2,
    IDC_MAIN_OPTIONONE2MANY,
    IDC_MAIN_OPTIONMANY2ONE,
    IDC_MAIN_SPINBUTTON2,
    IDC_MAIN_ARROWS,
    IDC_MAIN_FRAME12MANY, // the caption of the one-to-many frame
};

// The two per-port tabs of SSTab1.
inline constexpr int32_t kTabTransmit = 0;
inline constexpr int32_t kTabReceive = 1;
inline constexpr int32_t kNoTab = -1;

// Timers of the window.
inline constexpr int32_t kTimer1 = 1; // the link watchdog
inline constexpr int32_t kTimer1Ms = 30000;
inline constexpr int32_t kTimerReservation = 2;
inline constexpr int32_t kTimerReservationMs = 1000;

inline constexpr char kNotConnected[] = "Tarnbox not connected.";
inline constexpr char kNoPairs[] = "No pairs are selected!";
inline constexpr char kSavingNotice[] = "Please wait while saving the configuration file ...";

// The connection components the window works with.
struct ConnectionComponents {
    tbx::com::Ref<connkit::IUtility> utility;
    tbx::com::Ref<connkit::IPortList> ports;
};

// What the window needs of the program around it.
struct MainServices {
    tbxui::IPromptService* prompts = nullptr;
    tbxui::IEventPump* pump = nullptr;
    tbxui::TimerService* timers = nullptr;
    tbxui::IPrintService* printer = nullptr;
    std::filesystem::path libraryDir;
    tbxui::WindowHandle windowHandle = 0;
    // Made after the libraries are loaded; false when they cannot be made.
    std::function<bool(ConnectionComponents&)> createComponents;
    std::function<void(tbxui::Form&)> showModeless; // gives the form its window first
    std::function<void(tbxui::Form&)> showModal;
};

// What later parts of the window supply (the pair lists, the pair block and the test run);
// until they are set their steps do nothing and a test start ends after the connection check.
struct MainWindowParts {
    std::function<void()> initPairLists;
    std::function<void()> buildPairBlock;
    std::function<bool()> checkTestAllowed;
    std::function<void()> runTest;
    std::function<void(bool oneToMany)> showTopology;
    std::function<void()> refreshPairLists;
    // Shows port `portIndex` on a per-port tab (activating it), or with kNoTab and 0 blanks both.
    std::function<void(int32_t tab, int32_t portIndex, bool activate)> displayPort;
    // View Results File: the results window shows a results file, modally, without set-up or
    // runs.
    std::function<void()> viewResultsFile;
    // Unloads the results window, without its save question (the main window's unloading).
    std::function<void()> unloadResults;
};

// A set-up dialog the Setup menu opens; its entry stays disabled until the dialog is given.
using SetupDialogMaker = std::function<std::unique_ptr<tbxui::Form>()>;

class FrmMain1 : public tbxui::Form, public IMainWindowFace {
public:
    FrmMain1(ModuleData& data, MainServices services);
    ~FrmMain1() override;

    tbxui::FormMenuBar& menus() { return menus_; }
    tbxui::ToolBar& toolbar() { return toolbar_; }
    tbxui::StatusBar& statusBar() { return status_; }
    FrmSplash& splash() { return splash_; }
    FormInfo& infoForm() { return info_; }
    ProgramLibraries& libraries() { return libraries_; }
    PairSelection& pairSelection() { return *pairs_; }
    PortPanel& portPanel() { return panel_; }
    PortSettings& portSettings() { return *settings_; }
    PortDialogs& portDialogs() { return *dialogs_; }
    // The dialog a port tab's button opens; the button is enabled once its dialog is set.
    using PortDialogMaker = std::function<std::unique_ptr<tbxui::Form>(const PortDialogRequest&)>;
    void setPortDialog(PortDialog dialog, PortDialogMaker maker);
    MainWindowParts parts;

    // The load handling: false when the program ends (a library is missing or cannot load).
    bool Startup();

    // The window's handle, over which the connection components show their notice.
    void setWindowHandle(tbxui::WindowHandle handle) { services_.windowHandle = handle; }

    void ShowConnectionState();
    // The paint handling: the selected tab shows the port its caption names again, or both tabs
    // are blanked when it names none; tabs that show that already are left as they are.
    void Paint();
    bool CheckConnected();
    // "<path> has changed, Do you want to save it?" with Yes, No and Cancel: the answer.
    int32_t AskSaveConfig();
    void ConfigButtons(bool enabled);
    void ExamPossibleTests();
    void ApplyTestCommands(const TestCommands& commands);

    // Commands.
    void Connect();
    void Disconnect();
    void SetupConnection();  // "Tarnbox Connections..."
    void SetupReservation(); // "Tessels Reservation..."
    void HelpContent();
    void FileNew();
    void FileOpen();
    bool FileSave(); // true when the configuration was saved
    bool FileSaveAs();
    void FilePrint();
    void FilePrintSetup();
    void FileRecent(int32_t index);
    void FileExit();
    void TestButton(int32_t testType);
    void StartChosenTest();
    void ShowAbout();
    void ToolbarClick(const std::string& key);
    // The Run, Setup, View and Help commands: run all tests, the set-up dialogs and presets,
    // a saved results file; the tab change of the port panel.
    void RunAll();
    void SetupTest();
    void SetupAllTessels();
    // The all-cards grid alone, as the results window shows it.
    void ShowAllTessels();
    void SetupTrafficDescriptor();
    void SetupHTML();
    void ViewResultsFile();
    void TabClick();
    void setAllTesselsDialog(SetupDialogMaker maker);
    void setTrafficDescriptorDialog(SetupDialogMaker maker);
    // Shows a form modally through the program's services.
    void showModal(tbxui::Form& form);
    void LoadConfiguration();

    // The timers: the link watchdog (Timer1) and one second of the card reservation time-out
    // (TimerReservation); the release of the cards no pair uses once the time-out ran out.
    void LinkCheck();
    void ReservationTick();
    void ReleaseAvailablePort();
    // The link watchdog on or off (a test run rests it).
    void enableLinkWatchdog(bool on) { setTimer(kTimer1, on); }
    tbxui::IEventPump* eventPump() const { return services_.pump; }
    FormMsg& releaseNotice() { return releaseNotice_; }

    // The discovered ports as the core sees them; a source set here stands in for the
    // connection components' list (the gallery's sample windows).
    PortInfoList portInfos() const;
    void usePortSource(std::function<PortInfoList()> source) { portSource_ = std::move(source); }
    std::string connectedText() const;
    const tbx::com::Ref<connkit::ITarnboxList>& chassisList() const { return chassisList_; }
    const tbx::com::Ref<connkit::IPortList>& chassisPorts() const { return components_.ports; }
    const tbx::com::Ref<connkit::IUtility>& connectionUtility() const {
        return components_.utility;
    }
    tbxui::FormsFileDialog& commonDialog() { return commonDialog_; }
    // The test buttons' pictures: their index in the buttons' image list by test type, and the
    // throughput button's acceptable-loss picture.
    static constexpr int32_t kLossPictureIndex = 0;

    // IMainWindowFace
    void showRecentFiles(const RecentMenuState& state) override;
    void setCaption(const std::string& caption) override { Form::setCaption(caption); }

protected:
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;
    void onUnload() override;

private:
    void declareControls();
    void installCommands();
    void installPairSelection();
    void installPortSettings();
    void setPortSelected(int32_t index, bool on);
    void noteUntabledPorts();
    bool loadLibraries();
    void connectedStartup();
    void notConnectedStartup();
    // The save question; false when the command is to end (Cancel, or Yes and the save failed).
    bool askToSave();
    void deleteScratchFile() const;
    void loadingTail();
    bool refusedSigFile(const std::string& path); // shows why a file cannot be opened
    void showSavingNotice();
    void enableConnect(bool enabled);
    void setTimer(int32_t id, bool on);
    bool linkAlive(const tbx::com::Ref<connkit::ITarnbox>& chassis, std::string& lost);
    int32_t reservedPortCount() const;
    void applyChecks();
    int32_t message(std::string_view text, uint32_t type = kMbOk) const;

    ModuleData& data_;
    MainServices services_;
    tbxui::FormMenuBar menus_;
    tbxui::ToolBar toolbar_;
    tbxui::StatusBar status_;
    FrmSplash splash_;
    FormInfo info_;
    ProgramLibraries libraries_;
    ConnectionComponents components_;
    tbx::com::Ref<connkit::ITarnboxList> chassisList_;
    tbxui::FormsFileDialog commonDialog_;
    tbxui::ImageList toolImages_;
    tbxui::ImageList testImages_;
    std::function<PortInfoList()> portSource_;
    PortPanel panel_;
    std::unique_ptr<PortSettings> settings_;
    std::unique_ptr<PortAddressFields> addressFields_;
    std::unique_ptr<PortDialogs> dialogs_;
    std::map<PortDialog, PortDialogMaker> dialogMakers_;
    std::unique_ptr<PairSelection> pairs_;
    FormMsg releaseNotice_;
    SetupDialogMaker allTesselsDialog_;
    SetupDialogMaker trafficDescriptorDialog_;
    int32_t activeTab_ = kNoTab; // the port tab last made active
};

} // namespace benchgui
