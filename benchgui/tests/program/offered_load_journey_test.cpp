// "Offered (actual) Load" times each trial on the chassis, a fixed-time run, which needs a chassis
// that can start its traffic by itself: the emulator's default chassis does.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"

#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

TEST_F(BenchkitProgramTest, OfferedLoadRunsOnTheDefaultChassis) {
    std::string row;
    std::vector<std::string> messages;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kLatency}, true);
        d.click(kMainWindow, IDC_MAIN_COMMANDLATENCY);
        d.waitForWindow(kResultsWindow);
        messages = AwaitRunEnd(d, "Ignore");
        row = d.ask([] { return ShownRow(kSheetRow); });
        LeaveResults(d);
        leaveProgram(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_TRUE(row.starts_with("64 | 50.00 | ")) << row;
}

} // namespace
} // namespace benchgui::testing
