// The host program: starts up (settings, snap-in, placeholder ports) and shuts down again. Its
// dialogs show through Qt.
#include "archive/profile_container.h"
#include "host/loomhall_app.h"
#include "host/qt/connection_view.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"
#include "ui/qt/application.h"
#include "ui/qt/desktop_qt.h"
#include "ui/qt/prompt_service.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::unique_ptr<QApplication> qtApp = tbxui::qt::makeApplication(argc, argv);
    tbxui::qt::QtPromptService prompts;
    // The installed pointers are to locals of main, so both are taken out again before those
    // locals go.
    tbxui::installPrompts(&prompts);
    tbxui::qt::QtDesktop desktop;
    tbxui::installDesktop(&desktop);
    const tbx::archive::ProfileContainer container;
    host::qt::HostDialogRunner runner;
    host::CLoomhallApp app(
        host::HostInstallation::OfProgram(), args, [&container] { return container.Available(); },
        runner);
    // ExitInstance runs only after a successful start; a failed one answers 1.
    const int result = app.InitInstance() ? app.ExitInstance() : 1;
    // The application object is still alive here: its destructor runs after the return, with
    // neither desktop nor prompts installed.
    tbxui::installDesktop(nullptr);
    tbxui::installPrompts(nullptr);
    return result;
}
