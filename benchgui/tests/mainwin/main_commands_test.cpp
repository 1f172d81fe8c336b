// The main window's Run, Setup, View and Help commands, the port panel's tab change and the
// device under test's name boxes.
#include "mainwin/main_window_fixture.h"

#include "benchgui/setup/frm_html.h"
#include "benchgui/setup/frm_setup.h"

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;
using namespace tbxui;
using Shown = std::tuple<int32_t, int32_t, bool>;

class MainCommandsTest : public MainWindowTest {
protected:
    // A window whose test runs are recorded, with one pair unless told otherwise.
    FrmMain1& recordingWindow() {
        parts.buildPairBlock = [this] {
            data.Pairs = std::make_unique<PairBlock>(pairs);
            data.PairCount = pairs;
        };
        parts.checkTestAllowed = [] { return true; };
        parts.runTest = [this] {
            ran.push_back(data.TestType);
            if (stopAt == data.TestType) {
                data.StopRequested = kTrue; // the results window's stop
            }
        };
        parts.displayPort = [this](int32_t tab, int32_t port, bool activate) {
            shown.emplace_back(tab, port, activate);
        };
        FrmMain1& w = Window();
        w.ConfigButtons(true);
        return w;
    }
    void tabs(FrmMain1& w, const char* first, const char* second) {
        ControlSet& c = w.controls();
        c.clearItems(IDC_MAIN_SSTAB1);
        c.addItem(IDC_MAIN_SSTAB1, first);
        c.addItem(IDC_MAIN_SSTAB1, second);
    }

    int32_t pairs = 1;
    int32_t stopAt = 0;
    std::vector<int32_t> ran;
    std::vector<Shown> shown;
};

TEST_F(MainCommandsTest, RunAllRunsTheAllowedTestsInTurn) {
    FrmMain1& w = recordingWindow();
    w.menus().setEnabled("mnuRunLatency", -1, false);
    data.StopRequested = kTrue; // left from an earlier run
    EXPECT_TRUE(w.menus().choose("mnuRunAll"));
    EXPECT_EQ(ran, (std::vector<int32_t>{kThroughput, kFrameLoss, kBack2Back}));
    EXPECT_EQ(data.RunAllActive, kTrue);
    EXPECT_EQ(data.LogSheetIndex, 6);
    EXPECT_TRUE(prompts.asked.empty());
    // The next single test clears the run-all state.
    data.Connected = kTrue;
    w.ShowConnectionState();
    w.TestButton(kLatency);
    EXPECT_EQ(data.RunAllActive, kFalse);
    EXPECT_EQ(data.ReportRowCount, 1);
}

TEST_F(MainCommandsTest, AStopDuringRunAllSkipsTheRemainingTests) {
    FrmMain1& w = recordingWindow();
    stopAt = kThroughput;
    w.RunAll();
    EXPECT_EQ(ran, (std::vector<int32_t>{kThroughput}));
}

TEST_F(MainCommandsTest, RunAllWithoutPairsRunsNothing) {
    pairs = 0;
    FrmMain1& w = recordingWindow();
    prompts.answer(IDOK);
    w.RunAll();
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "No pairs are selected!");
    EXPECT_EQ(prompts.asked[0].type, MB_ICONSTOP);
}

TEST_F(MainCommandsTest, ATabChangeShowsTheTabsPortAndATabWithoutOneChangesNothing) {
    FrmMain1& w = recordingWindow();
    tabs(w, "003 - (01,02,01)", " ");
    w.controls().userSelect(IDC_MAIN_SSTAB1, 1);
    w.controls().userSelect(IDC_MAIN_SSTAB1, 0);
    EXPECT_EQ(shown, (std::vector<Shown>{{0, 3, true}}));
}

TEST_F(MainCommandsTest, AllTesselsShowsTheActiveTabsPortAgainOrBlanksBothTabs) {
    FrmMain1& w = recordingWindow();
    EXPECT_FALSE(w.menus().find("mnuSetupAllTessels")->enabled); // until its dialog comes
    EXPECT_FALSE(w.menus().find("mnuTrafficDescriptor")->enabled);
    int32_t opened = 0;
    w.setAllTesselsDialog([&] {
        ++opened;
        return std::make_unique<FormMsg>();
    });
    EXPECT_TRUE(w.menus().find("mnuSetupAllTessels")->enabled);
    tabs(w, " ", "005 - (01,03,01)");
    w.controls().setSelection(IDC_MAIN_SSTAB1, 0);
    shown.clear();
    w.menus().choose("mnuSetupAllTessels");
    w.controls().setSelection(IDC_MAIN_SSTAB1, 1);
    shown.clear();
    w.toolbar().click("SetupAll");
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shown, (std::vector<Shown>{{1, 5, true}}));
    w.controls().setSelection(IDC_MAIN_SSTAB1, 0);
    shown.clear();
    w.SetupAllTessels();
    EXPECT_EQ(shown, (std::vector<Shown>{{kNoTab, 0, false}}));
}

