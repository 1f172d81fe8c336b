#include "ui/core/desktop.h"

#include <atomic>
#include <cmath>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tbxui {

namespace {

MemoryDesktop& recordingDesktop() {
    static MemoryDesktop d;
    return d;
}

std::atomic<IDesktop*> installedDesktop{nullptr};

} // namespace

IDesktop& desktop() {
    IDesktop* d = installedDesktop.load();
    return d != nullptr ? *d : recordingDesktop();
}

void installDesktop(IDesktop* d) { installedDesktop.store(d); }

bool startProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return false;
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach(); // no zombie left behind
    return true;
}

int32_t twipsToPixels(int32_t twips, double dpi) {
    return int32_t(std::lround(double(twips) * dpi / kTwipsPerInch));
}

int32_t pixelsToTwips(int32_t pixels, double dpi) {
    return int32_t(std::lround(double(pixels) * kTwipsPerInch / dpi));
}

} // namespace tbxui
