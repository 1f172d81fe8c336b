// Menus on Qt from menu templates; their states come from the command table just before they
// show (Qt has no idle update), and a chosen item runs through the table.
#pragma once

#include "ui/core/command_table.h"

class QMenu;

namespace tbxui::qt {

void fillMenu(QMenu& menu, const MenuTemplate& items, CommandTable& commands);

// Pop-ups at the cursor; the chosen command is answered, not run.
class QtPopupMenus : public IPopupMenus {
public:
    explicit QtPopupMenus(CommandTable& commands) : commands_(commands) {}
    CommandId popup(const MenuTemplate& menu) override;

private:
    CommandTable& commands_;
};

} // namespace tbxui::qt
