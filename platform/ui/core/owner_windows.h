// Services on windows that components get by handle from the program that owns them: their
// screen rectangle, enabling, activation, and the screen's twips per pixel.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

// A window as a handle crosses component boundaries; 0 is no window.
using WindowHandle = uintptr_t;

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class IOwnerWindows {
public:
    virtual ~IOwnerWindows() = default;
    // Nothing for a handle that names no window of the program.
    virtual std::optional<PixelRect> windowRect(WindowHandle window) const = 0;
    virtual bool enableWindow(WindowHandle window, bool enabled) = 0;
    // Whether the window takes input; nothing when the handle names no window of the program.
    virtual std::optional<bool> isWindowEnabled(WindowHandle /*window*/) const {
        return std::nullopt;
    }
    // The window's title; nothing when the handle names no window of the program.
    virtual std::optional<std::string> windowTitle(WindowHandle /*window*/) const {
        return std::nullopt;
    }
    virtual bool activateWindow(WindowHandle window) = 0;
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
};

// Test back end: windows the test declares.
class MemoryOwnerWindows : public IOwnerWindows {
public:
    struct Window {
        PixelRect rect;
        bool enabled = true;
        std::string title;
    };
    std::map<WindowHandle, Window> windows;
    WindowHandle active = 0;
    double twipsX = 15;
    double twipsY = 15;

    std::optional<PixelRect> windowRect(WindowHandle window) const override;
    bool enableWindow(WindowHandle window, bool enabled) override;
    std::optional<bool> isWindowEnabled(WindowHandle window) const override;
    std::optional<std::string> windowTitle(WindowHandle window) const override;
    bool activateWindow(WindowHandle window) override;
    double twipsPerPixelX() const override { return twipsX; }
    double twipsPerPixelY() const override { return twipsY; }
};

// The program's windows as components ask for them by handle. Without a service installed, an
// empty in-memory one answers (no window known).
IOwnerWindows& ownerWindows();
void installOwnerWindows(IOwnerWindows* windows); // nullptr: back to the empty one

} // namespace tbxui
