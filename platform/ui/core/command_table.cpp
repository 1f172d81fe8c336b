#include "ui/core/command_table.h"

#include <algorithm>

namespace tbxui {

void CommandTable::add(Command command) {
    const CommandId id = command.id;
    commands_[id] = std::move(command);
}

void CommandTable::addRange(CommandRange range) { ranges_.push_back(std::move(range)); }

const CommandRange* CommandTable::rangeOf(CommandId id) const {
    for (const CommandRange& r : ranges_) {
        if (r.contains(id)) {
            return &r;
        }
    }
    return next_ != nullptr ? next_->rangeOf(id) : nullptr;
}

const Command* CommandTable::find(CommandId id) const {
    auto it = commands_.find(id);
    if (it != commands_.end()) {
        return &it->second;
    }
    return next_ != nullptr ? next_->find(id) : nullptr;
}

bool CommandTable::has(CommandId id) const { return find(id) != nullptr || rangeOf(id) != nullptr; }

CommandState CommandTable::state(CommandId id) const {
    const Command* c = find(id);
    if (c == nullptr) {
        return CommandState{rangeOf(id) != nullptr && !swallows(id), false, true};
    }
    const bool swallowed = swallows(id);
    return CommandState{!swallowed && (!c->isEnabled || c->isEnabled()),
                        c->isChecked && c->isChecked(), !c->isVisible || c->isVisible()};
}

bool CommandTable::dispatch(CommandId id) {
    if (!state(id).enabled) {
        return false;
    }
    // Handlers are copied first: a handler may change the table.
    if (const Command* c = find(id)) {
        if (!c->handler) {
            return false;
        }
        auto handler = c->handler;
        handler();
        return true;
    }
    const CommandRange* r = rangeOf(id);
    if (r == nullptr || !r->handler) {
        return false;
    }
    auto handler = r->handler;
    handler(id);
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

namespace {

// Range items keep the states their fill gave them.
void applyItemStates(MenuTemplate& menu, const CommandTable& commands) {
    for (auto it = menu.begin(); it != menu.end();) {
        if (it->id != 0 && commands.has(it->id) && commands.rangeOf(it->id) == nullptr) {
            const CommandState s = commands.state(it->id);
            if (!s.visible) {
                it = menu.erase(it);
                continue;
            }
            it->greyed = it->greyed || !s.enabled;
            it->checked = s.checked;
        } else if (commands.rangeOf(it->id) != nullptr) {
            it->greyed = it->greyed || commands.swallows(it->id);
        }
        applyItemStates(it->submenu, commands);
        ++it;
    }
}

} // namespace

void fillMenuRanges(MenuTemplate& menu, const CommandTable& commands) {
    for (auto it = menu.begin(); it != menu.end();) {
        const CommandRange* range = commands.rangeOf(it->id);
        if (range == nullptr || !range->fill) {
            fillMenuRanges(it->submenu, commands);
            ++it;
            continue;
        }
        auto end = std::find_if(it, menu.end(),
                                [range](const MenuItem& m) { return !range->contains(m.id); });
        MenuTemplate filled = range->fill();
        for (MenuItem& item : filled) {
            item.greyed = item.greyed || commands.swallows(item.id);
        }
        it = menu.erase(it, end);
        it = menu.insert(it, std::make_move_iterator(filled.begin()),
                         std::make_move_iterator(filled.end()));
        it += std::ptrdiff_t(filled.size());
    }
}

void applyCommandStates(MenuTemplate& menu, const CommandTable& commands) {
    fillMenuRanges(menu, commands);
    applyItemStates(menu, commands);
    tidySeparators(menu);
}

std::string numberedMenuText(int32_t index, std::string_view text) {
    if (index < 0 || index >= 10) {
        return std::string(text);
    }
    return "&" + std::to_string(index + 1) + " " + std::string(text);
}

void MenuTemplates::add(int32_t resourceId, MenuTemplate menu) {
    menus_[resourceId] = std::move(menu);
}

std::optional<MenuTemplate> MenuTemplates::load(int32_t resourceId) const {
    auto it = menus_.find(resourceId);
    if (it == menus_.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace tbxui
