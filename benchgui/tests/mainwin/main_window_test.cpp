#include "mainwin/main_window_fixture.h"
#include "test_paths.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/sig_file.h"

#include "ui/core/help.h"

#include "tbx/ck/error.h"
#include "tbx/com/creation.h"
#include "tbx/com/object.h"

#include "tbx/settings/profile.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using namespace tbxui;

bool menuEnabled(FrmMain1& w, const char* name) { return w.menus().find(name)->enabled; }

TEST_F(MainWindowTest, StartUpConnectsAndShowsTheConnection) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    EXPECT_EQ(data.Connected, kTrue);
    EXPECT_EQ(w.statusBar().panel(1).text, "Connected");
    EXPECT_EQ(w.statusBar().panel(1).picture, kPictureConnected);
    std::string connection = "Connected ";
    for (int32_t i = 1; i <= w.chassisList()->getCount(); ++i) {
        connection += w.chassisList()->Item(tbx::ck::Variant(i))->getConnectionString() + ", ";
    }
    EXPECT_EQ(w.statusBar().panel(0).text, connection);
    EXPECT_NE(connection.find(std::to_string(e.Port())), std::string::npos);
    EXPECT_EQ(w.statusBar().panel(0).toolTip, connection);
    EXPECT_FALSE(menuEnabled(w, "mnuConnect"));
    EXPECT_TRUE(menuEnabled(w, "mnuDisconnect"));
    EXPECT_FALSE(menuEnabled(w, "mnuSetupConnection"));
    EXPECT_TRUE(menuEnabled(w, "mnuSetupReservation"));
    EXPECT_TRUE(w.toolbar().isEnabled("Disconnect"));
    EXPECT_FALSE(w.toolbar().isEnabled("ConnectList"));
    EXPECT_TRUE(clock.isActive(kTimer1));
    EXPECT_FALSE(clock.isActive(kTimerReservation));
    EXPECT_EQ(w.portInfos().size(), 2u);
    EXPECT_EQ(w.caption(), "Benchwise - Untitled");
    EXPECT_FALSE(w.splash().loaded());
    EXPECT_TRUE(w.CheckConnected());
    EXPECT_TRUE(prompts.asked.empty());

    // The throughput button shows its acceptable-loss picture while a loss is accepted.
    EXPECT_EQ(w.controls().state(IDC_MAIN_COMMANDTHROUGHPUT).image, kThroughput);
    data.UseCustomSizes = 0;
    data.TestAcceptableLoss = 0.5;
    w.ConfigButtons(true);
    EXPECT_EQ(w.controls().state(IDC_MAIN_COMMANDTHROUGHPUT).image, FrmMain1::kLossPictureIndex);
}

TEST_F(MainWindowTest, AMissingLibraryEndsTheProgramBeforeAnythingConnects) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    fs::remove(libDir / kChassisLibraryFile);
    prompts.answer(IDOK);
    FrmMain1& w = Window(libDir);
    EXPECT_FALSE(w.Startup());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Could not find libqvtbxw32.so library! Program aborted!");
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(w.splash().loaded());
    EXPECT_EQ(w.chassisList(), nullptr);
    EXPECT_FALSE(w.libraries().benchLoaded());

    // In the system directory's "system" folder it is found.
    fs::create_directories(systemDir / "system");
    fs::copy_file(fs::path(BENCHGUI_LIB_DIR) / kChassisLibraryFile,
                  systemDir / "system" / kChassisLibraryFile);
    fs::permissions(systemDir / "system" / kChassisLibraryFile, fs::perms(0755));
    EXPECT_EQ(FindLibraryFile(libDir, kChassisLibraryFile),
              systemDir / "system" / kChassisLibraryFile);
    // The program's own library folder wins over the system directory.
    fs::copy_file(fs::path(BENCHGUI_LIB_DIR) / kChassisLibraryFile, libDir / kChassisLibraryFile);
    EXPECT_EQ(FindLibraryFile(libDir, kChassisLibraryFile), libDir / kChassisLibraryFile);
    EXPECT_EQ(FindLibraryFile(libDir, "libmissing.so"), std::nullopt);
}

