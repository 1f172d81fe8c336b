/*
 * Connects the application, the active document and the snap-in's run thread to the main window.
 * The constructor fills the shared command table and registers the frame with the application;
 * OnCreate then restores the saved settings, sets up the bars and starts the link timer, and
 * OnDestroy stops that timer and saves the marquee flag. Calls meant for the run thread hand their
 * work to the dispatcher and wait for it, except PostResults, which queues its work and returns.
 * Questions about the run go through the document callbacks, whose defaults answer as if no
 * document were open, so the frame also works before SetDocument.
 */
#include "host/frame/main_frame.h"

#include "help/help_service.h"
#include "host/frame/about_dialogs.h"
#include "host/frame/main_menu.h"
#include "host/frame/shortcut_bar.h"
#include "tbx/com/creation.h"
#include "tbx/com/hresult.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "tbx/settings/profile.h"
#include "ui/core/prompt.h"
#include "ui/core/splash.h"
#include "ui/core/window_messages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace host {

namespace {

// The calculator's server library as the installation puts it in the program's library folder.
constexpr const char* kCalculatorServerFile = "libratecalc.so";

// The calculator component by its class. A calculator installed beside the program and not yet
// in the class store registers itself there first, as its installation does.
bool CreateCalculator(const std::string& libraryDir, tbx::com::Ref<ratecalc::ICalculator>& out) {
    namespace com = tbx::com;
    // The class store comes first, so the library in the program's folder is loaded only when no
    // registered class answers.
    if (com::succeeded(com::createInstance(ratecalc::CLSID_Calculator, out))) {
        return true;
    }
    const std::filesystem::path file = std::filesystem::path(libraryDir) / kCalculatorServerFile;
    // An empty libraryDir would turn the path into a bare file name looked up in the working
    // directory, so it counts as not installed.
    if (libraryDir.empty() || !std::filesystem::exists(file)) {
        return false;
    }
    com::Library server = com::loadLibrary(file.string());
    const auto registerServer =
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(server, "DllRegisterServer"));
    // A library without the entry point counts as unregistered; the null test must stay in front
    // of the call.
    const bool registered = registerServer != nullptr && com::succeeded(registerServer());
    // The second attempt repeats the first one's call and can succeed now because the registration
    // has just filled the class store. It has to come before freeLibrary, while the library is
    // still held here.
    const bool made =
        registered && com::succeeded(com::createInstance(ratecalc::CLSID_Calculator, out));
    com::freeLibrary(server); // the class store's server keeps its own hold
    return made;
}

// The message the snap-in's DHCP status callback sends with the engine's results.
constexpr uint32_t kDhcpResultsMessage = 0x721;
constexpr tbxui::ControlId IDC_BKMESSAGE_TEXT = 1039;
constexpr tbxui::ControlId IDC_BKMESSAGE_FOCUS = 1040;
constexpr tbxui::DialogUnits kBKMessageSize{186, 42};
constexpr const char* kRunningTest = "Running Test...";
constexpr const char* kRunningCloseText =
    "\"Test is currently running.\nPlease stop the test before closing Rillway.\"";
constexpr const char* kConnectingCloseText =
    "\"Chassis connection is in process.\nPlease cancel connections or wait for successful "
    "connection, before closing Rillway.\"";

constexpr int32_t kToolPictureSize = 16;
constexpr tbxui::Rgb kToolKeyColour{255, 0, 255};

