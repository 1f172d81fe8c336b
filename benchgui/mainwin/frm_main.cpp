#include "benchgui/mainwin/frm_main.h"

#include "benchgui/core/atm_sections.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/core/pair_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/wan_sections.h"
#include "benchgui/mainwin/input_filters.h"
#include "benchgui/setup/setup_presets.h"

#include "tbx/ck/error.h"
#include "tbx/settings/profile.h"

#include "ui/core/application.h"
#include "ui/core/help.h"
#include "ui/core/line_printer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace benchgui {

using namespace tbxui;
namespace fs = std::filesystem;
namespace com = tbx::com;

namespace {

constexpr int32_t kSplashWaitSeconds = 2;
constexpr int16_t kLogSheetFirst = 6;
constexpr char kHelpFile[] = "benchkit.chm";
constexpr char kSigFilter[] = "Signal Files (*.sig)|*.sig";
constexpr uint32_t kOpenFlags = 4100;
constexpr uint32_t kSaveFlags = 6;
constexpr int32_t kStatusPanels = 2;
constexpr int32_t kPanelConnection = 0; // panel 1
constexpr int32_t kPanelState = 1;      // panel 2
constexpr size_t kDeviceNameLength = 79;
constexpr tbxui::Rgb kPictureKeyColour{255, 0, 255};
const LineFont kPrintFont{"Courier New", 353};

void runSave(FrmMain1& w) { w.FileSave(); }

FormMenuItem item(std::string name, std::string caption, std::string shortcut = {}) {
    FormMenuItem i = formMenuItem(std::move(name), -1, std::move(caption));
    i.shortcut = std::move(shortcut);
    return i;
}

FormMenuItem separator(std::string name) { return formMenuItem(std::move(name), -1, "-"); }

FormMenuItem hidden(FormMenuItem i) {
    i.visible = false;
    return i;
}

FormMenuItem recentItem(int32_t index) {
    FormMenuItem i = formMenuItem("Recent", index, "Recent");
    i.visible = false;
    return i;
}

std::vector<FormMenuItem> designMenus() {
    FormMenuItem reservation = item("mnuSetupReservation", "Tessels &Reservation...");
    reservation.enabled = false;
    FormMenuItem disconnect = item("mnuDisconnect", "&Disconnect", "Shift+F8");
    disconnect.enabled = false;
    FormMenuItem separator6 = separator("separator6");
    separator6.visible = false;
    return {
        formMenuItem("mnuFile", -1, "&File",
                     {item("mnuFileNew", "&New"), item("mnuFileOpen", "&Open..."),
                      item("mnuFileSave", "&Save"), item("mnuFileSaveAs", "Save &As..."),
                      separator("separator3"), item("mnuViewResults", "&View Results File..."),
                      separator("separator4"), item("mnuFilePrint", "&Print"),
                      item("mnuFilePrintSetup", "Print Set&up..."), separator6, recentItem(1),
                      recentItem(2), recentItem(3), recentItem(4), separator("separator2"),
                      item("mnuFileExit", "E&xit")}),
        formMenuItem("mnuActions", -1, "&Actions",
                     {item("mnuConnect", "&Connect", "F8"), disconnect}),
        formMenuItem("mnuRun", -1, "&Run",
                     {item("mnuRunThroughput", "&Throughput..."),
                      item("mnuRunLatency", "&Latency..."),
                      item("mnuRunPacketLoss", "&Packet Loss..."),
                      item("mnuRunBacktoBack", "&Back to Back..."), item("mnuRunAll", "&All...")}),
        formMenuItem("mnuSetup", -1, "&Setup",
                     {item("mnuSetupTest", "&Test Configuration...", "F6"),
                      item("mnuSetupAllTessels", "&All Tessels...", "F7"),
                      item("mnuTrafficDescriptor", "ATM Traffic &Descriptor Type..."),
                      item("mnuSetupHTML", "HT&ML Reports Setup..."), hidden(separator("sepra1")),
                      hidden(item("mnuRFC", "Load &RFC Compliant Setup")),
                      hidden(item("mnuQuick", "Load &Quick Test Setup")),
                      item("mnuSetupConnection", "Tarnbox &Connections...", "Ctrl+F8"),
                      reservation}),
        formMenuItem(
            "mnuHelp", -1, "&Help",
            {item("mnuHelpContent", "&Content"), item("mnuHelpAbout", "&About Benchwise...")}),
    };
}

struct ToolButtonDef {
    const char* key;
    const char* tip;
};
constexpr ToolButtonDef kToolButtons[] = {
    {"Open", "Open configuration file"},        {"Save", "Save configuration file"},
    {"Print", "Print configuration file"},      {"Connect", "Connect Tarnbox"},
    {"Disconnect", "Disconnect Tarnbox"},       {"ConnectList", "Select Tarnbox"},
    {"Reservation", "Reserve/Release Tessels"}, {"TestSetup", "Setup tests parameters"},
    {"SetupAll", "Setup all Tessels"},          {"Help", "About Benchwise"},
};

// The test buttons and Run menu commands by test type.
struct TestCommandIds {
    ControlId button;
    const char* menu;
    const char* caption;
    int32_t picture;
};
constexpr TestCommandIds kTestCommands[] = {
    {0, "", "", 0},
    {IDC_MAIN_COMMANDTHROUGHPUT, "mnuRunThroughput", "Throughput", kPictureThroughput},
    {IDC_MAIN_COMMANDLATENCY, "mnuRunLatency", "Latency", kPictureLatency},
    {IDC_MAIN_COMMANDPACKETLOSS, "mnuRunPacketLoss", "Packet Loss", kPicturePacketLoss},
    {IDC_MAIN_COMMANDBACK2BACK, "mnuRunBacktoBack", "Back to Back", kPictureBack2Back},
};

// The UI thread's events, run by the libraries' pump hooks while they wait.
tbxui::IEventPump*& libraryPump() {
    static tbxui::IEventPump* pump = nullptr;
    return pump;
}
void pumpForLibraries() {
    if (libraryPump() != nullptr) {
        libraryPump()->processEvents();
    }
}

// A step of a command that may raise a component error: the error skips the step only.
template <class Step> void tryStep(Step step) {
    try {
        step();
    } catch (const tbx::ck::Error&) {
    }
}

} // namespace

