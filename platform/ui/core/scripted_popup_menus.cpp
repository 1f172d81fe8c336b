/*
 * Stands in for a user at a pop-up menu: both entry points go through show, which records the menu
 * with its command states and takes the next scripted answer.
 */
#include "ui/core/scripted_popup_menus.h"

namespace tbxui {

namespace {

const MenuItem* findItem(const MenuTemplate& menu, CommandId id) {
    for (const MenuItem& item : menu) {
        if (item.id == id) {
            return &item;
        }
        if (const MenuItem* inner = findItem(item.submenu, id)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

CommandId ScriptedPopupMenus::popup(const MenuTemplate& menu) { return show(menu, std::nullopt); }

CommandId ScriptedPopupMenus::popupAt(const MenuTemplate& menu, ScreenPoint at) {
    return show(menu, at);
}

CommandId ScriptedPopupMenus::show(const MenuTemplate& menu, std::optional<ScreenPoint> at) {
    MenuTemplate states = menu;
    if (commands_ != nullptr) {
        applyCommandStates(states, *commands_);
    }
    shown.push_back({states, at});
    if (answers.empty()) {
        return 0;
    }
    // The answer is used up even when the menu does not offer it, so later answers keep their
    // place in the script.
    const CommandId choice = answers.front();
    answers.pop_front();
    // The search looks in the copy with states applied, so an item greyed by the command table
    // refuses the choice.
    const MenuItem* item = choice != 0 ? findItem(states, choice) : nullptr;
    return item != nullptr && !item->greyed ? choice : 0;
}

} // namespace tbxui