TEST_F(MainWindowTest, ALibraryThatDoesNotLoadEndsTheProgram) {
    std::ofstream(libDir / kBenchLibraryFile, std::ios::trunc) << "not a library";
    prompts.answer(IDOK);
    FrmMain1& w = Window(libDir);
    EXPECT_FALSE(w.Startup());
    EXPECT_EQ(prompts.asked.at(0).text, "Failed to load library " +
                                            (libDir / kBenchLibraryFile).string() +
                                            "! Program aborted!");
}

TEST_F(MainWindowTest, AnEmptyConnectionListGivesNoConnectionSpecified) {
    StoreConnections({});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    EXPECT_EQ(data.Connected, kFalse);
    EXPECT_EQ(w.statusBar().panel(1).text, "Disconnected");
    EXPECT_EQ(w.statusBar().panel(1).picture, kPictureDisconnected);
    EXPECT_FALSE(menuEnabled(w, "mnuConnect"));
    EXPECT_TRUE(menuEnabled(w, "mnuSetupConnection"));
    EXPECT_TRUE(w.CheckConnected()); // nothing configured: the check passes
    prompts.answer(IDOK);
    w.Connect();
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, "No connection specified.");
    EXPECT_EQ(data.Connected, kFalse);
}

TEST_F(MainWindowTest, DisconnectAnsweredNoDeletesTheScratchFileOnlyInTheSystemDirectory) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    std::ofstream(systemDir / kUntitled) << "[Setup]\r\n";
    const fs::path elsewhere = dir / kUntitled;
    std::ofstream(elsewhere) << "[Setup]\r\n";
    data.ConfigModified = kTrue;
    prompts.answer(IDNO);
    w.Disconnect();
    EXPECT_EQ(prompts.asked.at(0).text, "Untitled has changed, Do you want to save it?");
    EXPECT_EQ(prompts.asked.at(0).type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_FALSE(fs::exists(systemDir / kUntitled));
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(data.Connected, kFalse);
    EXPECT_EQ(w.statusBar().panel(1).text, "Disconnected");
    EXPECT_TRUE(menuEnabled(w, "mnuConnect"));
    EXPECT_FALSE(clock.isActive(kTimer1));
    EXPECT_FALSE(w.controls().isEnabled(IDC_MAIN_COMMANDTHROUGHPUT));

    // Closing answers No the same way.
    std::ofstream(systemDir / kUntitled) << "[Setup]\r\n";
    data.ConfigModified = kTrue;
    prompts.answer(IDNO);
    EXPECT_TRUE(w.unload(tbxui::UnloadMode::CloseBox));
    EXPECT_FALSE(fs::exists(systemDir / kUntitled));
    EXPECT_TRUE(fs::exists(elsewhere));
}

// A save question answered Yes goes on only when the save took place.
TEST_F(MainWindowTest, YesGoesOnOnlyWhenTheSaveTookPlace) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    data.ConfigModified = kTrue;
    prompts.answer(IDYES).answerFile(std::nullopt); // Save As cancelled
    w.Disconnect();
    EXPECT_EQ(data.Connected, kTrue);
    EXPECT_EQ(data.ConfigModified, kTrue);

    prompts.answer(IDYES).answerFile(std::nullopt);
    EXPECT_FALSE(w.unload(tbxui::UnloadMode::CloseBox));
    EXPECT_TRUE(w.loaded());

    const fs::path missing = dir / "missing" / "a.sig";
    prompts.answer(IDYES).answerFile(tbxui::FileAnswer{missing.string(), 1}).answer(IDOK);
    w.FileNew();
    EXPECT_EQ(prompts.asked.back().text, "Unable to write " + missing.string());
    EXPECT_EQ(data.SigFilePath, kUntitled);
    EXPECT_EQ(data.ConfigModified, kTrue);

    prompts.answer(IDCANCEL);
    EXPECT_FALSE(w.unload(tbxui::UnloadMode::CloseBox));
    EXPECT_EQ(data.Connected, kTrue);
}