// The window's design: the device under test's names at the top, the pair area (the "1 to 1"
// and "1 to Many" frames on top of each other, the mode options and the "1 to 1" mode's check box
// and button) beside the four test buttons, the two per-port tabs below; menus, tool bar and
// status bar around.
void FrmMain1::declareControls() {
    ControlSet& c = controls();
    c.add(IDC_MAIN_TEXT3, ControlKind::Static, "Vendor Name:");
    c.add(IDC_MAIN_TEXTVENDOR, ControlKind::Edit, "Vendor");
    c.setMaxLength(IDC_MAIN_TEXTVENDOR, kDeviceNameLength);
    c.setToolTip(IDC_MAIN_TEXTVENDOR, "Input vendor name");
    c.add(IDC_MAIN_TEXT4, ControlKind::Static, "Product Name:");
    c.add(IDC_MAIN_TEXTPRODUCT, ControlKind::Edit, "Product");
    c.setMaxLength(IDC_MAIN_TEXTPRODUCT, kDeviceNameLength);
    c.setToolTip(IDC_MAIN_TEXTPRODUCT, "Input product name");
    c.add(IDC_MAIN_OPTION121, ControlKind::Radio, "1 to 1");
    c.setToolTip(IDC_MAIN_OPTION121, "Select 1 to 1 pairs setup");
    c.add(IDC_MAIN_OPTION12M, ControlKind::Radio, "1 to M");
    c.setToolTip(IDC_MAIN_OPTION12M, "Select 1 to many pairs setup");
    c.addRadioGroup({IDC_MAIN_OPTION121, IDC_MAIN_OPTION12M});
    // The free lists and the group lists keep their ports sorted by label; the pair list keeps
    // the order of adding. Every list but the two free ones takes several selected items.
    for (const ControlId id : {IDC_MAIN_LISTFROM, IDC_MAIN_LISTTO, IDC_MAIN_LISTPAIRS,
                               IDC_MAIN_LISTAVAILABLE2, IDC_MAIN_LISTDEST2}) {
        ControlState& list = c.add(id, ControlKind::List);
        list.sorted = id != IDC_MAIN_LISTPAIRS;
        list.multiSelect = id != IDC_MAIN_LISTFROM && id != IDC_MAIN_LISTTO;
    }
    const struct {
        ControlId id;
        const char* caption;
        const char* tip;
    } pairButtons[] = {
        {IDC_MAIN_COMMANDADD, ">", "Add selected pair"},
        {IDC_MAIN_COMMANDDEL, "<", "Remove selected pair(s)"},
        {IDC_MAIN_COMMANDDELALL, "<<", "Remove all pairs"},
        {IDC_MAIN_COMMANDADD2, "<", "Add port to destination"},
        {IDC_MAIN_COMMANDDEL2, ">", "Delete port from destination"},
        {IDC_MAIN_COMMANDDELALL2, ">>", "Delete all ports from destination"},
    };
    for (const auto& b : pairButtons) {
        c.add(b.id, ControlKind::Button, b.caption);
        c.setToolTip(b.id, b.tip);
        c.setEnabled(b.id, false);
    }
    c.add(IDC_MAIN_LABELSRC, ControlKind::Static, "Source");
    c.add(IDC_MAIN_TEXTSOURCE2, ControlKind::Edit, "1");
    c.setToolTip(IDC_MAIN_TEXTSOURCE2, "Source port (1->N)");
    c.setLocked(IDC_MAIN_TEXTSOURCE2, true);
    c.setEnabled(IDC_MAIN_TEXTSOURCE2, false);
    c.add(IDC_MAIN_SPINBUTTON2, ControlKind::SpinButton);
    c.add(IDC_MAIN_LABELDST, ControlKind::Static, "Destination");
    c.add(IDC_MAIN_OPTIONONE2MANY, ControlKind::Radio, "1 -> N");
    c.setToolTip(IDC_MAIN_OPTIONONE2MANY, "Forward direction");
    c.add(IDC_MAIN_OPTIONMANY2ONE, ControlKind::Radio, "N -> 1");
    c.setToolTip(IDC_MAIN_OPTIONMANY2ONE, "Backward direction");
    c.addRadioGroup({IDC_MAIN_OPTIONONE2MANY, IDC_MAIN_OPTIONMANY2ONE});
    c.add(IDC_MAIN_FRAME12MANY, ControlKind::Static, "1 to Many");
    c.add(IDC_MAIN_ARROWS, ControlKind::Static);
    c.setPicture(IDC_MAIN_ARROWS, kPictureArrowsToList);
    c.add(IDC_MAIN_CHECKATTRIBUTES, ControlKind::Check, "Show Card Attributes");
    c.setVisible(IDC_MAIN_CHECKATTRIBUTES, false); // it only carries ShowAttributes
    c.setCheck(IDC_MAIN_CHECKATTRIBUTES, 1);       // so a stored 0 hides the tabs
    c.add(IDC_MAIN_CHECKBIDIRECTION, ControlKind::Check, "Bi-directional");
    c.add(IDC_MAIN_CHECKREVERSEADDRESSES, ControlKind::Button, "Reverse Tx && Rx port");
    testImages_.addResource(kPictureThroughputLoss); // kLossPictureIndex
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        c.add(kTestCommands[t].button, ControlKind::Button, kTestCommands[t].caption);
        c.setButtonImage(kTestCommands[t].button, &testImages_,
                         testImages_.addResource(kTestCommands[t].picture));
    }
    c.add(IDC_MAIN_PICTURETPUT, ControlKind::Static);
    c.setPicture(IDC_MAIN_PICTURETPUT, kPictureThroughput);
    c.add(IDC_MAIN_PICTURETPUT_1, ControlKind::Static);
    c.setPicture(IDC_MAIN_PICTURETPUT_1, kPictureThroughputLoss);
    for (const ControlId id : {IDC_MAIN_PICTURETPUT, IDC_MAIN_PICTURETPUT_1}) {
        c.setVisible(id, false);
    }
    c.add(IDC_MAIN_SSTAB1, ControlKind::Tab);
    c.addItem(IDC_MAIN_SSTAB1, " ");
    c.addItem(IDC_MAIN_SSTAB1, " ");
    panel_.declare();
    const LayoutNode frame121 =
        group("1 to 1", row({field("From:", IDC_MAIN_LISTFROM), field("To:", IDC_MAIN_LISTTO),
                             column({control(IDC_MAIN_COMMANDADD), control(IDC_MAIN_COMMANDDEL),
                                     control(IDC_MAIN_COMMANDDELALL), stretch()}),
                             field("Pairs:", IDC_MAIN_LISTPAIRS)}));
    // The one-to-many frame's caption follows its direction ("1 to Many", "Many to 1").
    const LayoutNode frame12many = group(
        "",
        column({control(IDC_MAIN_FRAME12MANY),
                row({column({field("Index - (Hub,Slot,Port)", IDC_MAIN_TEXTSOURCE2,
                                   IDC_MAIN_SPINBUTTON2),
                             control(IDC_MAIN_LABELSRC), control(IDC_MAIN_OPTIONONE2MANY),
                             control(IDC_MAIN_OPTIONMANY2ONE), stretch()}),
                     control(IDC_MAIN_ARROWS), fieldOfStatic(IDC_MAIN_LABELDST, IDC_MAIN_LISTDEST2),
                     column({control(IDC_MAIN_COMMANDADD2), control(IDC_MAIN_COMMANDDEL2),
                             control(IDC_MAIN_COMMANDDELALL2), stretch()}),
                     field("Available:", IDC_MAIN_LISTAVAILABLE2)})}));
    // The "1 to 1" mode's check box and button show with its frame.
    const LayoutNode oneToOneOptions =
        row({control(IDC_MAIN_CHECKBIDIRECTION), control(IDC_MAIN_CHECKREVERSEADDRESSES),
             control(IDC_MAIN_CHECKATTRIBUTES), stretch()});
    c.setLayout(
        {column(
             {row({fieldOfStatic(IDC_MAIN_TEXT3, IDC_MAIN_TEXTVENDOR),
                   fieldOfStatic(IDC_MAIN_TEXT4, IDC_MAIN_TEXTPRODUCT)}),
              row({column(
                       {row({control(IDC_MAIN_OPTION121), control(IDC_MAIN_OPTION12M), stretch()}),
                        stacked({column({frame121, oneToOneOptions}), frame12many})})
                       .stretched(1),
                   group("Tests",
                         column({control(IDC_MAIN_COMMANDTHROUGHPUT),
                                 control(IDC_MAIN_COMMANDLATENCY),
                                 control(IDC_MAIN_COMMANDPACKETLOSS),
                                 control(IDC_MAIN_COMMANDBACK2BACK), control(IDC_MAIN_PICTURETPUT),
                                 control(IDC_MAIN_PICTURETPUT_1)}))}),
              control(IDC_MAIN_SSTAB1),
              pages(IDC_MAIN_SSTAB1, {panel_.layout(kTabTransmit), panel_.layout(kTabReceive)})}),
         std::nullopt});
}

