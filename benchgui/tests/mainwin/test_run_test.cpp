// Test runs from the main window's test button through the real benchmark library against the
// emulator's device under test, in virtual time: the throughput sheet, the report sheet and the
// report file of a run, the progress panels and log, and a stop in the middle of a run.
#include "benchgui/core/sig_file.h"
#include "benchgui/mainwin/test_run_host.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/setup/frm_setup.h"

#include "mainwin/bench_run_fixture.h"

#include "host/bench_hooks.h"
#include "test_paths.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;

class TestRunTest : public BenchRunTest {
protected:
    // The chassis of the bench: the rate tests' device under test, without GPS.
    virtual const char* chassisFile() const { return "rate-tests.chassis"; }
    void SetUp() override {
        BenchRunTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartBench({chassisFile(), "Rate bench", "rate-tests.sig", true}));
        // One one-second trial of 64-byte frames.
        data.UseCustomSizes = kTrue;
        data.CustomNumberSizes = 1;
        data.ReportFilenameThroughput = (dir / "Throughp").string();
        data.ReportFilenameLatency = (dir / "Latency").string();
        for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
            data.TestDuration[size_t(t)] = 1;
            data.TestNoOfTrials[size_t(t)] = 1;
            data.customTable(t)[0] = {64, 100, 1, 100, 10, 1, 0};
        }
    }
};

TEST_F(TestRunTest, ThroughputButtonRunsTheStepAndFillsTheWorkbook) {
    window->TestButton(kThroughput);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    const int32_t sheet = kThroughput;
    EXPECT_EQ(cell(sheet, 8, 1), "Frame Size");
    EXPECT_EQ(cell(sheet, 8, 2), "Passed Rate(%)");
    EXPECT_EQ(cell(sheet, 8, 3), "(01,01,01) to (01,02,01) (pks/sec)");
    EXPECT_EQ(cell(sheet, 8, 4), "Total");
    EXPECT_EQ(cell(sheet, 9, 3), "100M -100M ");
    EXPECT_EQ(cell(sheet, 10, 1), "64");
    EXPECT_EQ(cell(sheet, 10, 2), "67.20");
    EXPECT_EQ(cell(sheet, 10, 3), "100000");
    EXPECT_EQ(cell(sheet, 10, 4), "100000");
    EXPECT_EQ(cell(kReportSheet, 1, 1),
              "Varnholt Davodedizovize - Tarnbox Throughput Test Results");
    EXPECT_EQ(cell(kReportSheet, 24, 1), "(01,01,01) to (01,02,01)         100000");
    EXPECT_EQ(cell(kReportSheet, 36, 1), "Percentage                        67.20");
    EXPECT_EQ(data.ReportRowCount, 42);
    EXPECT_FALSE(fs::exists(dir / "Throughp.040"));
    EXPECT_EQ(data.ResultsUnsaved, kTrue);
    EXPECT_TRUE(clock.isActive(kTimer1));
    EXPECT_EQ(run->results().panel(kPanelFrameSize), "Frame size: 64");
    EXPECT_TRUE(run->results().commandsEnabled());
    EXPECT_FALSE(run->results().stopEnabled());
    // Closing the results (saved first) brings the hidden main window back.
    EXPECT_FALSE(window->visible());
    data.ResultsUnsaved = kFalse;
    EXPECT_TRUE(run->results().unload(tbxui::UnloadMode::Code));
    EXPECT_TRUE(window->visible());
}

// The same bench on a chassis with a GPS receiver.
class GpsTestRunTest : public TestRunTest {
protected:
    const char* chassisFile() const override { return "rate-tests-gps.chassis"; }
};

