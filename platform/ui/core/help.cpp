#include "ui/core/help.h"

#include "ui/core/installed_service.h"

namespace tbxui {

namespace {

InstalledService<IHelp, MemoryHelp> installedHelp;

} // namespace

IHelp& help() { return installedHelp.get(); }

void installHelp(IHelp* h) { installedHelp.install(h); }

} // namespace tbxui