FrmMain1::FrmMain1(ModuleData& data, MainServices services)
    : data_(data), services_(std::move(services)), menus_(designMenus()), status_(kStatusPanels),
      splash_(), info_(), toolImages_(kToolPictureSize, kPictureKeyColour),
      testImages_(kTestPictureSize, kPictureKeyColour),
      panel_(data.ports(), controls(), IDC_MAIN_SSTAB1) {
    declareControls();
    InstallPortSections();
    InstallElanSections();
    InstallAtmSections();
    InstallWanSections();
    InstallPairSections();
    installPairSelection();
    ControlSet& c = controls();
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        c.on(kTestCommands[t].button, Notify::Click,
             [this, t](const ControlEvent&) { TestButton(t); });
    }
    for (int32_t i = 0; i < kToolPictures; ++i) {
        toolImages_.addResource(kPictureToolFirst + i);
    }
    toolbar_.setImages(&toolImages_);
    int32_t image = 0;
    for (const ToolButtonDef& b : kToolButtons) {
        toolbar_.addButton(b.key, b.tip, image++);
    }
    toolbar_.onClick = [this](const std::string& key) { ToolbarClick(key); };
    installCommands();
    menus_.onClick = [this](const FormMenuChoice& choice) {
        static const std::map<std::string, std::function<void(FrmMain1&)>, std::less<>> commands = {
            {"mnuFileNew", [](FrmMain1& w) { w.FileNew(); }},
            {"mnuFileOpen", [](FrmMain1& w) { w.FileOpen(); }},
            {"mnuFileSave", runSave},
            {"mnuFileSaveAs", [](FrmMain1& w) { w.FileSaveAs(); }},
            {"mnuFilePrint", [](FrmMain1& w) { w.FilePrint(); }},
            {"mnuFilePrintSetup", [](FrmMain1& w) { w.FilePrintSetup(); }},
            {"mnuFileExit", [](FrmMain1& w) { w.FileExit(); }},
            {"mnuConnect", [](FrmMain1& w) { w.Connect(); }},
            {"mnuDisconnect", [](FrmMain1& w) { w.Disconnect(); }},
            {"mnuRunThroughput", [](FrmMain1& w) { w.TestButton(kThroughput); }},
            {"mnuRunLatency", [](FrmMain1& w) { w.TestButton(kLatency); }},
            {"mnuRunPacketLoss", [](FrmMain1& w) { w.TestButton(kFrameLoss); }},
            {"mnuRunBacktoBack", [](FrmMain1& w) { w.TestButton(kBack2Back); }},
            {"mnuHelpAbout", [](FrmMain1& w) { w.ShowAbout(); }},
            {"mnuHelpContent", [](FrmMain1& w) { w.HelpContent(); }},
            {"mnuSetupConnection", [](FrmMain1& w) { w.SetupConnection(); }},
            {"mnuSetupReservation", [](FrmMain1& w) { w.SetupReservation(); }},
            {"mnuRunAll", [](FrmMain1& w) { w.RunAll(); }},
            {"mnuSetupTest", [](FrmMain1& w) { w.SetupTest(); }},
            {"mnuSetupAllTessels", [](FrmMain1& w) { w.SetupAllTessels(); }},
            {"mnuTrafficDescriptor", [](FrmMain1& w) { w.SetupTrafficDescriptor(); }},
            {"mnuSetupHTML", [](FrmMain1& w) { w.SetupHTML(); }},
            {"mnuRFC", [](FrmMain1& w) { LoadRFCSetup(w.data_); }},
            {"mnuQuick", [](FrmMain1& w) { LoadQuickSetup(w.data_); }},
            {"mnuViewResults", [](FrmMain1& w) { w.ViewResultsFile(); }},
        };
        if (choice.name == "Recent") {
            FileRecent(choice.index);
        } else if (const auto found = commands.find(choice.name); found != commands.end()) {
            found->second(*this);
        }
    };
}

FrmMain1::~FrmMain1() { data_.PairLists = nullptr; }

// The port table holds 768 ports: the ports beyond take part in no pair and no file.
void FrmMain1::noteUntabledPorts() {
    int32_t count = 0;
    tryStep([&] { count = components_.ports->getCount(); });
    if (count > kMaxPorts) {
        message(std::to_string(count) + " ports were discovered; only the first " +
                    std::to_string(kMaxPorts) + " can be used in tests.",
                kMbOk | kMbInformation);
    }
}

void FrmMain1::setPortSelected(int32_t index, bool on) {
    if (components_.ports) {
        tryStep([&] { components_.ports->Item(tbx::ck::Variant(index))->putSelected(on); });
    }
}

