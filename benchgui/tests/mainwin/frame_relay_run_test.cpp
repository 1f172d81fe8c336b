// A back-to-back test over the two serial frame-relay ports of the frame-relay chassis, from the
// main window's test button through the real benchmark library against the emulator, in
// virtual time: the WAN sections of the configuration reach the cards (LMI, DLCI 100 and 200,
// which the emulated network joins) and the library's result reaches the sheet.
#include "benchgui/core/sig_file.h"

#include "mainwin/bench_run_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace benchgui::testing {
namespace {

class FrameRelayRun : public BenchRunTest {
protected:
    void SetUp() override {
        BenchRunTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            StartBench({"frame-relay.chassis", "Frame relay bench", "frame-relay.sig", false}));
        data.UseCustomSizes = kTrue;
        data.CustomNumberSizes = 1;
        data.ReportFilenameBack2Back = (dir / "Back2Bk").string();
        data.TestDuration[size_t(kBack2Back)] = 1;
        data.TestNoOfTrials[size_t(kBack2Back)] = 1;
        data.customTable(kBack2Back)[0] = {64, 100, 1, 100, 10, 1, 0};
    }
};

TEST_F(FrameRelayRun, BackToBackOverTheTwoFrameRelayPorts) {
    const PortStructure& first = data.PortTable[0];
    EXPECT_EQ(first.FR.Lmi.ucLinkManagement, 1);
    EXPECT_EQ(first.FR.Pvc.uiDLCI, 100);
    EXPECT_EQ(data.PortTable[1].FR.Pvc.uiDLCI, 200);
    EXPECT_EQ(data.PortTable[1].FR.Line.ulSpeed, 1024000u);
    window->TestButton(kBack2Back);
    EXPECT_EQ(data.TestRunning, kFalse);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text;
    EXPECT_EQ(cell(kBack2Back, 8, 3), "(01,04,01) to (01,05,01)    Burst Size (frames)");
    EXPECT_EQ(cell(kBack2Back, 9, 3), "1024.0K-1024.0K");
    EXPECT_EQ(cell(kBack2Back, 10, 1), "64");
    EXPECT_EQ(cell(kBack2Back, 10, 2), "100.00");
    EXPECT_EQ(cell(kBack2Back, 10, 3), "1969");
    EXPECT_EQ(cell(kBack2Back, 10, 4), "1969");
}

// The port settings reach the cards: with a DLCI the network does not join, LMI never reports
// the first port's PVC active and no burst is measured.
TEST_F(FrameRelayRun, ADlciTheNetworkDoesNotJoinPassesNoBurst) {
    data.PortTable[1].FR.Pvc.uiDLCI = 300;
    window->TestButton(kBack2Back);
    EXPECT_EQ(data.TestRunning, kFalse);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Port (1, 4, 1): PVC 100 activation timeout occurred.\n");
    EXPECT_EQ(cell(kBack2Back, 10, 3), "");
}

} // namespace
} // namespace benchgui::testing
