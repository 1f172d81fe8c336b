// Desktop services on Qt: the system beep and the application's override cursor.
#pragma once

#include "ui/core/desktop.h"

namespace tbxui::qt {

class QtDesktop : public IDesktop {
public:
    void beep(BeepKind kind) override;
    void setWaitCursor(bool on) override;
    void playSound(const std::string& path) override { playSoundFile(path); }
    void closeOpenMenus() override;
};

} // namespace tbxui::qt