// The settings controls of the two port tabs, loaded whenever a tab shows a port.
void FrmMain1::installPortSettings() {
    PortSettingsHost host;
    host.ports = [this] { return portInfos(); };
    host.elanNames = [this] { return ConfigElanNames(data_); };
    host.dialogAvailable = [this](PortDialog d) { return dialogMakers_.contains(d); };
    host.readElan = [this](ATMELANRegister& record, int32_t n) {
        ReadPortElan(data_.config(), data_.ports(), portInfos(), record, n);
    };
    settings_ = std::make_unique<PortSettings>(data_.ports(), data_.setup(), data_.config(),
                                               controls(), panel_, std::move(host));
    settings_->install();
    addressFields_ = std::make_unique<PortAddressFields>(
        data_.ports(), data_.setup(), data_.config(), data_.prompt(), controls(), panel_,
        *settings_, [this] { return portInfos(); });
    addressFields_->install();
    PortDialogHost dialogs;
    dialogs.makeDialog = [this](const PortDialogRequest& request) -> std::unique_ptr<Form> {
        const auto it = dialogMakers_.find(request.dialog);
        return it == dialogMakers_.end() ? nullptr : it->second(request);
    };
    dialogs.showModal = [this](Form& form) {
        if (services_.showModal) {
            services_.showModal(form);
        }
    };
    dialogs.ports = [this] { return portInfos(); };
    dialogs.elanNames = [this] { return ConfigElanNames(data_); };
    dialogs_ = std::make_unique<PortDialogs>(data_.ports(), data_.config(), controls(), panel_,
                                             *settings_, std::move(dialogs));
    dialogs_->install();
    settings_->EnableDialogButtons();
    // "Show Card Attributes" shows or hides the tabs with both pages.
    controls().on(IDC_MAIN_CHECKATTRIBUTES, Notify::Click, [this](const ControlEvent&) {
        const bool shown = controls().check(IDC_MAIN_CHECKATTRIBUTES) != 0;
        data_.ShowAttributes = shown ? 1 : 0;
        controls().setVisible(IDC_MAIN_SSTAB1, shown);
        panel_.setAttributesShown(shown);
    });
    panel_.hooks.showPortSettings = [this](int32_t tab, int32_t n) {
        settings_->ShowPortSettings(tab, n);
    };
    panel_.hooks.showTokenRing = [this](int32_t tab, int32_t n) {
        settings_->DisplayTokenRingProperty(tab, n);
    };
    panel_.hooks.showFrameRelay = [this](int32_t tab, int32_t n) {
        settings_->DisplayFrameRelayProperty(tab, n);
    };
}

void FrmMain1::setPortDialog(PortDialog dialog, PortDialogMaker maker) {
    dialogMakers_[dialog] = std::move(maker);
    settings_->EnableDialogButtons();
}

// The pair lists, the pair modes and the pair block, on the window's controls.
void FrmMain1::installPairSelection() {
    const PairSelectionIds ids{IDC_MAIN_LISTFROM,         IDC_MAIN_LISTTO,
                               IDC_MAIN_LISTPAIRS,        IDC_MAIN_LISTAVAILABLE2,
                               IDC_MAIN_LISTDEST2,        IDC_MAIN_COMMANDADD,
                               IDC_MAIN_COMMANDDEL,       IDC_MAIN_COMMANDDELALL,
                               IDC_MAIN_COMMANDADD2,      IDC_MAIN_COMMANDDEL2,
                               IDC_MAIN_COMMANDDELALL2,   IDC_MAIN_OPTION121,
                               IDC_MAIN_OPTION12M,        IDC_MAIN_OPTIONONE2MANY,
                               IDC_MAIN_OPTIONMANY2ONE,   IDC_MAIN_TEXTSOURCE2,
                               IDC_MAIN_LABELSRC,         IDC_MAIN_LABELDST,
                               IDC_MAIN_CHECKBIDIRECTION, IDC_MAIN_CHECKREVERSEADDRESSES,
                               IDC_MAIN_SPINBUTTON2,      IDC_MAIN_ARROWS,
                               IDC_MAIN_FRAME12MANY};
    PairSelectionHost host;
    host.ports = [this] { return portInfos(); };
    host.setSelected = [this](int32_t index, bool on) { setPortSelected(index, on); };
    host.displayPort = [this](int32_t tab, int32_t index, bool activate) {
        if (parts.displayPort) {
            parts.displayPort(tab, index, activate);
        }
    };
    host.examTests = [this] { ExamPossibleTests(); };
    host.configButtons = [this](bool enabled) { ConfigButtons(enabled); };
    host.enableRunAll = [this](bool enabled) { menus_.setEnabled("mnuRunAll", -1, enabled); };
    host.connected = [this] { return data_.Connected != kFalse; };
    host.message = [this](std::string_view text) { return message(text); };
    panel_.hooks.ports = [this] { return portInfos(); };
    installPortSettings();
    parts.displayPort = [this](int32_t tab, int32_t index, bool activate) {
        panel_.DisplayPort(tab, index, activate);
    };
    pairs_ = std::make_unique<PairSelection>(data_.ports(), data_.setup(), data_.config(),
                                             controls(), ids, std::move(host));
    data_.PairLists = pairs_.get();
    parts.initPairLists = [this] { pairs_->InitPairLists(); };
    parts.refreshPairLists = [this] { pairs_->RefreshPairLists(); };
    parts.buildPairBlock = [this] { pairs_->BuildPairBlock(); };
    parts.showTopology = [this](bool oneToMany) {
        oneToMany ? pairs_->Option12M() : pairs_->Option121();
    };
    ControlSet& c = controls();
    const auto click = [&](ControlId id, void (PairSelection::*handler)()) {
        c.on(id, Notify::Click,
             [this, handler](const ControlEvent&) { (pairs_.get()->*handler)(); });
    };
    click(IDC_MAIN_COMMANDADD, &PairSelection::CommandAdd);
    click(IDC_MAIN_COMMANDDEL, &PairSelection::CommandDel);
    click(IDC_MAIN_COMMANDDELALL, &PairSelection::CommandDelAll);
    click(IDC_MAIN_COMMANDADD2, &PairSelection::CommandAdd2);
    click(IDC_MAIN_COMMANDDEL2, &PairSelection::CommandDel2);
    click(IDC_MAIN_COMMANDDELALL2, &PairSelection::CommandDelAll2);
    click(IDC_MAIN_CHECKREVERSEADDRESSES, &PairSelection::ReverseAddresses);
    click(IDC_MAIN_CHECKBIDIRECTION, &PairSelection::BiDirection);
    click(IDC_MAIN_OPTION121, &PairSelection::Option121);
    click(IDC_MAIN_OPTION12M, &PairSelection::Option12M);
    for (const auto& [id, handler] :
         {std::pair{IDC_MAIN_OPTIONONE2MANY, &PairSelection::OptionOne2Many},
          std::pair{IDC_MAIN_OPTIONMANY2ONE, &PairSelection::OptionMany2One}}) {
        c.on(id, Notify::Click, [this, handler = handler](const ControlEvent&) {
            if (!pairs_->settingOption()) {
                (pairs_.get()->*handler)();
            }
        });
    }
    // A list's choice, the user's or the code's, raises its Click.
    click(IDC_MAIN_LISTFROM, &PairSelection::ListFromClick);
    click(IDC_MAIN_LISTTO, &PairSelection::ListToClick);
    click(IDC_MAIN_LISTPAIRS, &PairSelection::ListPairsClick);
    click(IDC_MAIN_LISTAVAILABLE2, &PairSelection::ListAvailable2Click);
    click(IDC_MAIN_LISTDEST2, &PairSelection::ListDest2Click);
    c.on(IDC_MAIN_SPINBUTTON2, Notify::SpinUp, [this](const ControlEvent&) { pairs_->Spin(true); });
    c.on(IDC_MAIN_SPINBUTTON2, Notify::SpinDown,
         [this](const ControlEvent&) { pairs_->Spin(false); });
}

