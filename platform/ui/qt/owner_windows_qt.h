// Owner-window services on Qt: a handle is the address of a top-level widget of the program,
// and is used only once it is found among the application's widgets.
#pragma once

#include "ui/core/owner_windows.h"

class QWidget;

namespace tbxui::qt {

WindowHandle handleOf(const QWidget* window);

class QtOwnerWindows : public IOwnerWindows {
public:
    std::optional<PixelRect> windowRect(WindowHandle window) const override;
    std::optional<std::string> windowTitle(WindowHandle window) const override;
    bool enableWindow(WindowHandle window, bool enabled) override;
    bool activateWindow(WindowHandle window) override;
    double twipsPerPixelX() const override;
    double twipsPerPixelY() const override;
};

} // namespace tbxui::qt