TEST_F(MainWindowTest, SaveAsFromUntitledCarriesTheScratchFilesSections) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    ASSERT_TRUE(profile::writeString(kUntitled, "ElanOne", "Lec", "7"));
    const fs::path chosen = dir / "saved.sig";
    prompts.answerFile(tbxui::FileAnswer{chosen.string(), 1});
    data.ConfigModified = kTrue;
    EXPECT_TRUE(w.FileSaveAs());
    EXPECT_EQ(profile::getString(chosen.string(), "ElanOne", "Lec", "", 255), "7");
    EXPECT_EQ(profile::getInt(chosen.string(), "Setup", "SigFileVersion", 0), kProgramVersion);
    EXPECT_FALSE(fs::exists(systemDir / kUntitled));
    EXPECT_EQ(data.SigFilePath, chosen.string());
    EXPECT_EQ(w.caption(), "Benchwise - " + chosen.string());
    EXPECT_EQ(profile::getString("benchkit.ini", "File", "RecentFile1", "", 255), chosen.string());
    EXPECT_EQ(data.ConfigModified, kFalse);
    EXPECT_TRUE(w.menus().find("Recent", 1)->visible);
}

TEST_F(MainWindowTest, PrintOfUntitledAsksForTheFileAndPrintsNameBlankLineAndLines) {
    FrmMain1& w = Window();
    data.SigFilePath = kUntitled;
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    std::ofstream(dir / "p.sig", std::ios::binary) << "[Setup]\r\nVendorName=Acme\r\n";
    prompts.answerText("p.sig");
    w.FilePrint();
    prompts.answerText("missing.sig").answer(IDOK);
    w.FilePrint();
    fs::current_path(cwd);
    EXPECT_EQ(prompts.asked.at(0).text, "Please input the filename: ");
    EXPECT_EQ(prompts.asked.at(0).caption, "Filename");
    EXPECT_EQ(prompts.asked.at(2).text, "File missing.sig does not exist!");
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].name, "p.sig");
    std::string printed;
    for (const std::string& step : printer.jobs[0].steps) {
        printed += step + "\n";
    }
    const size_t name = printed.find("p.sig");
    const size_t setup = printed.find("[Setup]");
    const size_t vendor = printed.find("VendorName=Acme");
    EXPECT_TRUE(name < setup && setup < vendor) << printed;
}

TEST_F(MainWindowTest, AboutShowsTheVersionsAndCardVersionsNeedAUsablePort) {
    FrmMain1& w = Window();
    ASSERT_TRUE(w.libraries().LoadChassis(programLibDir) == std::nullopt);
    ASSERT_TRUE(w.libraries().LoadBench(programLibDir) == std::nullopt);
    FrmAbout about({[&] { return w.libraries().BenchVersion(); },
                    [&] { return w.libraries().ChassisVersion(); },
                    [] {
                        return PortInfoList{{0, 0, 0, 0, 2, ""}};
                    },
                    {}});
    about.load();
    EXPECT_EQ(about.controls().text(IDC_ABOUT_LBLVERSION), "Version 3.00");
    EXPECT_EQ(about.controls().text(IDC_ABOUT_APIVERSION), "3.00-23");
    EXPECT_EQ(about.controls().text(IDC_ABOUT_LIBRARYVERSION), "3.51-1");
    EXPECT_FALSE(about.controls().isEnabled(IDC_ABOUT_SHOWCARDS));
    FrmAbout usable({{}, {}, [] { return PortInfoList{{0, 0, 0, 0, 3, ""}}; }, {}});
    usable.load();
    EXPECT_TRUE(usable.controls().isEnabled(IDC_ABOUT_SHOWCARDS));
}