int32_t FrmMain1::message(std::string_view text, uint32_t type) const {
    return services_.prompts->messageBox(text, kAppTitle, type);
}

void FrmMain1::showRecentFiles(const RecentMenuState& state) {
    for (int32_t i = 1; i <= kRecentFiles; ++i) {
        const size_t e = size_t(i - 1);
        menus_.setCaption("Recent", i, state.captions[e]);
        menus_.setEnabled("Recent", i, state.shown[e]);
        menus_.setVisible("Recent", i, state.shown[e]);
    }
    menus_.setVisible("separator6", -1, state.separatorVisible);
}

void FrmMain1::enableConnect(bool enabled) {
    menus_.setEnabled("mnuConnect", -1, enabled);
    toolbar_.setEnabled("Connect", enabled);
}

void FrmMain1::setTimer(int32_t id, bool on) {
    if (services_.timers == nullptr) {
        return;
    }
    if (on) {
        const bool watchdog = id == kTimer1;
        services_.timers->start(id, watchdog ? kTimer1Ms : kTimerReservationMs, true,
                                [this, watchdog] { watchdog ? LinkCheck() : ReservationTick(); });
    } else {
        services_.timers->stop(id);
    }
}

PortInfoList FrmMain1::portInfos() const {
    if (portSource_) {
        return portSource_();
    }
    PortInfoList list;
    if (!components_.ports) {
        return list;
    }
    tryStep([&] {
        for (int32_t i = 1; i <= components_.ports->getCount(); ++i) {
            const com::Ref<connkit::IPort> p = components_.ports->Item(tbx::ck::Variant(i));
            list.push_back({p->getHubNum(), p->getSlotNum(), p->getPortNum(), p->getCardType(),
                            p->getIsPortReserved(), p->getCardModel(), p->getCardProperty()});
        }
    });
    return list;
}

std::string FrmMain1::connectedText() const {
    std::vector<ChassisEntry> entries;
    if (chassisList_) {
        tryStep([&] {
            for (int32_t i = 1; i <= chassisList_->getCount(); ++i) {
                const com::Ref<connkit::ITarnbox> t = chassisList_->Item(tbx::ck::Variant(i));
                entries.push_back({t->getIsOpen(), t->getConnectionString()});
            }
        });
    }
    return GetConnectedText(data_.Connected != kFalse, entries);
}

bool FrmMain1::loadLibraries() {
    std::optional<std::string> failure = libraries_.LoadChassis(services_.libraryDir);
    if (!failure) {
        failure = libraries_.LoadBench(services_.libraryDir);
    }
    if (failure) {
        message(*failure);
        splash_.unload(UnloadMode::Code);
        unload(UnloadMode::Code);
        return false;
    }
    return true;
}

bool FrmMain1::Startup() {
    load(); // the start-up is the window's load handling
    if (services_.showModeless) {
        services_.showModeless(splash_);
    } else {
        splash_.show();
    }
    WaitSeconds(*services_.pump, kSplashWaitSeconds);
    CenterForm(*this);
    setApplicationHelpFile((services_.libraryDir.parent_path() / "bin" / kHelpFile).string());
    if (!loadLibraries()) {
        return false;
    }
    libraryPump() = services_.pump;
    libraries_.InstallPump(pumpForLibraries);
    data_.ConfigModified = kFalse;
    LoadConnectionSettings(data_, *this);
    data_.Connected = kFalse;
    try {
        if (!services_.createComponents || !services_.createComponents(components_)) {
            throw tbx::ck::Error(tbx::ck::CannotCreateObject, "connkit2");
        }
        components_.utility->GetConnectionRegistry(kAppTitle);
        components_.utility->GetConnConfirmRegistry(kAppTitle);
        chassisList_ = components_.utility->getTBXConnectList();
        enableConnect(chassisList_->getCount() != 0);
        ShowConnectionState();
        if (ReadConnectStartup() == 0) {
            notConnectedStartup();
            return true;
        }
        ReadReservationSettings(data_);
        bool ok = false;
        try {
            ok = chassisList_->ConnectAllEx2(int16_t(data_.ReservationOption),
                                             services_.windowHandle);
        } catch (const tbx::ck::Error&) {
            ok = false; // an error raised by the connection counts as a failure
        }
        if (!ok) {
            data_.Connected = kFalse;
            menus_.setEnabled("mnuSetupConnection", -1, true);
            menus_.setEnabled("mnuSetupReservation", -1, false);
            notConnectedStartup();
            return true;
        }
        connectedStartup();
    } catch (const tbx::ck::Error&) {
        notConnectedStartup();
    }
    return true;
}

void FrmMain1::connectedStartup() {
    data_.Connected = kTrue;
    ShowConnectionState();
    components_.ports->RealizePorts(chassisList_);
    noteUntabledPorts();
    ConfigButtons(true);
    data_.Pairs.reset();
    if (parts.initPairLists) {
        parts.initPairLists();
    }
    LoadConfiguration();
    applyChecks();
    splash_.unload(UnloadMode::Code);
    setTimer(kTimer1, true);
    menus_.setEnabled("mnuSetupConnection", -1, false);
    menus_.setEnabled("mnuSetupReservation", -1, true);
    if (data_.DirectionIndex != 0) {
        menus_.setEnabled("mnuRunAll", -1, true);
    }
    const bool unattended = data_.AutoThroughput != 0 || data_.AutoLatency != 0 ||
                            data_.AutoPacketLoss != 0 || data_.AutoBack2Back != 0;
    if (!unattended || !parts.buildPairBlock) {
        return; // the unattended run needs the pair block and the test run
    }
    parts.buildPairBlock();
    if (!data_.Pairs) {
        return; // no pair block could be made: no test runs
    }
    if (data_.PairCount == 0) {
        message(kNoPairs, kMbCritical);
        return;
    }
    data_.LogSheetIndex = kLogSheetFirst;
    hide();
    const int16_t flags[] = {0, data_.AutoThroughput, data_.AutoLatency, data_.AutoPacketLoss,
                             data_.AutoBack2Back};
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        if (data_.StopRequested == kFalse && flags[t] == 1 &&
            controls().isEnabled(kTestCommands[t].button) && parts.runTest) {
            data_.AutoRunActive = kTrue;
            data_.TestType = t;
            parts.runTest();
        }
    }
    data_.AutoRunActive = kFalse;
    show();
}

