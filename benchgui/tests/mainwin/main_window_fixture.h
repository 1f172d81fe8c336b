// The main window against chassis emulators: its own system directory, settings store and copy
// of the libraries, the connection components' server registered, prompts answered from a
// script and time on a fake clock.
#pragma once

#include "benchgui/mainwin/frm_main.h"

#include "chassis_emulator.h"
#include "test_paths.h"

#include "tbx/com/library.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace benchgui::testing {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An emulator of a chassis file of the emulator's collection, on the loopback address.
    chassis_sim::ChassisEmulator& StartEmulator(const std::string& chassisFile,
                                                const std::string& host = "127.0.0.1");
    // Stores the connections (stored form "1 IP ...") under "Benchwise", as the connection
    // dialog would.
    void StoreConnections(const std::vector<std::string>& stored);
    std::string ConnectionTo(const chassis_sim::ChassisEmulator& e, const std::string& name,
                             const std::string& host = "127.0.0.1") const;
    // The main window on the build's libraries (or another library folder).
    FrmMain1& Window(const std::filesystem::path& libraryDir = {});

    const std::filesystem::path programLibDir{BENCHGUI_LIB_DIR};
    std::filesystem::path dir;
    std::filesystem::path libDir; // a copy of the libraries
    std::filesystem::path systemDir;
    ModuleData data;
    tbxui::ScriptedPrompt prompts;
    tbxui::QueueDispatcher dispatcher;
    tbxui::FakeClock clock;
    tbxui::QueueEventPump pump{dispatcher, clock};
    tbxui::MemoryPrintService printer;
    std::unique_ptr<FrmMain1> window;
    std::function<void(tbxui::Form&)> modal; // plays the user in a modal form
    MainWindowParts parts;                   // the window's later parts, as a test stands them in
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> emulators;

private:
    tbx::com::Library server_;
};

} // namespace benchgui::testing
