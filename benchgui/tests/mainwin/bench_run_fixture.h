// Test runs from the main window through the real benchmark library against a chassis emulator,
// in virtual time: the library's clock (and, when asked, the chassis library's) on the
// emulator's time, the library's HTML pages and dumps written into the test's own folder.
#pragma once

#include "benchgui/mainwin/test_run_host.h"

#include "mainwin/main_window_fixture.h"

#include "host/bench_hooks.h"
#include "link/link_clock.h"
#include "test_paths.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace benchgui::testing {

// The library's waits advance the emulator's clock.
class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / kNsPerMs; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    static constexpr int64_t kNsPerMs = 1000000;
    chassis_sim::ManualSimClock& clock_;
};

// The chassis library's clock on the same time: the test thread's own waits (the pauses between
// settings and the wait for a synchronised start) pass at once and move it on, while waits for
// the emulator's replies and the library's other threads keep the real time they need.
class VirtualLinkClock final : public qvtbx::LinkClock {
public:
    VirtualLinkClock(chassis_sim::ManualSimClock& clock, qvtbx::LinkClock& steady)
        : clock_(clock), steady_(steady) {}
    int64_t NowMs() override { return clock_.NowNs() / kNsPerMs; }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        if (fd < 0) {
            clock_.AdvanceMs(milliseconds);
            return false;
        }
        return steady_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        if (std::this_thread::get_id() == testThread_) {
            clock_.AdvanceMs(milliseconds);
            return;
        }
        steady_.WaitCondition(condition, lock, milliseconds);
    }

private:
    static constexpr int64_t kNsPerMs = 1000000;
    chassis_sim::ManualSimClock& clock_;
    qvtbx::LinkClock& steady_;
    std::thread::id testThread_ = std::this_thread::get_id();
};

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

    std::unique_ptr<MainTestRun> run;

private:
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