void FrmMain1::notConnectedStartup() {
    if (parts.initPairLists) {
        parts.initPairLists();
    }
    for (const ControlId id : {IDC_MAIN_LISTFROM, IDC_MAIN_LISTTO, IDC_MAIN_LISTPAIRS}) {
        controls().clearItems(id);
    }
    tryStep([this] { LoadConfiguration(); });
    applyChecks();
    splash_.unload(UnloadMode::Code);
    setTimer(kTimer1, false);
    ConfigButtons(data_.Connected != kFalse);
}

void FrmMain1::applyChecks() {
    controls().setCheck(IDC_MAIN_CHECKATTRIBUTES, data_.ShowAttributes != 0 ? 1 : 0);
    controls().setCheck(IDC_MAIN_CHECKBIDIRECTION, data_.TestParams.Bidirection != 0 ? 1 : 0);
}

void FrmMain1::ShowConnectionState() {
    const bool connected = data_.Connected != kFalse;
    menus_.setEnabled("mnuConnect", -1, !connected);
    menus_.setEnabled("mnuDisconnect", -1, connected);
    if (connected) {
        toolbar_.setEnabled("Connect", false);
    } else {
        int32_t count = 0;
        tryStep([&] { count = chassisList_ ? chassisList_->getCount() : 0; });
        enableConnect(count != 0);
    }
    toolbar_.setEnabled("Disconnect", connected);
    toolbar_.setEnabled("ConnectList", !connected);
    toolbar_.setEnabled("Reservation", connected);
    status_.setText(kPanelState, connected ? "Connected" : "Disconnected");
    status_.setPicture(kPanelState, connected ? kPictureConnected : kPictureDisconnected);
    const std::string text = connectedText();
    status_.setText(kPanelConnection, text);
    status_.setToolTip(kPanelConnection, text);
}

void FrmMain1::Paint() {
    if (!parts.displayPort) {
        return;
    }
    const ControlState& tabs = controls().state(IDC_MAIN_SSTAB1);
    const int32_t tab = tabs.selection;
    const int32_t port = tab >= 0 && tab < int32_t(tabs.items.size())
                             ? TabPortIndex(tabs.items[size_t(tab)].text)
                             : 0;
    // What the tabs show already is not written again: each write would ask for a repaint.
    if (port >= 1) {
        if (!panel_.Shows(tab, port)) {
            parts.displayPort(tab, port, true);
        }
    } else if (!panel_.Shows(kNoTab, 0)) {
        parts.displayPort(kNoTab, 0, false);
    }
}

bool FrmMain1::CheckConnected() {
    const FormMenuItem* connect = menus_.find("mnuConnect");
    if (connect != nullptr && connect->enabled) {
        message(kNotConnected, kMbInformation);
        return false;
    }
    return true;
}

void FrmMain1::ApplyTestCommands(const TestCommands& commands) {
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        controls().setEnabled(kTestCommands[t].button, commands.test[size_t(t)]);
        menus_.setEnabled(kTestCommands[t].menu, -1, commands.test[size_t(t)]);
    }
    menus_.setEnabled("mnuRunAll", -1, commands.runAll);
}

void FrmMain1::ConfigButtons(bool enabled) {
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        controls().setEnabled(kTestCommands[t].button, enabled);
    }
    const bool loss = ThroughputShowsLossPicture(data_);
    controls().setButtonImage(IDC_MAIN_COMMANDTHROUGHPUT, &testImages_,
                              loss ? kLossPictureIndex : kThroughput);
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        menus_.setEnabled(kTestCommands[t].menu, -1, enabled);
    }
    menus_.setEnabled("mnuRunAll", -1, enabled);
}

void FrmMain1::ExamPossibleTests() {
    const PortInfoList ports = portInfos();
    auto cardType = [&](uint32_t portIndex) {
        return portIndex >= 1 && portIndex <= ports.size() ? ports[portIndex - 1].cardType : 0;
    };
    const bool offeredLoad = data_.TestParams.OfferedLoad != 0;
    if (data_.Topology != kFalse) {
        std::vector<int32_t> list;
        list.reserve(size_t(std::max(controls().itemCount(IDC_MAIN_LISTDEST2), 0)));
        for (int32_t i = 0; i < controls().itemCount(IDC_MAIN_LISTDEST2); ++i) {
            list.push_back(cardType(controls().itemData(IDC_MAIN_LISTDEST2, i)));
        }
        ApplyTestCommands(ExamPossibleTests12M(list, cardType(uint32_t(data_.Source12M)),
                                               data_.ManyToOne != kFalse, offeredLoad));
        return;
    }
    PairCardTypes pairs;
    for (int32_t i = 0; i < controls().itemCount(IDC_MAIN_LISTPAIRS); ++i) {
        const uint32_t d = controls().itemData(IDC_MAIN_LISTPAIRS, i);
        pairs.emplace_back(cardType(uint32_t(PairTx(d))), cardType(uint32_t(PairRx(d))));
    }
    ApplyTestCommands(ExamPossibleTests121(pairs, offeredLoad));
}

void FrmMain1::LoadConfiguration() {
    LoadConnectionSettings(data_, *this);
    LoadSigFile(data_, portInfos());
    // The names just loaded leave the configuration unmodified.
    const int16_t modified = data_.ConfigModified;
    controls().setText(IDC_MAIN_TEXTVENDOR, data_.VendorName);
    controls().setText(IDC_MAIN_TEXTPRODUCT, data_.ProductName);
    data_.ConfigModified = modified;
    const bool oneToMany = data_.Topology != kFalse;
    controls().setCheck(oneToMany ? IDC_MAIN_OPTION12M : IDC_MAIN_OPTION121, 1);
    if (parts.showTopology) {
        parts.showTopology(oneToMany);
    }
    ExamPossibleTests();
}

