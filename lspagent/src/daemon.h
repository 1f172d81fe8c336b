// Daemon entry: options, the debug configuration file, the card state and the message loop.
#pragma once

#include <string>
#include <vector>

namespace lspagent {

struct DebugConfig {
    std::vector<std::string> flags{"-1"}; // always begins with "-1"
    std::string traceFile;                // relative to /usr/tmp/, or "stderr"
    bool traceFileOpened = false;
};

// Reads /usr/tmp/mplsconf.txt under the card root; problems go to standard error.
DebugConfig ReadDebugConfig();

int mpls_card_init();
void mpls_card_term();

// The whole program; answers the process exit status.
int RunDaemon(int argc, char** argv);

} // namespace lspagent
