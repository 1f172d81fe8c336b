// CMainFrame: the host's top-level window as a presenter. It carries the status bar with the
// message pane, the connections pane and the link picture, the scrolling status text shown
// during a run, the waiting box, the link check timer, and the user messages through which the
// snap-in's run thread reaches the main thread.
#pragma once

#include "help/url_launcher.h"
#include "host/app/loomhall_app.h"
#include "host/base/command_ids.h"
#include "host/base/host_windows.h"
#include "host/frame/full_screen_view.h"
#include "ratecalc/icalculator.h"
#include "ui/core/bars.h"
#include "ui/core/command_table.h"
#include "ui/core/desktop.h"
#include "ui/core/dispatch.h"
#include "ui/core/frame.h"
#include "ui/core/image_list.h"
#include "ui/core/modeless.h"
#include "ui/profile/profile_window_settings.h"

#include <functional>
#include <memory>
#include <string>

namespace host {

// Panes of the status bar.
enum StatusPane : int32_t { kMessagePane = 0, kConnectionsPane = 1, kLinkPane = 2 };
inline constexpr int32_t ID_INDICATOR_CONNECTIONS = 104;
inline constexpr int32_t ID_INDICATOR_LINK = 109;
// The link pictures of the status bar.
inline constexpr int32_t IDB_LINK_UP = 170;
inline constexpr int32_t IDB_LINK_DOWN = 132;
inline constexpr int32_t kLinkCheckTimer = 1002;
// Commands of the chassis links.
inline constexpr tbxui::CommandId ID_CHASSIS_CONNECTIONS = 32787;
inline constexpr tbxui::CommandId ID_CONNECT = 32788;
inline constexpr tbxui::CommandId ID_DISCONNECT = 32790;
inline constexpr tbxui::CommandId ID_RESET_CARDS = 32791;
inline constexpr tbxui::CommandId ID_CONNECT_ON_STARTUP = 32792;
// The tool bar "Default" (resource 128) and the commands of its buttons that other windows add.
inline constexpr int32_t IDR_MAINFRAME = 128;
inline constexpr const char* kDefaultToolBar = "Default";
inline constexpr tbxui::CommandId ID_FILE_PRINT = 57607;
inline constexpr tbxui::CommandId ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr tbxui::CommandId ID_APP_EXIT = 57665;
inline constexpr tbxui::CommandId ID_COPY_RESULTS = 32826;
inline constexpr tbxui::CommandId ID_EXPORT_RESULTS_ON_DISPLAY = 32783;
inline constexpr tbxui::CommandId ID_FLOW_RATE_CALCULATOR = 32823;
inline constexpr tbxui::CommandId ID_HELP_FINDER = 57667;
inline constexpr tbxui::CommandId ID_PRODUCT_ON_THE_WEB = 32809;
inline constexpr tbxui::CommandId ID_VIEW_DHCP_LOG = 33298;
inline constexpr tbxui::CommandId ID_VIEW_MARQUEE = 32779;
// The product's web page, opened by "Rillway on the &Web".
inline constexpr const char* kProductWebPage = "https://rillway.example/";
// Where the frame keeps its place on the screen and the layout of its bars.
inline constexpr const char* kPlacementSection = "Setting";
inline constexpr const char* kBarStateSection = "State\\2.00.00\\";
// The host's pictures, in this directory beside the program's own.
inline constexpr const char* kPicturesDir = "../share/rillwy";
inline constexpr int32_t kLinkCheckPeriodMs = 10000;
inline constexpr int32_t kMarqueeBlanks = 10;
inline constexpr const char* kDhcpLogName = "DHCPLog.txt";
// The program's help file, beside the program.
inline constexpr const char* kHelpFileName = "rillwy.chm";

// CBKMessage: the modeless "Please wait..." box with a text.
class CBKMessage : public tbxui::Dialog {
public:
    CBKMessage();
    void SetText(const std::string& text);
};

class CMainFrame final : public IHostFrame {
public:
    CMainFrame(CLoomhallApp& app, tbxui::CommandTable& commands, tbxui::UiDispatcher& dispatcher,
               tbxui::TimerService& timers, tbxui::IModelessDialogs& boxes);
    ~CMainFrame() override;