void FrmMain1::Connect() {
    tryStep([this] { chassisList_ = components_.utility->CloneTBXConnectionList(); });
    bool confirmed = true;
    tryStep([&] { confirmed = components_.utility->ShowConnectionConfirmDialog(); });
    if (!confirmed) {
        return;
    }
    ReadReservationSettings(data_);
    setMousePointer(kPointerHourglass);
    bool ok = false;
    try {
        ok = chassisList_->ConnectAllEx2(int16_t(data_.ReservationOption), services_.windowHandle);
    } catch (const tbx::ck::Error&) {
        ok = false; // an error raised by the connection counts as a failure
    }
    std::string failed;
    tryStep([&] { failed = chassisList_->getFailedString(); });
    if (!ok) {
        data_.Connected = kFalse;
        if (!failed.empty()) {
            message(failed, kMbInformation);
        }
        menus_.setEnabled("mnuSetupConnection", -1, true);
        menus_.setEnabled("mnuSetupReservation", -1, false);
        setMousePointer(kPointerDefault);
        return;
    }
    data_.Connected = kTrue;
    ShowConnectionState();
    tryStep([this] { components_.ports->RealizePorts(chassisList_); });
    noteUntabledPorts();
    setTimer(kTimerReservation, data_.ReservationOption == 2);
    tryStep([this] {
        for (int32_t i = 1; i <= components_.ports->getCount(); ++i) {
            components_.ports->Item(tbx::ck::Variant(i))->putSelected(false);
        }
    });
    if (!failed.empty()) {
        message(failed, kMbInformation);
    }
    ConfigButtons(true);
    menus_.setEnabled("mnuSetupConnection", -1, false);
    menus_.setEnabled("mnuSetupReservation", -1, true);
    if (parts.initPairLists) {
        parts.initPairLists();
    }
    tryStep([this] { LoadConfiguration(); });
    applyChecks();
    menus_.setEnabled("mnuConnect", -1, false);
    menus_.setEnabled("mnuDisconnect", -1, true);
    toolbar_.setEnabled("Connect", false);
    toolbar_.setEnabled("Disconnect", true);
    setTimer(kTimer1, true);
    setMousePointer(kPointerDefault);
}

void FrmMain1::SetupConnection() {
    int32_t count = 0;
    tryStep([&] {
        chassisList_ = components_.utility->getTBXConnectList();
        components_.utility->ShowConnectionDialog(int16_t{1}, true);
        count = chassisList_->getCount();
    });
    enableConnect(count != 0);
}

void FrmMain1::SetupReservation() {
    setTimer(kTimer1, false);
    setMousePointer(kPointerHourglass);
    tryStep([this] { components_.utility->ShowSlotStatusDialog(chassisList_, components_.ports); });
    if (parts.refreshPairLists) {
        parts.refreshPairLists();
    }
    setMousePointer(kPointerDefault);
    setTimer(kTimer1, true);
}

void FrmMain1::HelpContent() { help().showHelp(applicationHelpFile(), 0); }

void FrmMain1::deleteScratchFile() const {
    if (data_.SigFilePath == kUntitled) {
        std::error_code ec;
        fs::remove(fs::path(GetWindowsDir()) / kUntitled, ec);
    }
}

int32_t FrmMain1::AskSaveConfig() {
    return benchgui::AskSaveConfig(data_.config(), data_.prompt(), kMbYesNoCancel | kMbQuestion);
}

bool FrmMain1::askToSave() {
    if (data_.ConfigModified == kFalse) {
        return true;
    }
    const int32_t answer = AskSaveConfig();
    if (answer == kAnswerYes) {
        // Only a save that took place lets the command go on.
        return FileSave();
    }
    return answer == kAnswerNo;
}

void FrmMain1::Disconnect() {
    if (data_.ConfigModified != kFalse) {
        const int32_t answer = AskSaveConfig();
        if (answer == kAnswerYes) {
            if (!FileSave()) {
                return; // the save did not take place: stay connected, keep the changes
            }
        } else if (answer == kAnswerNo) {
            deleteScratchFile();
        } else {
            return;
        }
    }
    setMousePointer(kPointerHourglass);
    bool ok = false;
    tryStep([&] { ok = chassisList_->DisconnectAll(); });
    if (!ok) {
        message("Failed to disconnect...");
        setMousePointer(kPointerDefault);
        return;
    }
    data_.Connected = kFalse;
    ShowConnectionState();
    menus_.setEnabled("mnuSetupConnection", -1, true);
    menus_.setEnabled("mnuSetupReservation", -1, false);
    enableConnect(true);
    menus_.setEnabled("mnuDisconnect", -1, false);
    toolbar_.setEnabled("Disconnect", false);
    setTimer(kTimer1, false);
    ConfigButtons(false);
    // The configuration stays as it was: its pairs in the lists, the ports they name (which the
    // configuration file's sections are named by) and the port on the tabs. Only the
    // connection's state changes; the next Connect reads the ports and the configuration anew.
    setMousePointer(kPointerDefault);
}

void FrmMain1::loadingTail() {
    setMousePointer(kPointerHourglass);
    if (parts.initPairLists) {
        parts.initPairLists();
    }
    LoadConfiguration();
    applyChecks();
    setMousePointer(kPointerDefault);
}

void FrmMain1::FileNew() {
    if (!CheckConnected() || !askToSave()) {
        return;
    }
    data_.LoadingNewConfig = kTrue;
    data_.SigFilePath = kUntitled;
    tryStep([this] { loadingTail(); });
    data_.LoadingNewConfig = kFalse;
}

void FrmMain1::FileOpen() {
    if (!CheckConnected() || !askToSave()) {
        return;
    }
    commonDialog_.flags = kOpenFlags;
    commonDialog_.filter = kSigFilter;
    commonDialog_.filterIndex = 1;
    const std::optional<std::string> chosen = commonDialog_.showOpen(*services_.prompts);
    if (!chosen || refusedSigFile(*chosen)) {
        return;
    }
    data_.SigFilePath = *chosen;
    AddToRecentFiles(data_, *this);
    loadingTail();
}

void FrmMain1::showSavingNotice() {
    if (info_.visible()) {
        return;
    }
    if (services_.showModeless) {
        services_.showModeless(info_);
    } else {
        info_.show();
    }
    info_.ShowInfoString(kSavingNotice);
    CenterForm(info_);
    services_.pump->processEvents();
}

bool FrmMain1::FileSave() {
    if (!CheckConnected()) {
        return false;
    }
    showSavingNotice();
    bool saved = false;
    if (data_.SigFilePath == kUntitled) {
        saved = FileSaveAs();
    } else {
        setMousePointer(kPointerHourglass);
        saved = SaveSigFile(data_, portInfos());
        setMousePointer(kPointerDefault);
    }
    info_.unload(UnloadMode::Code);
    return saved;
}

