// Modeless dialogs on Qt: non-modal dialog windows, centred on the owner or the screen and
// painted as soon as they are shown.
#pragma once

#include "ui/core/modeless.h"

#include <map>

class QWidget;

namespace tbxui::qt {

class DialogWindow;

class QtModelessDialogs : public IModelessDialogs {
public:
    explicit QtModelessDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    ~QtModelessDialogs() override;
    void show(Dialog& dialog, ModelessStyle style = {}) override;
    void hide(Dialog& dialog) override;
    void destroy(Dialog& dialog) override;
    bool visible(const Dialog& dialog) const override;
    bool exists(const Dialog& dialog) const override { return windows_.contains(&dialog); }
    DialogWindow* window(const Dialog& dialog) const;

private:
    QWidget* owner_;
    std::map<const Dialog*, DialogWindow*> windows_;
};

} // namespace tbxui::qt
