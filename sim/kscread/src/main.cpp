// ksc-check FILE [--chassis HOST:PORT]: the problems of an exported script, one a line, then
// "ksc-check: N problems". Exits with 1 when it found any, 2 on bad arguments.
#include "ksc_check.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr int kBadArguments = 2;

int Usage() {
    std::cerr << "usage: ksc-check FILE [--chassis HOST:PORT]\n";
    return kBadArguments;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4)
        return Usage();
    std::string host;
    int port = 0;
    if (argc == 4) {
        const std::string option = argv[2];
        const std::string address = argv[3];
        const auto colon = address.rfind(':');
        if (option != "--chassis" || colon == std::string::npos)
            return Usage();
        host = address.substr(0, colon);
        port = std::atoi(address.c_str() + colon + 1);
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "ksc-check: cannot read " << argv[1] << "\n";
        return kBadArguments;
    }
    std::stringstream text;
    text << in.rdbuf();
    kscread::CheckReport report = kscread::CheckScript(text.str());
    if (!host.empty())
        kscread::CheckChassis(report, host, port);
    for (const auto& problem : report.problems)
        std::cout << problem << "\n";
    std::cout << "ksc-check: " << report.problems.size() << " problems\n";
    return report.problems.empty() ? 0 : 1;
}
