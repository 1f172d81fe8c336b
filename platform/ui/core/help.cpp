#include "ui/core/help.h"

#include <atomic>

namespace tbxui {

namespace {

MemoryHelp& recordingHelp() {
    static MemoryHelp h;
    return h;
}

std::atomic<IHelp*> installedHelp{nullptr};

} // namespace

IHelp& help() {
    IHelp* h = installedHelp.load();
    return h != nullptr ? *h : recordingHelp();
}

void installHelp(IHelp* h) { installedHelp.store(h); }

} // namespace tbxui
