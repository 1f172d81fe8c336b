// Test back end of command pop-ups: records every menu shown, with the states the command
// table gives it as the Qt pop-ups do, and answers the chosen commands from a script.
#pragma once

#include "ui/core/command_table.h"

#include <deque>
#include <optional>
#include <vector>

namespace tbxui {

class ScriptedPopupMenus : public IPopupMenus {
public:
    // Without a table the menus show as given.
    explicit ScriptedPopupMenus(const CommandTable* commands = nullptr) : commands_(commands) {}

    CommandId popup(const MenuTemplate& menu) override;
    CommandId popupAt(const MenuTemplate& menu, ScreenPoint at) override;

    // The user's choices in order; an empty script dismisses the menu. A choice the shown menu
    // does not offer (absent or greyed) cannot be made and answers 0.
    std::deque<CommandId> answers;
    struct Shown {
        MenuTemplate menu;
        std::optional<ScreenPoint> at; // nothing: at the cursor
    };
    std::vector<Shown> shown;

private:
    CommandId show(const MenuTemplate& menu, std::optional<ScreenPoint> at);
    const CommandTable* commands_;
};

} // namespace tbxui
