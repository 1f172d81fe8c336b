// A back-to-back test over the two serial frame-relay ports of the frame-relay chassis, from the
// main window's test button through the real benchmark library against the emulator, in
// virtual time: the WAN sections of the configuration reach the cards (LMI, DLCI 100 and 200,
// which the emulated network joins) and the library's result reaches the sheet.
#include "benchgui/core/sig_file.h"
#include "benchgui/mainwin/test_run_host.h"

#include "mainwin/main_window_fixture.h"

#include "host/bench_hooks.h"
#include "test_paths.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kInstallClock[] = "_ZN8benchlib12InstallClockEPNS_10BenchClockE";

class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

class FrameRelayRun : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        workingDir_ = fs::current_path();
        fs::current_path(dir);
        chassis_sim::ChassisEmulator& e = StartEmulator("frame-relay.chassis");
        e.Traffic().SetClock(&time_);
        StoreConnections({ConnectionTo(e, "Frame relay bench")});
        FrmMain1& w = Window();
        ASSERT_TRUE(w.Startup());
        installClock_ = reinterpret_cast<void (*)(benchlib::BenchClock*)>(
            tbx::com::symbol(w.libraries().bench(), kInstallClock));
        ASSERT_NE(installClock_, nullptr);
        installClock_(&clock_);
        data.SigFilePath = (fs::path(BENCHKIT_EXAMPLES_DIR) / "frame-relay.sig").string();
        AddToRecentFiles(data, w);
        w.pairSelection().InitPairLists();
        w.LoadConfiguration();
        run = std::make_unique<MainTestRun>(w, data);
        w.parts.buildPairBlock = [&w] { w.pairSelection().BuildPairBlock(); };
        data.UseCustomSizes = kTrue;
        data.CustomNumberSizes = 1;
        data.ReportFilenameBack2Back = (dir / "Back2Bk").string();
        data.TestDuration[size_t(kBack2Back)] = 1;
        data.TestNoOfTrials[size_t(kBack2Back)] = 1;
        data.customTable(kBack2Back)[0] = {64, 100, 1, 100, 10, 1, 0};
    }
    void TearDown() override {
        run.reset();
        if (installClock_ != nullptr) {
            installClock_(nullptr);
        }
        fs::current_path(workingDir_);
        MainWindowTest::TearDown();
    }
    std::string cell(int32_t sheet, int32_t row, int32_t col) {
        tbxui::Workbook& book = run->results().book();
        book.setCurrentSheet(sheet);
        return book.textAt(row, col);
    }

    std::unique_ptr<MainTestRun> run;

private:
    chassis_sim::ManualSimClock time_;
    VirtualClock clock_{time_};
    void (*installClock_)(benchlib::BenchClock*) = nullptr;
    fs::path workingDir_;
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
