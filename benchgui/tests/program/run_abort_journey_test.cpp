// A chassis that answers no synchronisation cannot time a run ("Offered (actual) Load"): the
// error names the call as the library's texts write it, and Abort ends the run there, without
// the trial's window running out first.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"

#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

constexpr int kTrialSeconds = 60;

class UnsynchronisedChassis : public BenchkitProgramTest {
protected:
    UnsynchronisedChassis() { chassisLines_ = "gps-mode NONE\n"; }
};

TEST_F(UnsynchronisedChassis, AbortEndsTheOfferedLoadRun) {
    std::string error;
    std::vector<std::string> later;
    double afterAbort = -1;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kLatency}, true, kTrialSeconds);
        d.click(kMainWindow, IDC_MAIN_COMMANDLATENCY);
        d.waitForWindow(kResultsWindow);
        error = d.messageText().toStdString();
        const double answered = virtualSeconds();
        d.answerMessage("Abort");
        later = AwaitRunEnd(d, "Abort");
        afterAbort = virtualSeconds() - answered;
        LeaveResults(d);
        leaveProgram(d);
    });
    EXPECT_EQ(status, 0);
    // The line that names the place in the library is the library's own.
    EXPECT_TRUE(error.starts_with("Line: ")) << error;
    EXPECT_TRUE(error.ends_with(", Filename:latency, (Error code:-31), Invalid synchronization "
                                "configuration.\nHGRunFixedTime(TrialLength)"))
        << error;
    EXPECT_EQ(later, std::vector<std::string>{});
    EXPECT_GE(afterAbort, 0);
    EXPECT_LT(afterAbort, kTrialSeconds) << "the run went on after Abort";
}

} // namespace
} // namespace benchgui::testing
