// The benchmark program run as a whole in the test's process: its start function on the main
// thread, on Qt's offscreen platform, with the real libraries, against the chassis emulator in
// virtual time, and its user on a driver thread that plays it only through its windows. Nothing
// is written into the program's settings by the test: the program runs in a home, a system
// folder and a working folder of its own.
#pragma once

#include "chassis_emulator.h"
#include "gui_driver.h"
#include "mainwin/virtual_clocks.h"

#include "tbx/com/library.h"
#include "ui/core/dispatch.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tbxui::qt {
class WorkbookView;
} // namespace tbxui::qt

namespace benchgui::testing {

// Every wait's deadline: long enough for the address-sanitizer build on a busy machine
// (BENCHKIT_JOURNEY_DEADLINE seconds, when set, while a test is being written).
std::chrono::seconds ProgramDeadline();

// The screen the program runs on.
inline constexpr int kScreenWidth = 1360;
inline constexpr int kScreenHeight = 768;

inline constexpr char kMainWindow[] = "Benchwise - ";
inline constexpr char kConnectionsDialog[] = "Setup Tarnbox Connections";
inline constexpr char kConfirmDialog[] = "Tarnbox Connection Confirmation";
inline constexpr char kSetupDialog[] = "Setup Test Configuration";
inline constexpr char kResultsWindow[] = "Results - ";
inline constexpr int kSheetRow = 10; // a test sheet's first step

class BenchkitProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program on this thread while `user` plays it from another; the program's exit
    // status. A user step that failed or timed out has the program ended all the same.
    int runProgram(const std::function<void(GuiDriver&)>& user);
    // The user's last step: the program ends (the main thread returned from its start).
    void waitForEnd(const GuiDriver& d) const;
    // File ▸ Exit, the question whether to save the configuration, when it comes, answered No;
    // the program ends.
    void leaveProgram(const GuiDriver& d) const;
    std::string emulatorPort() const { return std::to_string(emulator_->Port()); }
    // The time the libraries' waits and the emulator's traffic run on, in seconds.
    double virtualSeconds() { return double(time_.NowNs()) / kNsPerSecond; }
    // Each wait of the libraries on the GUI thread, where the tests run, is told to `watch`
    // (there) as it passes, with its milliseconds. Set before the program runs.
    void watchWaits(const WaitWatch& watch);
    // The main window's timers see `ms` pass (on the GUI thread, where they fire), without
    // waiting for what they do.
    void passTimerTime(const GuiDriver& d, int64_t ms);
    const tbx::com::Library& chassisLibrary() const { return chassis_; }

    std::filesystem::path dir_;
    // The emulated chassis, a file of the emulator's chassis files, and lines added to it; set
    // before SetUp.
    std::string chassisFile_ = "rate-tests.chassis";
    std::string chassisLines_;
    std::atomic<bool> ended_ = false;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;

private:
    static constexpr double kNsPerSecond = 1e9;
    void startEmulator();
    void installClocks();
    void waitForApplication() const;
    void endProgram(GuiDriver& driver) const;

    std::filesystem::path outerDir_;
    chassis_sim::ManualSimClock time_;
    tbxui::FakeClock timers_;
    VirtualClock clock_{time_};
    std::unique_ptr<VirtualLinkClock> linkClock_;
    tbx::com::Library bench_;
    tbx::com::Library chassis_;
    void (*installClock_)(benchlib::BenchClock*) = nullptr;
    void (*setLinkClock_)(qvtbx::LinkClock*) = nullptr;
};

// GUI thread: the text of a status bar panel of a window; the number of entries of a list.
std::string PanelText(const QString& window, int panel);
int ListCount(const QString& window, int control);

// GUI thread: the results window's workbook view; a row of the sheet on show, its cells joined
// by " | " up to the last one in use; whether the results window's commands are back (no run
// going on).
tbxui::qt::WorkbookView* ResultsBook();
std::string ShownRow(int row);
bool RunEnded();

// GUI thread: what of a window the user cannot see on the screen: the window reaching past the
// screen's edge, a button of `buttons` hidden or outside the window; empty when all is in sight.
std::string OutOfSight(const QString& window, const std::vector<int>& buttons);

// The user opens the test configuration and sets 64-byte frames ("Use Custom" cleared) and one
// one-second trial on the pages of `tests`; the dialog stays open.
void OpenOneTrialOf64Bytes(const GuiDriver& d, std::initializer_list<int> tests);

// The user adds the emulator to the connection list, typing its address and port into the
// connection dialog, and connects; the number of connection dialogs that were on show.
int AddAndConnect(const GuiDriver& d, const std::string& port);

} // namespace benchgui::testing
