// Test runs from the main window through the real benchmark library against a chassis emulator,
// in virtual time: the library's clock (and, when asked, the chassis library's) on the
// emulator's time, the library's HTML pages and dumps written into the test's own folder.
#pragma once

#include "benchgui/mainwin/test_run_host.h"

#include "mainwin/main_window_fixture.h"
#include "mainwin/virtual_clocks.h"

#include "test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace benchgui::testing {

class BenchRunTest : public MainWindowTest {
protected:
    // The bench a test runs on: the emulator's chassis file, the stored connection's name, the
    // configuration file of the benchmark examples, and whether the chassis library's waits are
    // virtual too.
    struct Bench {
        const char* chassisFile;
        const char* connection;
        const char* sigFile;
        bool virtualLinkClock;
    };

    // Starts the window on an emulator of the bench, loads its configuration and makes the run.
    void StartBench(const Bench& bench) {
        namespace fs = std::filesystem;
        workingDir_ = fs::current_path();
        fs::current_path(dir);
        chassis_sim::ChassisEmulator& e = StartEmulator(bench.chassisFile);
        e.Traffic().SetClock(&time_);
        StoreConnections({ConnectionTo(e, bench.connection)});
        FrmMain1& w = Window();
        ASSERT_TRUE(w.Startup());
        installClock_ = reinterpret_cast<void (*)(benchlib::BenchClock*)>(
            tbx::com::symbol(w.libraries().bench(), kInstallClock));
        ASSERT_NE(installClock_, nullptr);
        installClock_(&clock_);
        if (bench.virtualLinkClock) {
            const auto steadyClock = reinterpret_cast<qvtbx::LinkClock& (*)()>(
                tbx::com::symbol(w.libraries().chassis(), kGetLinkClock));
            setLinkClock_ = reinterpret_cast<void (*)(qvtbx::LinkClock*)>(
                tbx::com::symbol(w.libraries().chassis(), kSetLinkClock));
            ASSERT_NE(steadyClock, nullptr);
            ASSERT_NE(setLinkClock_, nullptr);
            linkClock_ = std::make_unique<VirtualLinkClock>(time_, steadyClock());
            setLinkClock_(linkClock_.get());
        }
        data.SigFilePath = (fs::path(BENCHKIT_EXAMPLES_DIR) / bench.sigFile).string();
        AddToRecentFiles(data, w); // as File Open does
        w.pairSelection().InitPairLists();
        w.LoadConfiguration();
        run = std::make_unique<MainTestRun>(w, data);
        w.parts.buildPairBlock = [&w] { w.pairSelection().BuildPairBlock(); };
    }
    void TearDown() override {
        run.reset();
        if (installClock_ != nullptr) {
            installClock_(nullptr);
        }
        if (setLinkClock_ != nullptr) {
            setLinkClock_(nullptr);
        }
        if (!workingDir_.empty()) {
            std::filesystem::current_path(workingDir_);
        }
        MainWindowTest::TearDown();
    }
    // A cell of a results sheet; the sheet on show stays.
    std::string cell(int32_t sheet, int32_t row, int32_t col) {
        tbxui::Workbook& book = run->results().book();
        const int32_t shown = book.currentSheet();
        book.setCurrentSheet(sheet);
        std::string text = book.textAt(row, col);
        book.setCurrentSheet(shown);
        return text;
    }

    // Milliseconds of the emulator's time since the bench started.
    int64_t virtualMs() { return time_.NowNs() / kNsPerMs; }

    std::unique_ptr<MainTestRun> run;

private:
    static constexpr int64_t kNsPerMs = 1000000;
    static constexpr char kInstallClock[] = "_ZN8benchlib12InstallClockEPNS_10BenchClockE";
    static constexpr char kSetLinkClock[] = "_ZN5qvtbx12SetLinkClockEPNS_9LinkClockE";
    static constexpr char kGetLinkClock[] = "_ZN5qvtbx12GetLinkClockEv";

    chassis_sim::ManualSimClock time_;
    VirtualClock clock_{time_};
    std::unique_ptr<VirtualLinkClock> linkClock_;
    void (*installClock_)(benchlib::BenchClock*) = nullptr;
    void (*setLinkClock_)(qvtbx::LinkClock*) = nullptr;
    std::filesystem::path workingDir_;
};

} // namespace benchgui::testing