TEST_F(MainCommandsTest, TheTrafficDescriptorEntryOpensItsDialogOnceItIsThere) {
    FrmMain1& w = recordingWindow();
    int32_t opened = 0;
    w.setTrafficDescriptorDialog([&] {
        ++opened;
        return std::make_unique<FormMsg>();
    });
    EXPECT_TRUE(w.menus().find("mnuTrafficDescriptor")->enabled);
    w.menus().choose("mnuTrafficDescriptor");
    EXPECT_EQ(opened, 1);
}

TEST_F(MainCommandsTest, TheVendorBoxMarksTheConfigurationAtOnceAndStoresTheNameWhenLeft) {
    FrmMain1& w = recordingWindow();
    data.VendorName = "Vendor";
    w.controls().userFocus(IDC_MAIN_TEXTVENDOR);
    w.controls().userType(IDC_MAIN_TEXTVENDOR, "Acme");
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_EQ(data.VendorName, "Vendor");
    w.controls().userFocus(IDC_MAIN_TEXTPRODUCT);
    EXPECT_EQ(data.VendorName, "Acme");
    w.controls().userType(IDC_MAIN_TEXTPRODUCT, "Router 9");
    w.controls().userFocusAway();
    EXPECT_EQ(data.ProductName, "Router 9");
}

TEST_F(MainCommandsTest, LoadingAConfigurationShowsItsNamesAndLeavesItUnmodified) {
    FrmMain1& w = recordingWindow();
    const fs::path file = dir / "named.sig";
    std::ofstream(file, std::ios::binary)
        << "[Setup]\r\nVendorName=Acme\r\nProductName=Router 9\r\n";
    data.SigFilePath = file.string();
    AddToRecentFiles(data, w);
    w.LoadConfiguration();
    EXPECT_EQ(w.controls().text(IDC_MAIN_TEXTVENDOR), "Acme");
    EXPECT_EQ(w.controls().text(IDC_MAIN_TEXTPRODUCT), "Router 9");
    EXPECT_EQ(data.ConfigModified, kFalse);
}

TEST_F(MainCommandsTest, TestConfigurationLeavesTheTestCommandsDisabledWhileDisconnected) {
    FrmMain1& w = recordingWindow();
    std::vector<std::string> captions;
    modal = [&](Form& form) {
        captions.push_back(form.caption());
        form.controls().userClick(IDC_SETUP_COMMAND1);
    };
    EXPECT_TRUE(w.menus().choose("mnuSetupTest"));
    EXPECT_EQ(captions, (std::vector<std::string>{"Setup Test Configuration"}));
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_FALSE(w.controls().isEnabled(IDC_MAIN_COMMANDTHROUGHPUT));
    EXPECT_FALSE(w.menus().find("mnuRunAll")->enabled);
    EXPECT_EQ(w.mousePointer(), Form::kPointerDefault);
    // Connected, the pair checks decide: offered load disables throughput.
    data.Connected = kTrue;
    data.TestParams.OfferedLoad = 1;
    w.controls().addItem(IDC_MAIN_LISTPAIRS, "(01,01,01) --> (01,02,01)");
    w.toolbar().click("TestSetup");
    EXPECT_FALSE(w.controls().isEnabled(IDC_MAIN_COMMANDTHROUGHPUT));
    EXPECT_TRUE(w.controls().isEnabled(IDC_MAIN_COMMANDLATENCY));
    EXPECT_TRUE(w.menus().find("mnuRunAll")->enabled);
}

TEST_F(MainCommandsTest, HtmlSetupOpensItsDialogAndTheHiddenPresetsSetTheTests) {
    FrmMain1& w = recordingWindow();
    std::vector<std::string> captions;
    modal = [&](Form& form) {
        captions.push_back(form.caption());
        form.controls().userType(IDC_HTML_PATHTEXT, "reports");
    };
    w.menus().choose("mnuSetupHTML");
    EXPECT_EQ(captions, (std::vector<std::string>{"HTML Report Setup"}));
    EXPECT_EQ(data.HTMLOutputPath, "reports");
    EXPECT_FALSE(w.menus().find("mnuRFC")->visible);
    EXPECT_FALSE(w.menus().find("mnuQuick")->visible);
    w.menus().onClick({"mnuRFC", -1});
    EXPECT_EQ(data.TestNoOfTrials[kLatency], 20);
    w.menus().onClick({"mnuQuick", -1});
    EXPECT_EQ(data.TestDuration[kLatency], 10);
}

TEST_F(MainCommandsTest, AboutRestartsTheLinkWatchdogOnlyWhileConnected) {
    FrmMain1& w = recordingWindow();
    for (const bool connected : {false, true}) {
        data.Connected = connected ? kTrue : kFalse;
        w.ShowAbout();
        EXPECT_EQ(clock.isActive(kTimer1), connected);
    }
}

} // namespace
} // namespace benchgui::testing
