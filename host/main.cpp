// The host program: starts up (settings, snap-in, placeholder ports), and shuts down again.
#include "archive/profile_container.h"
#include "host/loomhall_app.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const tbx::archive::ProfileContainer container;
    tbxui::MemoryDialogRunner runner;
    host::CLoomhallApp app(
        host::HostInstallation::OfProgram(), std::vector<std::string>(argv + 1, argv + argc),
        [&container] { return container.Available(); }, runner);
    if (!app.InitInstance()) {
        return 1;
    }
    return app.ExitInstance();
}
