// What a latency run waits for, counted on the libraries' clock and named by what the results
// window's status bar says meanwhile: one one-second trial of one pair on the chassis with a GPS
// receiver, where each group start and stop of the run waits for a common GPS time.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/results/progress_texts.h"

#include <cstdint>
#include <map>
#include <string>

namespace benchgui::testing {
namespace {

class GpsChassis : public BenchkitProgramTest {
protected:
    GpsChassis() { chassisFile_ = "rate-tests-gps.chassis"; }
};

TEST_F(GpsChassis, ALatencyRunWaitsWhatItsStepsGiveUnderTheirStatus) {
    std::map<std::string, int64_t> waited; // milliseconds by the status shown meanwhile
    watchWaits([&waited](int64_t ms) {
        waited[GuiDriver::window(kResultsWindow) == nullptr
                   ? "(no results window)"
                   : PanelText(kResultsWindow, kPanelStatus)] += ms;
    });
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kLatency});
        d.ask([&waited] {
            waited.clear();
            return true;
        });
        d.click(kMainWindow, IDC_MAIN_COMMANDLATENCY);
        d.waitForWindow(kResultsWindow);
        d.waitUntil("the end of the run", [] { return RunEnded(); });
        LeaveResults(d);
        leaveProgram(d);
    });
    EXPECT_EQ(status, 0);
    const std::map<std::string, int64_t> expected = {
        // The ports' set-up settles before their negotiation is looked at.
        {"Performing test setup...", 2000},
        // A pause before the pair's fill patterns.
        {"Performing test setup for (1,1,1) and (1,2,1)...", 1000},
        // Before the learning bursts, then each of the three learning cycles; the frames of the
        // last one are given two seconds through the device.
        {"Performing learning packets...", 1000},
        {"Performing learning packets trial #1...", 1000},
        {"Performing learning packets trial #2...", 1000},
        {"Performing learning packets trial #3...", 1000 + 2000},
        // Before the receiver's learning counters are read.
        {"Receiving learning results for (1,1,1) and (1,2,1)...", 500},
        // The stop and the start before the trial, each placed 10 s a link and 20 s ahead of the
        // GPS time and waited for 4 s beyond, and the second between them.
        {"Setup GPS support...", 34000 + 1000 + 34000},
        {"Transmitting 1 of 1 seconds", 1000},
        // The delay after transmit, two quiet readings of the receiver's counters, and the
        // pause after the first pair's.
        {"Receiving test results...", 2000 + 2 * 200 + 1000},
        // The clean-up's stop, timed like the others, once the run has ended.
        {"Ready", 34000},
    };
    EXPECT_EQ(waited, expected);
}

} // namespace
} // namespace benchgui::testing