// A latency run asks for the chassis' synchronised start (separate hub commands 3): the emulated
// GPS master starts and stops the group at the action time it was given, in virtual time.
TEST_F(GpsTestRunTest, LatencyButtonRunsTheSynchronisedStep) {
    // 1250-byte frames at full load stay below the device's 100,000 frames a second.
    data.customTable(kLatency)[0] = {1250, 100, 1, 100, 10, 1, 0};
    data.TestParams.ShowStoreForwardLatency = 1;
    const auto startedAt = std::chrono::steady_clock::now();
    window->TestButton(kLatency);
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(20))
        << "the waits for the action time are virtual";
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    EXPECT_EQ(cell(kLatency, 8, 3), "(01,01,01) to (01,02,01) (us)-CT");
    EXPECT_EQ(cell(kLatency, 8, 5), "(01,01,01) to (01,02,01) (us)-S&F");
    EXPECT_EQ(cell(kLatency, 10, 1), "1250");
    EXPECT_EQ(cell(kLatency, 10, 3), "140.0");
    EXPECT_EQ(cell(kLatency, 10, 5), "40.0");
    EXPECT_EQ(cell(kReportSheet, 1, 1), "Varnholt Davodedizovize - Tarnbox Latency Test Results");
    EXPECT_EQ(cell(kReportSheet, 23, 1), "(01,01,01) to (01,02,01)          140.0");
    EXPECT_EQ(cell(kReportSheet, 31, 1), "(01,01,01) to (01,02,01)           40.0");
    EXPECT_FALSE(fs::exists(dir / "Latency.4E2"));
    EXPECT_TRUE(clock.isActive(kTimer1));
    const std::vector<std::string> lines = emulators.front()->ReceivedLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("GPS SYNC START ", 0) == 0; }),
              lines.end())
        << "the start was the synchronised one";
}

// The stop button, pressed while the chassis library waits for the GPS action time of the
// latency step's start (the library dispatches the window's events through its pump hook).
ResultsWindow* g_stopWindow = nullptr;
chassis_sim::ChassisEmulator* g_stopChassis = nullptr;
bool g_stopPressed = false;
std::function<int64_t()> g_virtualNow;
int64_t g_pressedAtMs = 0;
void PressStopOnceTheStartIsArmed() {
    const std::vector<std::string> lines = g_stopChassis->ReceivedLines();
    const bool armed = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("GPS SYNC START ", 0) == 0;
    });
    if (armed && !g_stopPressed) {
        g_stopPressed = true;
        g_pressedAtMs = g_virtualNow();
        g_stopWindow->StopTest();
    }
}

TEST_F(GpsTestRunTest, AStopDuringTheWaitForTheStartTimeEndsTheLatencyRunAtOnce) {
    data.customTable(kLatency)[0] = {1250, 100, 1, 100, 10, 1, 0};
    using ChassisPumpSetter = void (*)(void (*)());
    const auto setChassisPump = reinterpret_cast<ChassisPumpSetter>(
        tbx::com::symbol(window->libraries().chassis(), kChassisPumpSetter));
    ASSERT_NE(setChassisPump, nullptr);
    g_stopWindow = &run->results();
    g_stopChassis = emulators.front().get();
    g_stopPressed = false;
    g_virtualNow = [this] { return virtualMs(); };
    setChassisPump(PressStopOnceTheStartIsArmed);
    window->TestButton(kLatency);
    setChassisPump(nullptr);
    ASSERT_TRUE(g_stopPressed);
    // The run ended within a second of the press, far from the 34 s of the start's wait.
    EXPECT_LT(virtualMs() - g_pressedAtMs, 1000);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_EQ(data.StopRequested, kTrue);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    EXPECT_EQ(cell(kLatency, 10, 3), "") << "the stopped step has no result";
    const std::vector<std::string> lines = emulators.front()->ReceivedLines();
    const auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("GPS SYNC START ", 0) == 0;
    });
    ASSERT_NE(start, lines.end());
    const std::string at = start->substr(std::string("GPS SYNC START ").size());
    EXPECT_NE(std::find(start, lines.end(), "GPS SYNC STOP " + at), lines.end())
        << "the armed start became a stop at the same time";
    EXPECT_TRUE(std::none_of(start, lines.end(), [](const std::string& l) {
        return l.rfind("AH GSA", 0) == 0;
    })) << "the group was not started";
}

// On a chassis without GPS the library refuses the synchronised hub commands, so a latency step
// costs exactly the waits of the benchmark library's test (one one-second trial, learning once):
// nothing waits for a GPS action time.
TEST_F(TestRunTest, LatencyStepOnAChassisWithoutGpsTakesOnlyTheTestsOwnWaits) {
    struct Wait {
        const char* what;
        int64_t ms;
    };
    constexpr Wait kWaits[] = {
        {"port set-up settling", 2000},
        {"test set-up of the pair", 1000},
        {"learning: before the cycles", 1000},
        {"learning: three cycles of 1000 ms", 3000},
        {"learning: after the cycles", 2000},
        {"learning: result of the pair", 500},
        {"settling after the stop before the start", 1000},
        {"transmission window of one second", 1000},
        {"delay after transmit (2 s)", 2000},
        {"the first pair's counters settle", 1000},
        {"receiver quiet: three readings 200 ms apart", 400},
    };
    int64_t expected = 0;
    for (const Wait& wait : kWaits) {
        expected += wait.ms;
    }
    // 1250-byte frames at full load stay below the device's 100,000 frames a second.
    data.customTable(kLatency)[0] = {1250, 100, 1, 100, 10, 1, 0};
    const int64_t startedAt = virtualMs();
    window->TestButton(kLatency);
    EXPECT_EQ(virtualMs() - startedAt, expected);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    EXPECT_EQ(cell(kLatency, 10, 3), "140.0");
    for (const std::string& line : emulators.front()->ReceivedLines()) {
        EXPECT_NE(line.rfind("GPS SYNC", 0), 0u) << line;
    }
}

