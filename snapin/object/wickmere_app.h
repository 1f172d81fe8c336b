// CWickmereApp: the library's application object, made when the library is loaded and ended
// when it is unloaded. It keeps the name that captions the library's own message boxes, the help
// handler, and the grid functions it registers with the process's test-automation agent. The
// library's profile lies under the platform's "BrannockSystems" key (the set-up sheet's tab
// order, "Software\BrannockSystems\Wickmere").
#pragma once

#include "automation/automation_agent.h"
#include "help/url_launcher.h"

#include <cstdint>
#include <string>

namespace wickmere {

class CWickmereApp {
public:
    static constexpr const char* kHelpFile = "rillwy.chm";
    static constexpr const char* kDefaultAppName = "Wickmere";
    // The help call's command that asks for the topic of a context number.
    static constexpr uint32_t kHelpContext = 1;

    // `libraryDir`: the folder of the snap-in library, which holds its help file.
    CWickmereApp(std::string libraryDir, tbx::help::UrlLauncher& launcher);
    CWickmereApp(const CWickmereApp&) = delete;
    CWickmereApp& operator=(const CWickmereApp&) = delete;

    // Initialises the agent in mode 2; only when it accepts are the grid functions registered.
    // The library works without test automation either way.
    bool InitInstance(tbx::automation::Agent& agent);
    // Terminates the agent when it accepted the library and is still the process's agent.
    int ExitInstance();
    bool AutomationAccepted() const { return agent_ != nullptr; }

    // The help call of every dialog and page: command 1 opens the topic of `context`; another
    // command, or a context the help file does not map, opens the default topic.
    void WinHelp(uint32_t context, uint32_t command);
    std::string HelpFilePath() const { return libraryDir_ + "/" + kHelpFile; }

    // The caption of the library's own message boxes: the edition name once the host bound the
    // snap-in.
    const std::string& AppName() const { return appName_; }
    void SetAppName(std::string name) { appName_ = std::move(name); }

private:
    std::string libraryDir_;
    tbx::help::UrlLauncher& launcher_;
    tbx::automation::Agent* agent_ = nullptr; // the agent that accepted the library
    std::string appName_ = kDefaultAppName;
};

// The library's one application object.
CWickmereApp& theApp();

} // namespace wickmere