std::vector<std::string>& freed() {
    static std::vector<std::string> f;
    return f;
}

TEST_F(MainWindowTest, UnloadingFreesTheBenchmarkLibraryFirst) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    freed().clear();
    w.libraries().onFreed = [](const char* file) { freed().emplace_back(file); };
    ASSERT_TRUE(w.unload(tbxui::UnloadMode::CloseBox));
    EXPECT_EQ(freed(), (std::vector<std::string>{kBenchLibraryFile, kChassisLibraryFile}));
    EXPECT_FALSE(w.libraries().chassisLoaded());
}

TEST_F(MainWindowTest, TestButtonsCheckTheConnectionFirst) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    ::setenv("TBX_SYSTEM_DIR", systemDir.c_str(), 1);
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "ConnectStartup", " 0"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    EXPECT_EQ(data.Connected, kFalse);
    EXPECT_FALSE(clock.isActive(kTimer1));
    data.TestType = 0;
    data.LogSheetIndex = 2;
    prompts.answer(IDOK);
    w.TestButton(kLatency);
    EXPECT_EQ(prompts.asked.back().text, "Tarnbox not connected.");
    EXPECT_EQ(prompts.asked.back().type, MB_ICONINFORMATION);
    EXPECT_EQ(data.TestType, 0);
    EXPECT_EQ(data.LogSheetIndex, 2);
}

TEST_F(MainWindowTest, ToolbarKeysRunTheirCommandsAndHelpOpensTheHelpFile) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    EXPECT_EQ(w.toolbar().buttons().size(), 10u);
    EXPECT_EQ(w.menus().find("mnuConnect")->shortcut, "F8");
    EXPECT_EQ(w.menus().find("mnuDisconnect")->shortcut, "Shift+F8");
    EXPECT_EQ(w.menus().find("mnuSetupConnection")->shortcut, "Ctrl+F8");
    EXPECT_EQ(w.menus().find("mnuSetupTest")->shortcut, "F6");
    EXPECT_EQ(w.menus().find("mnuSetupAllTessels")->shortcut, "F7");
    w.toolbar().click("Disconnect");
    EXPECT_EQ(data.Connected, kFalse);
    EXPECT_TRUE(w.toolbar().isEnabled("ConnectList"));

    tbxui::MemoryHelp help;
    tbxui::installHelp(&help);
    EXPECT_TRUE(w.menus().choose("mnuHelpContent"));
    tbxui::installHelp(nullptr);
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(fs::path(help.requests[0].helpFile).filename(), "benchkit.chm");
}

// The libraries' waits run the window's events: both pump hooks are installed at start-up, and
// connkit2 binds the chassis functions to the copy the program loaded.
TEST_F(MainWindowTest, TheLibrariesPumpTheWindowsEventsAndConnkitUsesTheLoadedLibrary) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    for (const auto& [lib, runner] : {std::pair{&w.libraries().chassis(), kChassisPumpRunner},
                                      {&w.libraries().bench(), kBenchPumpRunner}}) {
        SCOPED_TRACE(runner);
        const auto run = reinterpret_cast<void (*)()>(tbx::com::symbol(*lib, runner));
        ASSERT_NE(run, nullptr);
        int ran = 0;
        dispatcher.post([&ran] { ++ran; });
        run();
        EXPECT_EQ(ran, 1);
    }
    void* connkit = ::dlopen((programLibDir / kConnkitServerFile).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(connkit, nullptr);
    EXPECT_EQ(::dlsym(connkit, "QVGetLibVersion"),
              tbx::com::symbol(w.libraries().chassis(), "QVGetLibVersion"));
    ::dlclose(connkit);
}