// The results window's open dialog starts in the connection components' results folder: the
// default one while they use their default files, else the last one; its About is the main
// window's; the main window's View Results File shows it for viewing only.
TEST_F(TestRunTest, ResultsWindowTakesTheMainWindowsFolderAboutAndViewing) {
    const tbx::com::Ref<connkit::IUtility>& utility = window->connectionUtility();
    ASSERT_TRUE(utility);
    ResultsWindow& results = run->results();
    results.useServices(&prompts, nullptr, nullptr);
    utility->putDefResultsPath((dir / "default results").string());
    utility->putLastResultsPath((dir / "last results").string());
    for (const bool useDefault : {true, false}) {
        utility->putUseDefFiles(useDefault);
        prompts.answerFile(std::nullopt);
        EXPECT_FALSE(results.Open());
        ASSERT_FALSE(prompts.fileRequests.empty());
        EXPECT_EQ(prompts.fileRequests.back().initialDir,
                  (dir / (useDefault ? "default results" : "last results")).string());
    }

    std::vector<std::string> modals;
    modal = [&](tbxui::Form& form) {
        modals.push_back(form.caption());
        if (&form == &results) {
            EXPECT_EQ(data.ViewResultsOnly, kTrue);
            EXPECT_FALSE(results.menus().find("mnuRun")->visible);
        }
        form.unload(tbxui::UnloadMode::Code);
    };
    results.command("IDD_SHEET_ABOUT");
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_NE(modals[0].find("About"), std::string::npos) << modals[0];

    run->showResultsModal = [&](tbxui::Form& form) {
        form.load();
        modal(form);
    };
    ASSERT_TRUE(window->parts.viewResultsFile);
    window->parts.viewResultsFile();
    ASSERT_EQ(modals.size(), 2u);
    EXPECT_EQ(modals[1], "Results - Untitled");
    EXPECT_EQ(data.ViewResultsOnly, kFalse);
    EXPECT_EQ(data.TestRunning, kFalse);
}

TEST_F(TestRunTest, AStopInTheSecondOfThreeStepsEndsTheRun) {
    data.ReportFilenamePacketLoss = (dir / "PktLoss").string();
    data.customTable(kFrameLoss)[0] = {64, 80, 1, 100, 10, 1, 0};
    int32_t stepsSeen = 0;
    double lastRate = -1;
    bool stopped = false;
    // The stop button, pressed while the second step runs (the library pumps the window's
    // events through this hook).
    using PumpSetter = void (*)(std::function<void()>);
    const auto setPump = reinterpret_cast<PumpSetter>(
        tbx::com::symbol(window->libraries().bench(), kBenchPumpSetter));
    ASSERT_NE(setPump, nullptr);
    setPump([&] {
        if (data.TestParams.TestRate != lastRate) {
            lastRate = data.TestParams.TestRate;
            ++stepsSeen;
        }
        if (stepsSeen == 2 && !stopped) {
            stopped = true;
            EXPECT_TRUE(run->results().stopEnabled());
            EXPECT_FALSE(run->results().commandsEnabled());
            run->results().StopTest();
        }
    });
    window->TestButton(kFrameLoss);
    setPump({});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(stepsSeen, 2);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_EQ(data.StopRequested, kTrue);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    EXPECT_NE(cell(kFrameLoss, 10, 3), ""); // the first step's result
    EXPECT_EQ(cell(kFrameLoss, 11, 3), "");
    EXPECT_EQ(cell(kFrameLoss, 12, 3), ""); // none of the stopped step
    EXPECT_TRUE(run->results().commandsEnabled());
    EXPECT_TRUE(clock.isActive(kTimer1));
}