    // What the frame learns of the active document; without one every answer is "none".
    struct Document {
        std::function<bool()> exists = [] { return false; };
        std::function<bool()> runActive = [] { return false; };
        std::function<bool()> snapInInBox = [] { return false; };
        // Whether a results view is shown (else the set-up view, or nothing).
        std::function<bool()> resultsViewShown = [] { return false; };
        std::function<void(ibenchkit::CResultsData*)> commitResults = [](auto*) {};
        std::function<void(bool)> setRunState = [](bool) {};
        // The document's question to save its changes; false keeps the frame open.
        std::function<bool()> saveModified = [] { return true; };
    };
    void SetDocument(Document document) { document_ = std::move(document); }

    // Creation: the marquee flag, the panes and the link check timer.
    void OnCreate();
    // False refuses to close (a run or a connect pass is going on), after telling the user.
    bool QueryClose();
    void OnDestroy();
    // Where the frame opens: "Setting" / "PosX", "PosY", 0 when absent.
    tbxui::WindowPos Placement() const { return placement_; }
    // Flow Rate Calculator: the calculator component's window, made on first use.
    void OnFlowRateCalculator();
    // Help > About: the About box over the links, ports and versions the application holds.
    void OnAppAbout();
    // The link check of timer 1002.
    void OnLinkTimer();
    void ToggleMarquee();
    void SetMarqueeText(const char* text);
    // View > DHCP log file: the log beside the program in the editor of the settings file.
    void OnViewDhcpLog();
    // How the log viewer starts an editor and opens a file in the desktop's viewer.
    void SetLogViewers(tbxui::ProgramStarter start, tbx::help::UrlLauncher* opener) {
        startProgram_ = std::move(start);
        opener_ = opener;
    }

    tbxui::MainFrame& Frame() { return frame_; }
    tbxui::CommandToolBar& ToolBar() { return toolBar_; }
    tbxui::StatusBar& Status() { return status_; }
    tbxui::Marquee& MarqueePane() { return marquee_; }
    CBKMessage& ProgressBox() { return progress_; }
    bool MarqueeFlag() const { return marqueeFlag_; }

    // IHostFrame.
    ibenchkit::WindowRef Window() const override { return window_; }
    // The window the snap-in knows the frame by; its messages follow it.
    void SetWindow(ibenchkit::WindowRef window);
    int32_t SendMessageBox(const std::string& text, int32_t type) override;
    void SendMarqueeText(const std::string& text) override;
    void PostResults(ibenchkit::CResultsData* block) override;
    bool MarqueeShown() const override { return marqueeFlag_; }
    void SetStatusBarText(const std::string& text) override;
    void ShowProgressBox(const std::string& text) override;
    void HideProgressBox() override;
    void UpdateLinkIndicator() override;
    void SendCommand(uint32_t command) override;
    void RestoreWindow() override { frame_.showRestored(); }
    void ShowTitle(const std::string& title) override { frame_.setTitle(title); }
    // 0x721, sent from the snap-in's status callback during a DHCP action: the snap-in processes
    // the DHCP flows' results and the run ends. Safe on any thread; answers 1.
    int32_t SendDhcpResults(void* results, void* status);

private:
    // The frame's window takes the DHCP results message, or no longer does.
    void ListenForDhcpResults(bool listen);
    void AddChassisCommands(tbxui::CommandTable& commands);
    void AddFrameCommands(tbxui::CommandTable& commands);
    void DefineToolBar();
    void LoadLinkPictures();
    std::string PicturePath(const char* name) const;

    CLoomhallApp& app_;
    tbxui::CommandTable& commands_;
    tbxui::MainFrame frame_;
    CFullScreenView fullScreenView_{[this] { return &frame_; }};
    tbxui::UiDispatcher& dispatcher_;
    tbxui::TimerService& timers_;
    tbxui::IModelessDialogs& boxes_;
    tbxui::ProfileWindowSettings windowSettings_;
    tbxui::WindowPos placement_;
    tbx::com::Ref<ratecalc::ICalculator> calculator_;
    tbxui::ImageList toolImages_;
    tbxui::CommandToolBar toolBar_;
    tbxui::StatusBar status_{3};
    tbxui::Marquee marquee_;
    CBKMessage progress_;
    Document document_;
    bool marqueeFlag_ = false;
    tbxui::ProgramStarter startProgram_ = tbxui::startProgram;
    tbx::help::UrlLauncher* opener_ = nullptr;
    ibenchkit::WindowRef window_ = ibenchkit::WindowRef(1);
};

} // namespace host