// Option 2 starts the reservation timer only through the Connect command, which also leaves
// every discovered port unselected but the one-to-many group's single port that the new pair
// lists choose.
TEST_F(MainWindowTest, TheReservationTimerRunsOnlyAfterConnectWithOption2) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 2"));
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    EXPECT_EQ(data.ReservationOption, 2);
    EXPECT_EQ(data.ReservationTimeout, 10);
    EXPECT_FALSE(clock.isActive(kTimerReservation));
    const auto ports = w.chassisPorts();
    for (int32_t i = 1; i <= ports->getCount(); ++i) {
        ports->Item(tbx::ck::Variant(i))->putSelected(true);
    }
    w.Connect();
    EXPECT_TRUE(clock.isActive(kTimerReservation));
    ASSERT_GT(ports->getCount(), 0);
    for (int32_t i = 1; i <= ports->getCount(); ++i) {
        EXPECT_EQ(ports->Item(tbx::ck::Variant(i))->getSelected(), i == data.Source12M) << i;
    }
    w.Disconnect();
    EXPECT_TRUE(menuEnabled(w, "mnuConnect"));
    ASSERT_TRUE(profile::writeString("benchkit.ini", "Setup", "CardReservationOption", " 1"));
    w.Connect();
    EXPECT_EQ(data.Connected, kTrue);
    EXPECT_FALSE(clock.isActive(kTimerReservation));
}

// The about box from the tool bar (not the help contents): the libraries' versions, "Card
// Versions..." only with a usable port, and the link watchdog resting while it is open.
TEST_F(MainWindowTest, TheHelpButtonShowsTheAboutBoxWithTheLibrariesVersions) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    struct Seen {
        std::string api, library;
        bool cards = false;
        bool watchdog = true;
    };
    std::vector<Seen> seen;
    modal = [&](tbxui::Form& form) {
        seen.push_back({form.controls().text(IDC_ABOUT_APIVERSION),
                        form.controls().text(IDC_ABOUT_LIBRARYVERSION),
                        form.controls().isEnabled(IDC_ABOUT_SHOWCARDS), clock.isActive(kTimer1)});
        EXPECT_EQ(form.caption(), "About Benchwise");
    };
    tbxui::MemoryHelp help;
    tbxui::installHelp(&help);
    w.toolbar().click("Help");
    EXPECT_TRUE(clock.isActive(kTimer1));
    w.Disconnect();
    w.menus().choose("mnuHelpAbout");
    tbxui::installHelp(nullptr);
    EXPECT_TRUE(help.requests.empty());
    EXPECT_FALSE(clock.isActive(kTimer1)); // not connected: the watchdog stays off
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].api, "3.00-23");
    EXPECT_EQ(seen[0].library, "3.51-1");
    EXPECT_TRUE(seen[0].cards);
    EXPECT_FALSE(seen[0].watchdog);
    EXPECT_FALSE(seen[1].cards); // no ports after Disconnect
}

// The paint handling shows the port the selected tab's caption names, or blanks both tabs.
// A repaint shows the port that the selected tab names, or blanks both tabs when it names none;
// what the tabs show already is not written again (each write would ask for the next repaint).
TEST_F(MainWindowTest, RepaintShowsTheSelectedTabsPortOrBlanksTheTabs) {
    FrmMain1& w = Window();
    w.usePortSource([] { return PortInfoList(7, PortInfo{0, 4, 2, kCtFastX, 1, "Eta660", 0}); });
    std::vector<std::tuple<int32_t, int32_t, bool>> shown;
    w.parts.displayPort = [&shown, real = w.parts.displayPort](int32_t tab, int32_t port,
                                                               bool activate) {
        shown.emplace_back(tab, port, activate);
        real(tab, port, activate);
    };
    ControlSet& c = w.controls();
    c.clearItems(IDC_MAIN_SSTAB1);
    c.addItem(IDC_MAIN_SSTAB1, "Tx Port");
    c.addItem(IDC_MAIN_SSTAB1, "007 - (01,04,02)");
    c.setSelection(IDC_MAIN_SSTAB1, 1);
    w.Paint();
    w.Paint();
    c.setSelection(IDC_MAIN_SSTAB1, 0);
    w.Paint();
    w.Paint();
    // Tab 1 shows port 7 once; tab 0 names no port, so both tabs are blanked, once.
    EXPECT_EQ(shown,
              (std::vector<std::tuple<int32_t, int32_t, bool>>{{1, 7, true}, {kNoTab, 0, false}}));
    EXPECT_EQ(w.portPanel().caption(1), " ");
}

