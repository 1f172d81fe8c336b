#include "object/wickmere_app.h"

#include "core/module_path.h"
#include "help/help_service.h"
#include "object/wickmere_in.h"
#include "sheet/grid_access.h"

#include <iostream>

namespace wickmere {

CWickmereApp::CWickmereApp(std::string libraryDir, tbx::help::UrlLauncher& launcher)
    : libraryDir_(std::move(libraryDir)), launcher_(launcher) {}

bool CWickmereApp::InitInstance(tbx::automation::Agent& agent) {
    agent_ = nullptr;
    if (agent.Initialize(tbx::automation::kAgentMode)) {
        agent_ = &agent;
        RegisterGridFunctions(agent, [] {
            CWickmereIn* object = CWickmereIn::Current();
            return object != nullptr ? &object->Sheet() : nullptr;
        });
    }
    return true;
}

int CWickmereApp::ExitInstance() {
    if (agent_ != nullptr && agent_ == &tbx::automation::installedAgent()) {
        agent_->Terminate();
    }
    agent_ = nullptr;
    return 0;
}

void CWickmereApp::WinHelp(uint32_t context, uint32_t command) {
    tbx::help::HelpService help(launcher_);
    if (command == kHelpContext) {
        help.ShowHelp(HelpFilePath(), context);
    } else {
        help.ShowHelpTopic(HelpFilePath());
    }
}

CWickmereApp& theApp() {
    static tbx::help::DesktopLauncher launcher(std::cout);
    static CWickmereApp app(moduleDirectory(), launcher);
    return app;
}

} // namespace wickmere
