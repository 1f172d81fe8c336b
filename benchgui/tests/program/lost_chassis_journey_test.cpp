// A chassis lost in the middle of a run: the emulator ends while Throughput transmits, the run's
// errors are answered Abort, and the link watchdog finds the chassis gone and disconnects. The
// configuration stays as it was opened, its pair in the lists and in the file saved afterwards;
// only the connection's state changes.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/results/progress_texts.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kWatchdogMs = 30000;

// The sections of a configuration file behind its "Setup" section: the ports, then the pairs.
std::string PairsAndPorts(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t ports = all.find("\r\n[0");
    return ports == std::string::npos ? std::string() : all.substr(ports);
}

TEST_F(BenchkitProgramTest, ALostChassisLeavesTheConfigurationAsOpened) {
    const fs::path opened = dir_ / "out" / "pairs.sig";
    const fs::path saved = dir_ / "out" / "after.sig";
    std::vector<std::string> runErrors;
    // The chassis goes while the trial transmits: at a wait of the run, between its calls.
    bool gone = false;
    watchWaits([this, &gone](int64_t) {
        if (!gone && PanelText(kResultsWindow, kPanelStatus).starts_with("Transmitting")) {
            emulator_->Stop();
            gone = true;
        }
    });
    std::string lost;
    std::string state;
    int pairs = -1;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kThroughput});
        d.chooseMenu(kMainWindow, "mnuFileSaveAs");
        d.chooseFile(QString::fromStdString(opened.string()));
        d.waitUntil("the saved configuration", [opened] { return fs::exists(opened); });

        d.click(kMainWindow, IDC_MAIN_COMMANDTHROUGHPUT);
        d.waitForWindow(kResultsWindow);
        runErrors = AwaitRunEnd(d, "Abort");
        LeaveResults(d);

        passTimerTime(d, kWatchdogMs);
        lost = d.messageText().toStdString();
        d.answerMessage("OK");
        d.waitUntil("the disconnection",
                    [] { return PanelText(kMainWindow, 1) == "Disconnected"; });
        state = d.ask([] { return PanelText(kMainWindow, 1); });
        pairs = d.ask([] { return ListCount(kMainWindow, IDC_MAIN_LISTPAIRS); });
        d.chooseMenu(kMainWindow, "mnuFileSaveAs");
        d.chooseFile(QString::fromStdString(saved.string()));
        d.waitUntil("the configuration saved again", [saved] { return fs::exists(saved); });
        leaveProgram(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(runErrors.empty()) << "the run met the lost chassis";
    EXPECT_EQ(lost, "Communication with Tarnbox (IP: 127.0.0.1) lost. Investigate and take "
                    "corrective action.");
    EXPECT_EQ(state, "Disconnected");
    EXPECT_EQ(pairs, 1);
    // The ports' and the pairs' sections as opened (the run leaves its trial settings behind).
    EXPECT_EQ(PairsAndPorts(saved), PairsAndPorts(opened));
    EXPECT_NE(PairsAndPorts(saved).find("[121]\r\nPairs= 1\r\n1="), std::string::npos)
        << PairsAndPorts(saved);
}

} // namespace
} // namespace benchgui::testing