TEST_F(MainWindowTest, ShowCardAttributesHidesAndShowsThePortTabs) {
    FrmMain1& w = Window();
    ControlSet& c = w.controls();
    ASSERT_EQ(c.check(IDC_MAIN_CHECKATTRIBUTES), 1);
    w.portPanel().DisplayPort(-1, 0, false);
    c.setCheck(IDC_MAIN_CHECKATTRIBUTES, 0);
    EXPECT_EQ(data.ShowAttributes, 0);
    EXPECT_FALSE(c.isVisible(IDC_MAIN_SSTAB1));
    EXPECT_FALSE(w.portPanel().attributesShown());
    c.setCheck(IDC_MAIN_CHECKATTRIBUTES, 1);
    EXPECT_EQ(data.ShowAttributes, 1);
    EXPECT_TRUE(c.isVisible(IDC_MAIN_SSTAB1));
    EXPECT_TRUE(w.portPanel().attributesShown());
}

// The unattended tests of the configuration run in order with the window hidden; a stop skips
// the rest, and without pairs nothing runs.
TEST_F(MainWindowTest, UnattendedTestsRunAtStartUpUntilAStop) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    for (const char* key : {"AutoThroughput", "AutoPacketLoss", "AutoBack2Back"}) {
        ASSERT_TRUE(profile::writeString(kUntitled, "Setup", key, " 1"));
    }
    std::vector<int32_t> ran;
    int32_t pairs = 0;
    parts.buildPairBlock = [&] {
        data.Pairs = std::make_unique<PairBlock>(pairs);
        data.PairCount = pairs;
    };
    parts.checkTestAllowed = [] { return true; };
    parts.runTest = [&] {
        EXPECT_FALSE(window->visible());
        EXPECT_EQ(data.AutoRunActive, kTrue);
        ran.push_back(data.TestType);
        data.StopRequested = data.TestType == kFrameLoss ? kTrue : kFalse;
    };
    prompts.answer(IDOK);
    ASSERT_TRUE(Window().Startup());
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(prompts.asked.back().text, "No pairs are selected!");
    EXPECT_EQ(prompts.asked.back().type, MB_ICONSTOP);
    window->unload(tbxui::UnloadMode::AppClosing);
    window.reset();

    pairs = 1;
    prompts.asked.clear();
    ASSERT_TRUE(Window().Startup());
    EXPECT_EQ(ran, (std::vector<int32_t>{kThroughput, kFrameLoss}));
    EXPECT_EQ(data.LogSheetIndex, 6);
    EXPECT_EQ(data.AutoRunActive, kFalse);
    EXPECT_TRUE(prompts.asked.empty());
}

