// Menus on Qt from menu templates; their states come from the command table just before they
// show (Qt has no idle update), and a chosen item runs through the table.
#pragma once

#include "ui/core/command_table.h"

class QMenu;
class QPoint;
class QWidget;

namespace tbxui::qt {

// The menu and its submenus choose an entry only by a click of their own: the release of the
// press that opened one (on its title in the menu bar, on its entry in the parent menu) leaves
// it open wherever it lands. Submenus added later are guarded by calling it again.
void guardMenuClicks(QMenu& menu);

// Menus filled from templates carry the guard of guardMenuClicks.
void fillMenu(QMenu& menu, const MenuTemplate& items, CommandTable& commands);

// Pop-ups at the cursor or at a point; the chosen command is answered, not run.
class QtPopupMenus : public IPopupMenus {
public:
    explicit QtPopupMenus(CommandTable& commands) : commands_(&commands) {}
    // Menus whose items keep the states of their templates (a presenter's own menus, which
    // set them before they show).
    QtPopupMenus() = default;
    CommandId popup(const MenuTemplate& menu) override;
    CommandId popupAt(const MenuTemplate& menu, ScreenPoint at) override;

private:
    CommandId exec(const MenuTemplate& items, const QPoint& at);
    CommandTable* commands_ = nullptr;
};

// Screen places of the widgets a lookup gives for control ids (a control binder's).
class WidgetPlaces : public IControlPlaces {
public:
    explicit WidgetPlaces(std::function<QWidget*(ControlId)> widgetOf)
        : widgetOf_(std::move(widgetOf)) {}
    std::optional<PixelRect> screenRect(ControlId id) const override;

private:
    std::function<QWidget*(ControlId)> widgetOf_;
};

} // namespace tbxui::qt