// The buttons of the tool bar "Default" in order; a command of 0 separates two groups.
struct ToolBarButton {
    // A 0 here marks a separator, so no real button can use command 0; the other two fields are
    // then null and must not be read.
    tbxui::CommandId command;
    const char* toolTip;
    // Bare file name without directory or extension; PicturePath adds both.
    const char* picture;
};
constexpr ToolBarButton kDefaultButtons[] = {
    {ID_FILE_NEW, "New", "new"},
    {ID_FILE_OPEN, "Open", "open"},
    {ID_FILE_SAVE, "Save", "save"},
    {0, nullptr, nullptr},
    {ID_CONNECT, "Connect", "connect"},
    {ID_DISCONNECT, "Disconnect", "disconnect"},
    {ID_CHASSIS_CONNECTIONS, "Chassis Connections", "connections"},
    {0, nullptr, nullptr},
    {ID_DHCP_REQUEST, "DHCP Request", "dhcp_request"},
    {ID_DHCP_RELEASE, "DHCP Release", "dhcp_release"},
    {ID_DHCP_STATUS, "DHCP Status", "dhcp_status"},
    {0, nullptr, nullptr},
    {ID_COPY_RESULTS, "Copy Results", "copy_results"},
    {ID_EXPORT_RESULTS_ON_DISPLAY, "Export Results on Display", "export_results"},
    {ID_FILE_PRINT, "Print", "print"},
    {0, nullptr, nullptr},
    {ID_STOP_TEST, "Stop Test", "stop_test"},
    {0, nullptr, nullptr},
    {ID_FLOW_RATE_CALCULATOR, "Flow Rate Calculator", "calculator"},
    {tbxui::kCmdFullScreen, "Full Screen", "full_screen"},
    {0, nullptr, nullptr},
    {ID_HELP_FINDER, "Help", "help"},
};

// Ties a resource number to a picture file. LoadLinkPictures registers the file under that number,
// and UpdateLinkIndicator later names the picture by the number alone.
struct LinkPicture {
    int32_t resource;
    const char* picture;
};
// The pictures of the status bar and of the shortcut bar's items.
constexpr LinkPicture kLinkPictures[] = {
    {IDB_LINK_UP, "link_up"}, {IDB_LINK_DOWN, "link_down"}, {IDB_SHORTCUT_SMALL, "shortcut_test"}};

// True when the last `count` characters are all spaces. The size test comes first because size -
// count would wrap round on a shorter text. With count 2, "ab  " is searched from index 2 and
// gives true, while "ab " is searched from index 1, finds the b and gives false.
bool EndsInBlanks(const std::string& text, size_t count) {
    return text.size() >= count &&
           text.find_first_not_of(' ', text.size() - count) == std::string::npos;
}

constexpr const char* kDefaultEditor = "Notepad";
constexpr size_t kEditorTextSize = 256;

