// The test-only checker of exported scripts: it reads a script as the outside interpreter would
// have to, against the grammar of the script only, and optionally against a chassis.
#pragma once

#include <string>
#include <vector>

namespace kscread {

// One row of the ports section.
struct PortRow {
    std::string classWord;
    int hub = 0;
    int slot = 0;
    int port = 0;
    std::string speedWord;
    std::string name;
    int line = 0;
};

struct CheckReport {
    std::vector<std::string> problems; // "line N: what"
    std::vector<PortRow> ports;
    std::vector<std::string> connects; // the addresses of the connect lines, each once
};

// The grammar checks of the whole script text.
CheckReport CheckScript(const std::string& text);

// Links through the chassis library to every connect address, its socket link port taken as
// `tcpPort`, and checks that each ports row's hub, slot and port exist there with the class of
// its class word and offer its speed word. Problems are added to the report.
void CheckChassis(CheckReport& report, const std::string& host, int tcpPort);

} // namespace kscread
