// The host program's start, as a library: the program's main calls it for its own installation,
// and the journey tests call it in-process (on Qt's offscreen platform) for an installation of
// their own, so that they drive the very windows a user meets.
#pragma once

#include "host/app/loomhall_app.h"

#include <string>
#include <vector>

class QApplication;

namespace host {

// Runs the program on this thread with the application object `qtApp` until its main window
// closes; answers the program's exit status. `args` are the command-line arguments after the
// program's name.
int RunHost(QApplication& qtApp, const HostInstallation& installation,
            const std::vector<std::string>& args);

// Makes the application object of the command line (argc, argv; argv[0] the program) and runs
// the program with it; the application object goes before the answer.
int RunProgram(int argc, char** argv, const HostInstallation& installation);

} // namespace host