// A connection entry whose opening raises an error: the connection components pass the error out
// of the connection call.
class RaisingTarnbox : public tbx::com::Object<connkit::ITarnbox> {
public:
    explicit RaisingTarnbox(tbx::com::Ref<connkit::ITarnbox> real) : real_(std::move(real)) {}
    void TBXOpen() override { tbx::ck::raise(tbx::ck::Overflow); }
    void TBXOpenEx(int16_t) override { tbx::ck::raise(tbx::ck::Overflow); }
    void Copy(connkit::ITarnbox& src) override { real_->Copy(src); }
    void putIPPort(uint16_t v) override { real_->putIPPort(v); }
    uint16_t getIPPort() const override { return real_->getIPPort(); }
    void putIPAddress(const std::string& v) override { real_->putIPAddress(v); }
    std::string getIPAddress() const override { return real_->getIPAddress(); }
    void putIsOpen(bool v) override { real_->putIsOpen(v); }
    bool getIsOpen() const override { return real_->getIsOpen(); }
    void putIsIP(bool v) override { real_->putIsIP(v); }
    bool getIsIP() const override { return real_->getIsIP(); }
    void putCommSpeed(int32_t v) override { real_->putCommSpeed(v); }
    int32_t getCommSpeed() const override { return real_->getCommSpeed(); }
    void putCommPort(int32_t v) override { real_->putCommPort(v); }
    int32_t getCommPort() const override { return real_->getCommPort(); }
    void TBXClose() override { real_->TBXClose(); }
    bool getConnectChecked() const override { return real_->getConnectChecked(); }
    void putConnectChecked(bool v) override { real_->putConnectChecked(v); }
    std::string getConnectionString() const override { return real_->getConnectionString(); }
    void AssignProperties(const std::string& v) override { real_->AssignProperties(v); }
    void WriteObject(connkit::IObjectStreamFile& out, const std::string& tag) override {
        real_->WriteObject(out, tag);
    }
    std::string getSerialNumber() const override { return real_->getSerialNumber(); }
    void putSerialNumber(const std::string& v) override { real_->putSerialNumber(v); }
    std::string getControllerType() const override { return real_->getControllerType(); }
    void putControllerType(const std::string& v) override { real_->putControllerType(v); }
    std::string getControllerTypeId() const override { return real_->getControllerTypeId(); }
    void putControllerTypeId(const std::string& v) override { real_->putControllerTypeId(v); }
    std::string getFirmwareVersion() const override { return real_->getFirmwareVersion(); }
    void putFirmwareVersion(const std::string& v) override { real_->putFirmwareVersion(v); }
    std::string getDescription() const override { return real_->getDescription(); }
    void putDescription(const std::string& v) override { real_->putDescription(v); }
    void putControllerIdentifier(int16_t v) override { real_->putControllerIdentifier(v); }
    int16_t getControllerIdentifier() const override { return real_->getControllerIdentifier(); }
    void putIsMultiusersSupport(bool v) override { real_->putIsMultiusersSupport(v); }
    bool getIsMultiusersSupport() const override { return real_->getIsMultiusersSupport(); }

private:
    tbx::com::Ref<connkit::ITarnbox> real_;
};

// An error raised by the connection call is a failed connection, never a success.
TEST_F(MainWindowTest, AnErrorRaisedWhileConnectingCountsAsAFailure) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    const int32_t ports = w.chassisPorts()->getCount();
    w.Disconnect();
    tbx::com::Ref<connkit::IUtility> utility;
    ASSERT_EQ(tbx::com::createInstance("connkit2.Utility", utility), tbx::com::S_OK);
    tbx::com::Ref<connkit::ITarnbox> real;
    ASSERT_EQ(tbx::com::createInstance("connkit2.Tarnbox", real), tbx::com::S_OK);
    real->AssignProperties(ConnectionTo(e, "Raising"));
    const tbx::com::Ref<connkit::ITarnboxList> list = utility->getTBXConnectList();
    list->RemoveAll();
    list->Add(tbx::com::makeObject<RaisingTarnbox>(real));
    prompts.answer(IDOK);
    w.Connect();
    EXPECT_EQ(prompts.asked.back().text, "Tarnbox connection failed at ");
    EXPECT_EQ(data.Connected, kFalse);
    EXPECT_EQ(w.statusBar().panel(1).text, "Disconnected");
    EXPECT_TRUE(menuEnabled(w, "mnuSetupConnection"));
    EXPECT_FALSE(menuEnabled(w, "mnuSetupReservation"));
    EXPECT_FALSE(clock.isActive(kTimer1));
    EXPECT_EQ(w.chassisPorts()->getCount(), ports) << "the configuration keeps its ports";
    EXPECT_EQ(w.mousePointer(), tbxui::Form::kPointerDefault);
}

