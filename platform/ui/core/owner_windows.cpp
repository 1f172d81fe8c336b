#include "ui/core/owner_windows.h"

#include "ui/core/installed_service.h"

namespace tbxui {

namespace {
InstalledService<IOwnerWindows, MemoryOwnerWindows>& ownerWindowsService() {
    static InstalledService<IOwnerWindows, MemoryOwnerWindows> service;
    return service;
}
} // namespace

IOwnerWindows& ownerWindows() { return ownerWindowsService().get(); }
void installOwnerWindows(IOwnerWindows* windows) { ownerWindowsService().install(windows); }

std::optional<bool> MemoryOwnerWindows::isWindowEnabled(WindowHandle window) const {
    auto it = windows.find(window);
    return it == windows.end() ? std::nullopt : std::optional(it->second.enabled);
}

std::optional<std::string> MemoryOwnerWindows::windowTitle(WindowHandle window) const {
    auto it = windows.find(window);
    return it == windows.end() ? std::nullopt : std::optional(it->second.title);
}

std::optional<PixelRect> MemoryOwnerWindows::windowRect(WindowHandle window) const {
    auto it = windows.find(window);
    return it == windows.end() ? std::nullopt : std::optional(it->second.rect);
}

bool MemoryOwnerWindows::enableWindow(WindowHandle window, bool enabled) {
    auto it = windows.find(window);
    if (it == windows.end()) {
        return false;
    }
    it->second.enabled = enabled;
    return true;
}

bool MemoryOwnerWindows::activateWindow(WindowHandle window) {
    if (!windows.contains(window)) {
        return false;
    }
    active = window;
    return true;
}

} // namespace tbxui