// Compares without regard to case and over the full length: "NOTEPAD" is the default editor, but
// "Notepad.exe" is not and would be started as a program of its own.
bool IsDefaultEditor(const std::string& editor) {
    return std::ranges::equal(editor, std::string_view(kDefaultEditor), [](char a, char b) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII letters.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The answer of a box that goes on no further, by its buttons (OK alone: OK).
int32_t StoppingAnswer(uint32_t type) {
    static constexpr std::array<std::pair<uint32_t, int32_t>, 5> kStops{{
        {tbxui::MB_OKCANCEL, tbxui::IDCANCEL},
        {tbxui::MB_ABORTRETRYIGNORE, tbxui::IDABORT},
        {tbxui::MB_YESNOCANCEL, tbxui::IDCANCEL},
        {tbxui::MB_YESNO, tbxui::IDNO},
        {tbxui::MB_RETRYCANCEL, tbxui::IDCANCEL},
    }};
    // The mask drops icon and other flags, so MB_YESNO combined with MB_ICONSTOP still matches the
    // MB_YESNO row and gives IDNO.
    const uint32_t buttons = type & tbxui::MB_TYPEMASK;
    const auto* stop = std::ranges::find(kStops, buttons, &std::pair<uint32_t, int32_t>::first);
    // A button set without a row, such as OK alone, falls through to IDOK.
    return stop != kStops.end() ? stop->second : tbxui::IDOK;
}

} // namespace

// Builds the box once, as a member of the frame; ShowProgressBox and HideProgressBox then only
// show and hide it. The title bar has no buttons, so the user can't close it while work goes on.
CBKMessage::CBKMessage() {
    setTitle("Please wait...");
    setWindowButtons(false); // the program hides it when its work is done
    tbxui::ControlState& text = controls().add(IDC_BKMESSAGE_TEXT, tbxui::ControlKind::Static);
    // The read-only multi-line text, shown as the text alone, centred and wrapped.
    text.align = tbxui::TextAlign::Centre;
    // A hidden control takes the focus, so that the text shows no caret or selection.
    tbxui::ControlState& focus = controls().add(IDC_BKMESSAGE_FOCUS, tbxui::ControlKind::Button);
    focus.visible = false;
    using namespace tbxui;
    controls().setLayout(WindowLayout{
        column({control(IDC_BKMESSAGE_TEXT).wrapped().stretched(1), control(IDC_BKMESSAGE_FOCUS)}),
        kBKMessageSize});
}

// Puts the focus back on the hidden button after each change of text.
void CBKMessage::SetText(const std::string& text) {
    controls().setText(IDC_BKMESSAGE_TEXT, text);
    controls().setFocus(IDC_BKMESSAGE_FOCUS);
}

// The order matters: commands and close hooks are in place before SetMainFrame makes the frame
// known to the application, and the DHCP message is accepted last. Nothing here reads the
// document, since SetDocument can only be called afterwards.
CMainFrame::CMainFrame(CLoomhallApp& app, tbxui::CommandTable& commands,
                       tbxui::UiDispatcher& dispatcher, tbxui::TimerService& timers,
                       tbxui::IModelessDialogs& boxes)
    : app_(app), commands_(commands), frame_(commands), dispatcher_(dispatcher), timers_(timers),
      boxes_(boxes), windowSettings_(app.Profile()), toolImages_(kToolPictureSize, kToolKeyColour),
      toolBar_(commands) {
    // While connecting every command is swallowed.
    commands.setGuard([this](tbxui::CommandId) { return app_.Connecting(); });
    tbxui::Command marquee;
    marquee.id = ID_VIEW_MARQUEE;
    marquee.text = "&Status Bar As Marquee";
    marquee.handler = [this] { ToggleMarquee(); };
    // Read each time the state is asked for, so the check mark follows marqueeFlag_ without being
    // set by hand.
    marquee.isChecked = [this] { return marqueeFlag_; };
    commands.add(std::move(marquee));
    AddChassisCommands(commands);
    AddFrameCommands(commands);
    fullScreenView_.Attach(frame_, commands);
    frame_.queryClose = [this] { return QueryClose(); };
    // The bar layout is saved while the frame is closing, whereas the marquee flag is written
    // later in OnDestroy.
    frame_.onClosing = [this] {
        frame_.saveBarState(windowSettings_, kBarStateSection);
        calculator_.reset(); // the calculator's window goes with the program's
    };
    app_.SetMainFrame(this);
    ListenForDhcpResults(true);
}

// Undoes the constructor in reverse: the message handler goes first because it captures this, then
// the application's pointer to the frame. The progress box must be destroyed here, while progress_
// is still a living member.
CMainFrame::~CMainFrame() {
    ListenForDhcpResults(false);
    app_.SetMainFrame(nullptr);
    // The progress box's window shows the frame's dialog: it goes with it.
    boxes_.destroy(progress_);
}

// ListenForDhcpResults works on whatever window_ holds, so the old window has to be released
// before the assignment and the new one hooked after it. With the order changed, the old window
// would keep a handler.
void CMainFrame::SetWindow(ibenchkit::WindowRef window) {
    ListenForDhcpResults(false);
    window_ = window;
    ListenForDhcpResults(true);
}

void CMainFrame::ListenForDhcpResults(bool listen) {
    // Left empty when listen is false; passing the empty handler is what removes the earlier one.
    tbxui::WindowMessageHandler handler;
    if (listen) {
        handler = [this](void* results, void* status) { return SendDhcpResults(results, status); };
    }
    tbxui::setWindowMessageHandler(tbxui::WindowHandle(window_), kDhcpResultsMessage,
                                   std::move(handler));
}

void CMainFrame::AddChassisCommands(tbxui::CommandTable& commands) {
    // Shared by the chassis commands; `checked` defaults to an empty function for commands that
    // carry no check mark.
    const auto add = [&commands](tbxui::CommandId id, std::string text, std::string shortcut,
                                 std::function<void()> handler, std::function<bool()> enabled,
                                 std::function<bool()> checked = {}) {
        tbxui::Command command;
        command.id = id;
        command.text = std::move(text);
        command.shortcut = std::move(shortcut);
        command.handler = std::move(handler);
        command.isEnabled = std::move(enabled);
        command.isChecked = std::move(checked);
        commands.add(std::move(command));
    };
    add(
        ID_CHASSIS_CONNECTIONS, "C&hassis Connections...", "Ctrl+F8",
        [this] { app_.OnChassisConnections(); }, [] { return true; });
    add(
        ID_CONNECT, "&Connect", "F8", [this] { app_.ConnectChassis(); },
        [this] { return !app_.Connected(); });
    // Disconnect needs a connection and no active run, so the user can't take the links away from
    // a running test through this command.
    add(
        ID_DISCONNECT, "&Disconnect", "Shift+F8", [this] { app_.DisconnectChassis(); },
        [this] { return app_.Connected() && !document_.runActive(); });
    // No menu item: disconnect, connect, and with links made reset the cards and disconnect.
    add(
        ID_RESET_CARDS, "", "", [this] { app_.ReconnectAndReset(); }, [] { return true; });
    add(
        ID_CONNECT_ON_STARTUP, "&Connect on Startup", "", [this] { app_.ToggleConnectOnStart(); },
        [] { return true; }, [this] { return app_.ConnectOnStart() != 0; });
}

// For "new" the result is programDir + "/../share/rillwy/new.png": the pictures directory is given
// relative to the program's own.
std::string CMainFrame::PicturePath(const char* name) const {
    return app_.Installation().programDir + "/" + kPicturesDir + "/" + name + ".png";
}

// Turns the table into buttons in table order. addFile's result goes straight into addButton as
// the picture of that button, so the images must come from the same list that setImages hands over
// below. The final update gives the new buttons their enabled and checked states.
void CMainFrame::DefineToolBar() {
    for (const ToolBarButton& button : kDefaultButtons) {
        if (button.command == 0) {
            toolBar_.addSeparator();
        } else {
            toolBar_.addButton(button.command, button.toolTip,
                               toolImages_.addFile(PicturePath(button.picture)));
        }
    }
    toolBar_.setImages(&toolImages_);
    toolBar_.updateStates();
}

void CMainFrame::LoadLinkPictures() {
    for (const LinkPicture& picture : kLinkPictures) {
        tbxui::registerImage(picture.resource, PicturePath(picture.picture));
    }
}

void CMainFrame::AddFrameCommands(tbxui::CommandTable& commands) {
    const auto add = [&commands](tbxui::CommandId id, std::string text,
                                 std::function<void()> handler,
                                 std::function<bool()> enabled = {}) {
        tbxui::Command command;
        command.id = id;
        command.text = std::move(text);
        command.handler = std::move(handler);
        command.isEnabled = std::move(enabled);
        commands.add(std::move(command));
    };
    add(ID_VIEW_DHCP_LOG, "View &DHCP log file...", [this] { OnViewDhcpLog(); });
    // Copy Results hands Copy on to the shown results view; the set-up view has nothing to copy.
    add(
        ID_COPY_RESULTS, "&Copy Results",
        [this] { dispatcher_.post([this] { frame_.dispatch(tbxui::kCmdEditCopy); }); },
        [this] { return document_.resultsViewShown(); });
    add(ID_FLOW_RATE_CALCULATOR, "&Flow Rate Calculator", [this] { OnFlowRateCalculator(); });
    add(ID_APP_ABOUT, "&About Rillway...", [this] { OnAppAbout(); });
    // The default topic of the program's own help.
    add(ID_HELP_FINDER, "&Help Topics", [this] {
        // opener_ stays null until SetLogViewers supplies one; help, the web page and the About
        // box do nothing until then.
        if (opener_ != nullptr) {
            tbx::help::HelpService(*opener_).ShowHelpTopic(app_.Installation().programDir + "/" +
                                                           kHelpFileName);
        }
    });
    add(ID_PRODUCT_ON_THE_WEB, "Rillway on the &Web", [this] {
        if (opener_ != nullptr) {
            opener_->Open(kProductWebPage);
        }
    });
}

void CMainFrame::OnAppAbout() {
    if (opener_ == nullptr) {
        return;
    }
    CAboutDlg dialog(AboutSourcesOf(app_), app_.Runner(), *opener_);
    app_.Runner().runModal(dialog);
}

// The component is kept in calculator_ after the first success, so later calls only activate its
// window. After a failure the reference is cleared, and the next call tries the creation again.
void CMainFrame::OnFlowRateCalculator() {
    if (!calculator_ && !CreateCalculator(app_.Installation().libraryDir, calculator_)) {
        calculator_.reset();
        tbxui::prompts().messageBox("Flow Rate Calculator is not installed !", {},
                                    tbxui::MB_ICONSTOP);
        return;
    }
    calculator_->ActiveWindow(1);
}

// Restores what the last session saved and starts the periodic work. The timer comes last, so its
// first check finds the bars and the indicator already set up.
void CMainFrame::OnCreate() {
    placement_ =
        frame_.restorePlacement(windowSettings_, kPlacementSection).value_or(tbxui::WindowPos{});
    // Keeps a tool bar that already has buttons, so they are not added twice.
    if (toolBar_.buttons().empty()) {
        DefineToolBar();
    }
    LoadLinkPictures();
    UpdateLinkIndicator();
    marqueeFlag_ = app_.Profile().getInt("GENERAL", "Marquee", 0) != 0;
    marquee_.setVisible(false);
    // Null selects the default "Running Test..." text. The call also sets the visibility from the
    // run state, so with no run the pane stays hidden.
    SetMarqueeText(nullptr);
    frame_.restoreBarState(windowSettings_, kBarStateSection);
    timers_.start(kLinkCheckTimer, kLinkCheckPeriodMs, true, [this] { OnLinkTimer(); });
}

// The timer is stopped first because its callback captures this. The calculator may already be
// gone through onClosing; resetting an empty reference does no harm.
void CMainFrame::OnDestroy() {
    timers_.stop(kLinkCheckTimer);
    calculator_.reset();
    app_.Profile().writeInt("GENERAL", "Marquee", marqueeFlag_ ? 1 : 0);
}

// Tests run from the hardest refusal to the softest: an active run and a connect pass each explain
// themselves and refuse, and only then is the user asked about unsaved changes. That way nobody
// answers the save question for a close that is refused anyway.
bool CMainFrame::QueryClose() {
    if (document_.runActive()) {
        tbxui::prompts().messageBox(kRunningCloseText);
        return false;
    }
    if (app_.Connecting()) {
        tbxui::prompts().messageBox(kConnectingCloseText);
        return false;
    }
    return document_.saveModified();
}

void CMainFrame::OnLinkTimer() {
    // Without a run the links are checked on each tick. During a run the check waits, unless the
    // snap-in is sitting in a message box. Without a document nothing is checked.
    if (document_.exists() && (!document_.runActive() || document_.snapInInBox())) {
        app_.CheckLinks();
    }
}

// Outside a run only the flag changes; the pane itself appears only while a test is running.
void CMainFrame::ToggleMarquee() {
    marqueeFlag_ = !marqueeFlag_;
    marquee_.setVisible(marqueeFlag_ && document_.runActive());
}

// Changes the text without cutting the old one off: the old text is scrolled until ten blanks end
// the shown part, the new one is set, stepped until a visible character reaches the end, and then
// scrolled out in turn.
void CMainFrame::SetMarqueeText(const char* text) {
    const std::string next =
        std::string(text != nullptr ? text : kRunningTest) + std::string(kMarqueeBlanks, ' ');
    const auto scrollOut = [this] {
        // Ends early when the shown text is shorter than ten characters or already ends in ten
        // blanks; kMaxSteps bounds the loop for a text that never gets there.
        for (int32_t steps = 0; steps < tbxui::Marquee::kMaxSteps &&
                                marquee_.shownText().size() >= size_t(kMarqueeBlanks) &&
                                !EndsInBlanks(marquee_.shownText(), kMarqueeBlanks);
             ++steps) {
            marquee_.step();
        }
    };
    scrollOut();
    marquee_.setText(next);
    for (int32_t steps = 0;
         steps < tbxui::Marquee::kMaxSteps && EndsInBlanks(marquee_.shownText(), 1); ++steps) {
        marquee_.step();
    }
    scrollOut();
    marquee_.setVisible(document_.runActive());
}

// A box of a run is preceded by the link check: a run that lost its chassis says so in the
// check's one box, and its own boxes (what each chassis call found) are answered as the run's
// stop without being shown.
int32_t CMainFrame::SendMessageBox(const std::string& text, int32_t type) {
    int32_t answer = 0;
    // Capturing by reference is sound only because sendBlocking returns after the lambda has run;
    // a posted task would write to a dead `answer`.
    dispatcher_.sendBlocking([&] {
        if (document_.exists() && document_.runActive()) {
            app_.CheckLinks();
        }
        // Read after CheckLinks, so a link loss found just now already suppresses this box.
        answer = app_.RunLostLink()
                     ? StoppingAnswer(static_cast<uint32_t>(type))
                     : tbxui::prompts().messageBox(text, {}, static_cast<uint32_t>(type));
    });
    return answer;
}

void CMainFrame::SendMarqueeText(const std::string& text) {
    dispatcher_.sendBlocking([this, &text] {
        if (marqueeFlag_) {
            SetMarqueeText(text.c_str());
        }
    });
}

// Returns before the results are committed, so `block` must stay valid until the queued task has
// run. The document is tested inside the task, as it may have closed in between.
void CMainFrame::PostResults(ibenchkit::CResultsData* block) {
    dispatcher_.post([this, block] {
        const tbxui::WaitCursor wait;
        if (document_.exists()) {
            document_.commitResults(block);
        }
    });
}

void CMainFrame::SetStatusBarText(const std::string& text) {
    dispatcher_.sendBlocking([this, &text] { status_.setText(kMessagePane, text); });
}

void CMainFrame::ShowProgressBox(const std::string& text) {
    dispatcher_.sendBlocking([this, &text] {
        boxes_.show(progress_);
        progress_.SetText(text);
    });
}

void CMainFrame::HideProgressBox() {
    dispatcher_.sendBlocking([this] {
        // The box may never have been shown, in which case there is nothing to hide.
        if (boxes_.exists(progress_)) {
            boxes_.hide(progress_);
        }
    });
}

// Both pointers are used only inside the blocking call, so they need to live no longer than this
// call. The run state is cleared after the snap-in has processed the flows, so the run still
// counts as active during that step. The answer is 1 even when no document or kit was there to
// take the results.
int32_t CMainFrame::SendDhcpResults(void* results, void* status) {
    dispatcher_.sendBlocking([this, results, status] {
        CBenchkit* kit = app_.DocumentKit();
        if (!document_.exists() || kit == nullptr) {
            return;
        }
        tbx::com::check(kit->SnapIn().ProcessDHCPFlows(results, status), IVantaSnapIn::iid);
        document_.setRunState(false);
    });
    return 1;
}

void CMainFrame::SendCommand(uint32_t command) {
    dispatcher_.sendBlocking([this, command] { frame_.dispatch(tbxui::CommandId(command)); });
}

// Brings the count, the link picture and the tool bar states in line with the application; with
// two links the pane reads "Connections = 2". The text needs at most 26 bytes, so it fits the
// buffer.
void CMainFrame::UpdateLinkIndicator() {
    char text[48];
    std::snprintf(text, sizeof text, "Connections = %d", int32_t(app_.Links().size()));
    status_.setText(kConnectionsPane, text);
    status_.setPicture(kLinkPane, app_.Connected() ? IDB_LINK_UP : IDB_LINK_DOWN);
    toolBar_.updateStates();
}

// The engine writes its DHCP log where the program writes its files (FilesDir).
void CMainFrame::OnViewDhcpLog() {
    const std::string log = app_.FilesDir() + "/" + kDhcpLogName;
    if (!std::filesystem::exists(log)) {
        tbxui::prompts().messageBox("File " + log + " not found");
        return;
    }
    std::string editor = tbx::settings::profile::getString(
        app_.SettingsPath(), "DHCP", "DHCPEditor", kDefaultEditor, kEditorTextSize);
    // An empty setting counts as none; the default editor is the desktop's own viewer.
    if (editor.empty() || IsDefaultEditor(editor)) {
        if (opener_ != nullptr) {
            opener_->Open(log);
        }
        return;
    }
    // Editor and log are separate arguments, so a path with spaces stays whole.
    startProgram_({editor, log});
}

} // namespace host