// The pair lists on the discovered ports: a pair marks both ports Selected in the connection
// components' list, travels through the configuration file and fills the pair block.
TEST_F(MainWindowTest, APairMarksItsPortsAndTravelsThroughTheConfigurationFile) {
    const auto& e = StartEmulator("rate-tests.chassis");
    StoreConnections({ConnectionTo(e, "Rate bench")});
    FrmMain1& w = Window();
    ASSERT_TRUE(w.Startup());
    tbxui::ControlSet& c = w.controls();
    ASSERT_EQ(c.itemCount(IDC_MAIN_LISTFROM), 2);
    c.userSelect(IDC_MAIN_LISTFROM, 0);
    c.userSelect(IDC_MAIN_LISTTO, 1);
    ASSERT_TRUE(c.isEnabled(IDC_MAIN_COMMANDADD));
    c.userClick(IDC_MAIN_COMMANDADD);
    ASSERT_EQ(c.itemCount(IDC_MAIN_LISTPAIRS), 1);
    EXPECT_EQ(c.itemText(IDC_MAIN_LISTPAIRS, 0), "(01,01,01) --> (01,02,01)");
    const auto ports = w.chassisPorts();
    EXPECT_TRUE(ports->Item(tbx::ck::Variant(1))->getSelected());
    EXPECT_TRUE(ports->Item(tbx::ck::Variant(2))->getSelected());

    data.SigFilePath = (dir / "pair.sig").string();
    ASSERT_TRUE(SaveSigFile(data, w.portInfos()));
    c.userClick(IDC_MAIN_COMMANDDELALL);
    EXPECT_EQ(c.itemCount(IDC_MAIN_LISTPAIRS), 0);
    EXPECT_FALSE(ports->Item(tbx::ck::Variant(2))->getSelected());
    AddToRecentFiles(data, w);
    w.pairSelection().InitPairLists();
    w.LoadConfiguration();
    ASSERT_EQ(c.itemCount(IDC_MAIN_LISTPAIRS), 1);
    EXPECT_EQ(c.itemData(IDC_MAIN_LISTPAIRS, 0), 1u * 65536 + 2);
    EXPECT_EQ(c.check(IDC_MAIN_OPTION121), 1);
    c.userSelect(IDC_MAIN_LISTPAIRS, 0);
    EXPECT_EQ(w.portPanel().caption(kTabTransmit), "001 - (01,01,01)");
    EXPECT_EQ(w.portPanel().caption(kTabReceive), "002 - (01,02,01)");
    // The tab shows the port's stored settings.
    const PortStructure& tx = data.PortTable[0];
    EXPECT_EQ(c.text(PortPanel::id(kTabTransmit, kPanelProtocol)), "All 0s");
    EXPECT_EQ(c.selection(PortPanel::id(kTabTransmit, kPanelSpeedLevel)), tx.iSpeedLevel);
    char mac[13];
    std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", tx.MACSourceAddr[0],
                  tx.MACSourceAddr[1], tx.MACSourceAddr[2], tx.MACSourceAddr[3],
                  tx.MACSourceAddr[4], tx.MACSourceAddr[5]);
    EXPECT_EQ(c.text(PortPanel::id(kTabTransmit, kPanelMacSrc)), mac);
    c.userSelect(PortPanel::id(kTabTransmit, kPanelProtocol), kContentUdp);
    EXPECT_EQ(tx.iProtocol, kContentUdp);
    w.pairSelection().BuildPairBlock();
    PortPairStruct record{};
    ASSERT_TRUE(GetPortPair(data, 0, record));
    EXPECT_EQ(record.RxPort.iSlot, 1);
    EXPECT_EQ(record.RxPort.iPortIndex, 2);
    EXPECT_EQ(record.TxPort.iPortIndex, 1);
    EXPECT_TRUE(prompts.asked.empty());
}

} // namespace
} // namespace benchgui::testing
