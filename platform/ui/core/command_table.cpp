#include "ui/core/command_table.h"

#include <algorithm>

namespace tbxui {

void CommandTable::add(Command command) {
    const CommandId id = command.id;
    commands_[id] = std::move(command);
}

const Command* CommandTable::find(CommandId id) const {
    auto it = commands_.find(id);
    if (it != commands_.end()) {
        return &it->second;
    }
    return next_ != nullptr ? next_->find(id) : nullptr;
}

bool CommandTable::has(CommandId id) const { return find(id) != nullptr; }

CommandState CommandTable::state(CommandId id) const {
    const Command* c = find(id);
    if (c == nullptr) {
        return CommandState{false, false, true};
    }
    const bool swallowed = swallows(id);
    return CommandState{!swallowed && (!c->isEnabled || c->isEnabled()),
                        c->isChecked && c->isChecked(), !c->isVisible || c->isVisible()};
}

bool CommandTable::dispatch(CommandId id) {
    const Command* c = find(id);
    if (c == nullptr || !state(id).enabled || !c->handler) {
        return false;
    }
    auto handler = c->handler; // the handler may change the table
    handler();
    return true;
}

bool removeMenuItem(MenuTemplate& menu, CommandId id) {
    bool found = false;
    for (auto it = menu.begin(); it != menu.end();) {
        if (it->id == id && id != 0) {
            it = menu.erase(it);
            found = true;
            continue;
        }
        found = removeMenuItem(it->submenu, id) || found;
        ++it;
    }
    return found;
}

bool greyMenuItem(MenuTemplate& menu, CommandId id, bool greyed) {
    bool found = false;
    for (MenuItem& item : menu) {
        if (item.id == id && id != 0) {
            item.greyed = greyed;
            found = true;
        }
        found = greyMenuItem(item.submenu, id, greyed) || found;
    }
    return found;
}

void tidySeparators(MenuTemplate& menu) {
    MenuTemplate out;
    for (MenuItem& item : menu) {
        tidySeparators(item.submenu);
        if (item.isSeparator() && (out.empty() || out.back().isSeparator())) {
            continue;
        }
        out.push_back(std::move(item));
    }
    if (!out.empty() && out.back().isSeparator()) {
        out.pop_back();
    }
    menu = std::move(out);
}

void applyCommandStates(MenuTemplate& menu, const CommandTable& commands) {
    for (auto it = menu.begin(); it != menu.end();) {
        if (it->id != 0 && commands.has(it->id)) {
            const CommandState s = commands.state(it->id);
            if (!s.visible) {
                it = menu.erase(it);
                continue;
            }
            it->greyed = it->greyed || !s.enabled;
            it->checked = s.checked;
        }
        applyCommandStates(it->submenu, commands);
        ++it;
    }
    tidySeparators(menu);
}

} // namespace tbxui