// Run All through the library: one 64-byte row per test, latency at half the line rate; each
// test fills its sheet's first step row and adds its block to "Reports".
TEST_F(TestRunTest, RunAllRunsTheFourTestsOneAfterTheOther) {
    data.ReportFilenamePacketLoss = (dir / "PktLoss").string();
    data.ReportFilenameBack2Back = (dir / "Back2Bck").string();
    data.customTable(kLatency)[0].InitRate = 50;
    data.customTable(kLatency)[0].MaxRate = 50;
    EXPECT_TRUE(window->menus().choose("mnuRunAll"));
    for (const auto& a : prompts.asked) {
        ADD_FAILURE() << a.text;
    }
    EXPECT_EQ(data.TestRunning, kFalse);
    const auto row10 = [&](int32_t sheet, int32_t last) {
        std::vector<std::string> cells;
        for (int32_t col = 2; col <= last; ++col) {
            cells.push_back(cell(sheet, 10, col));
        }
        return cells;
    };
    using Cells = std::vector<std::string>;
    EXPECT_EQ(cell(kThroughput, 10, 1), "64");
    EXPECT_EQ(row10(kThroughput, 4), (Cells{"67.20", "100000", "100000"}));
    EXPECT_EQ(row10(kLatency, 6), (Cells{"50.00", "45.2", "45.2", "40.1", "40.1"}));
    EXPECT_EQ(row10(kFrameLoss, 4), (Cells{"100.00", "32.757", "32.757"}));
    EXPECT_EQ(row10(kBack2Back, 4), (Cells{"100.00", "195", "195"}));
    int32_t blocks = 0;
    for (int32_t row = 1; row <= data.ReportRowCount; ++row) {
        blocks += cell(kReportSheet, row, 1).find("Test Results") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(data.RunAllActive, kTrue);
}

// The results window's Setup menu: the test configuration dialog and the two hidden presets.
TEST_F(TestRunTest, TheResultsWindowsSetupMenuOpensTheTestConfigurationAndRunsThePresets) {
    std::vector<std::string> captions;
    modal = [&](tbxui::Form& form) {
        captions.push_back(form.caption());
        form.controls().userClick(IDC_SETUP_COMMAND2);
    };
    run->results().command("IDD_SETUP_TEST");
    run->results().toolbar().click("TestSetup");
    EXPECT_EQ(captions, (std::vector<std::string>(2, "Setup Test Configuration")));
    EXPECT_FALSE(run->results().menus().find("mnuRFC")->visible);
    run->results().command("mnuRFC");
    EXPECT_EQ(data.TestDuration[kLatency], 120);
    EXPECT_EQ(data.CustomNumberSizes, 7);
    run->results().command("mnuQuick");
    EXPECT_EQ(data.TestDuration[kLatency], 10);
    EXPECT_EQ(data.ConfigModified, kFalse);
}

// View Results File opens a saved workbook in the results window, on view only.
TEST_F(TestRunTest, ViewResultsFileShowsASavedWorkbookWithoutSetUpOrRuns) {
    window->TestButton(kThroughput);
    tbxui::ScriptedPrompt filePrompts;
    run->results().useServices(&filePrompts, nullptr, nullptr);
    const std::string saved = (dir / "results.vts").string();
    ASSERT_EQ(run->results().book().write(saved, tbxui::kFileWorkbook), tbxui::kWbOk);
    data.ResultsUnsaved = kFalse;
    run->results().unload(tbxui::UnloadMode::Code);
    run->results().book().setCurrentSheet(kThroughput);
    run->results().book().setTextAt(10, 3, "");
    tbxui::FileAnswer chosen;
    chosen.path = saved;
    filePrompts.answerFile(chosen);
    bool viewOnly = false;
    // The user opens the saved file in the window shown for viewing.
    run->showResultsModal = [&](tbxui::Form& form) {
        form.load();
        viewOnly = !run->results().menus().find("IDD_SETUP")->visible &&
                   !run->results().menus().find("mnuRun")->visible;
        EXPECT_EQ(&form, &run->results());
        EXPECT_TRUE(run->results().Open());
    };
    EXPECT_TRUE(window->menus().choose("mnuViewResults"));
    EXPECT_TRUE(viewOnly);
    EXPECT_EQ(cell(kThroughput, 10, 3), "100000");
    EXPECT_EQ(data.ViewResultsOnly, kFalse);
}

} // namespace
} // namespace benchgui::testing
