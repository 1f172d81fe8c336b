// The test run on the main window: the results window and the run driver made for the window's
// libraries and connection, the main window's part in a run (the link watchdog, the chassis
// links, the card release, the port list), and the window's test start handed to them.
#pragma once

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/results/results_window.h"
#include "benchgui/results/test_run.h"

#include <functional>
#include <memory>
#include <string>

namespace benchgui {

class MainRunHost : public RunHostFace {
public:
    MainRunHost(FrmMain1& window, const Connection& connection, const TestSetup& setup)
        : window_(window), connection_(connection), setup_(setup) {}
    void setLinkWatchdog(bool enabled) override { window_.enableLinkWatchdog(enabled); }
    bool connected() const override { return connection_.Connected != kFalse; }
    void SelectTestLinks() override;
    void ReleaseAvailablePort() override { window_.ReleaseAvailablePort(); }
    void waitSeconds(int32_t seconds) override;
    std::string GetPortCardModel(int16_t hub, int16_t slot, int16_t port) const override;

private:
    FrmMain1& window_;
    const Connection& connection_;
    const TestSetup& setup_;
};

class MainTestRun {
public:
    // Installs the checks and the run as the window's parts; each run binds the benchmark
    // library's entry points from the window's loaded library.
    MainTestRun(FrmMain1& window, ModuleData& data);
    // The window no longer unloads the results window that goes with this.
    ~MainTestRun();
    MainTestRun(const MainTestRun&) = delete;
    MainTestRun& operator=(const MainTestRun&) = delete;
    ResultsWindow& results() { return results_; }
    TestRun& run() { return *run_; }
    // Shows the results window modally for View Results File (none: it is only loaded).
    std::function<void(tbxui::Form&)> showResultsModal;

private:
    ModuleData& data_;
    FrmMain1& window_;
    ResultsWindow results_;
    MainRunHost host_;
    std::unique_ptr<TestRun> run_;
};

} // namespace benchgui