bool FrmMain1::FileSaveAs() {
    commonDialog_.flags = kSaveFlags;
    commonDialog_.filter = kSigFilter;
    commonDialog_.filterIndex = 1;
    const std::optional<std::string> chosen = commonDialog_.showSave(*services_.prompts);
    commonDialog_.initDir = (services_.libraryDir.parent_path() / "bin").string();
    if (!chosen) {
        return false;
    }
    showSavingNotice();
    std::error_code ec;
    const fs::path scratch = fs::path(GetWindowsDir()) / kUntitled;
    const bool fromScratch = data_.SigFilePath == kUntitled;
    const fs::path source = fromScratch ? scratch : fs::path(data_.SigFilePath);
    if (fs::exists(source, ec) && !fs::equivalent(source, *chosen, ec)) {
        fs::copy_file(source, *chosen, fs::copy_options::overwrite_existing, ec);
    }
    const std::string previous = data_.SigFilePath;
    data_.SigFilePath = *chosen;
    if (!SaveSigFile(data_, portInfos())) {
        data_.SigFilePath = previous; // nothing lost: the scratch file stays
        info_.unload(UnloadMode::Code);
        return false;
    }
    if (fromScratch) {
        fs::remove(scratch, ec);
    }
    setCaption(std::string(kAppTitle) + " - " + data_.SigFilePath);
    AddToRecentFiles(data_, *this);
    info_.unload(UnloadMode::Code);
    return true;
}

void FrmMain1::FilePrint() {
    std::string name = data_.SigFilePath;
    fs::path file = data_.SigFilePath;
    if (name == kUntitled) {
        const std::optional<std::string> typed =
            services_.prompts->inputBox("Please input the filename: ", "Filename");
        if (!typed || typed->empty()) {
            return;
        }
        name = *typed;
        std::error_code ec;
        file = fs::current_path(ec).string() + "/" + name;
        if (!fs::is_regular_file(file, ec)) {
            message("File " + name + " does not exist!", kMbCritical);
            return;
        }
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        message("File " + name + " cannot be read!", kMbCritical);
        return;
    }
    setMousePointer(kPointerHourglass);
    printLines(*services_.printer, name, kPrintFont, [&](LinePrinter& p) {
        p.line(name);
        p.line("");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            p.line(line);
        }
        return true;
    });
    setMousePointer(kPointerDefault);
}

void FrmMain1::FilePrintSetup() { commonDialog_.showPrinter(*services_.printer); }

void FrmMain1::FileRecent(int32_t index) {
    if (!askToSave()) {
        return;
    }
    const FormMenuItem* entry = menus_.find("Recent", index);
    if (entry == nullptr || refusedSigFile(entry->caption)) {
        return;
    }
    setMousePointer(kPointerHourglass);
    data_.SigFilePath = entry->caption;
    AddToRecentFiles(data_, *this);
    loadingTail();
}

// A file that is no configuration is refused before anything of the open one changes.
bool FrmMain1::refusedSigFile(const std::string& path) {
    const std::string refusal = SigFileRefusal(path);
    if (!refusal.empty()) {
        data_.message(refusal, kMbCritical);
    }
    return !refusal.empty();
}

void FrmMain1::FileExit() { unload(UnloadMode::Code); }

void FrmMain1::TestButton(int32_t testType) {
    if (!CheckConnected()) {
        return;
    }
    data_.TestType = testType;
    data_.ReportRowCount = 1;
    data_.LogRowCount = 1;
    data_.LogSheetIndex = kLogSheetFirst;
    data_.AutoRunActive = kFalse;
    data_.RunAllActive = kFalse;
    StartChosenTest();
}

void FrmMain1::StartChosenTest() {
    setMousePointer(kPointerHourglass);
    setTimer(kTimer1, false);
    if (parts.buildPairBlock) {
        parts.buildPairBlock();
        if (data_.Pairs && data_.PairCount == 0) {
            message(kNoPairs, kMbCritical);
        } else if (data_.Pairs && parts.checkTestAllowed && parts.checkTestAllowed() &&
                   parts.runTest) {
            setMousePointer(kPointerDefault);
            WaitSeconds(*services_.pump, kSplashWaitSeconds);
            hide();
            parts.runTest();
            return;
        }
    }
    // A start refused here leaves the link watchdog running again while connected.
    setTimer(kTimer1, data_.Connected != kFalse);
    setMousePointer(kPointerDefault);
}

void FrmMain1::ShowAbout() {
    // The cards' versions are read from a connected chassis only.
    const auto connectedPorts = [this] {
        return data_.Connected != kFalse ? portInfos() : PortInfoList{};
    };
    FrmAbout about({[this] { return libraries_.BenchVersion(); },
                    [this] { return libraries_.ChassisVersion(); }, connectedPorts,
                    [this] {
                        tryStep([this] {
                            components_.utility->ShowControllerAndCardInfoDialog(chassisList_,
                                                                                 components_.ports);
                        });
                    }});
    // The link watchdog rests while the box is open; it runs again only while connected.
    setTimer(kTimer1, false);
    if (services_.showModal) {
        services_.showModal(about);
    } else {
        about.load();
    }
    setTimer(kTimer1, data_.Connected != kFalse);
}

void FrmMain1::ToolbarClick(const std::string& key) {
    static const std::map<std::string, std::function<void(FrmMain1&)>, std::less<>> commands = {
        {"Open", [](FrmMain1& w) { w.FileOpen(); }},
        {"Save", runSave},
        {"Print", [](FrmMain1& w) { w.FilePrint(); }},
        {"Connect", [](FrmMain1& w) { w.Connect(); }},
        {"Disconnect", [](FrmMain1& w) { w.Disconnect(); }},
        {"ConnectList", [](FrmMain1& w) { w.SetupConnection(); }},
        {"Reservation", [](FrmMain1& w) { w.SetupReservation(); }},
        {"Help", [](FrmMain1& w) { w.ShowAbout(); }},
        {"TestSetup", [](FrmMain1& w) { w.SetupTest(); }},
        {"SetupAll", [](FrmMain1& w) { w.SetupAllTessels(); }},
    };
    if (const auto found = commands.find(key); found != commands.end()) {
        found->second(*this);
    }
}

void FrmMain1::queryUnload(bool& cancel, UnloadMode) {
    if (data_.ConfigModified == kFalse || !libraries_.chassisLoaded()) {
        return;
    }
    const int32_t answer = AskSaveConfig();
    if (answer == kAnswerYes) {
        cancel = !FileSave(); // the window closes only when the save took place
    } else if (answer == kAnswerNo) {
        deleteScratchFile();
    } else {
        cancel = true;
    }
}

void FrmMain1::onUnload() {
    // The results window then neither refuses to close nor asks to save its results.
    data_.TestRunning = kFalse;
    data_.ResultsUnsaved = kFalse;
    try {
        if (chassisList_) {
            chassisList_->DisconnectAll();
        }
        if (components_.utility) {
            components_.utility->SaveConnectionRegistry(kAppTitle);
            components_.utility->SaveConnConfirmRegistry(kAppTitle);
        }
        data_.Pairs.reset();
        if (parts.unloadResults) {
            parts.unloadResults();
        }
    } catch (const tbx::ck::Error&) {
    }
    setTimer(kTimer1, false);
    setTimer(kTimerReservation, false);
    chassisList_ = {};
    components_ = {};
    libraries_.Unload();
    libraryPump() = nullptr;
}

} // namespace benchgui
