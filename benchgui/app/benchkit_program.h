// The benchmark program as a whole: the application object, the main window and its dialogs,
// the results window, brought up and run until the main window unloads.
#pragma once

#include "ui/core/dispatch.h"

#include <filesystem>

namespace benchgui {

struct ProgramOptions {
    // Where the program's waits (the splash, the pause before a test starts) pass while events
    // keep flowing; the application's own pump, on the steady clock, when none is given.
    tbxui::IEventPump* pump = nullptr;
    // The main window's timers (the link watchdog, the card reservation); the application's
    // own, on the steady clock, when none is given.
    tbxui::TimerService* timers = nullptr;
    // The folder the program counts as its own, beside which it writes its reports while the
    // user may write there (else in the user's data folder of the program); the running
    // program's folder when empty.
    std::filesystem::path programDir;
};

// Runs the program; its exit status: 0 after the main window unloaded, 1 when the start-up
// ended it (a library missing or not loadable).
int RunBenchkit(int argc, char** argv, const ProgramOptions& options = {});

} // namespace benchgui
