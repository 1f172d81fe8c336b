// Commands routed by id, with enabled/checked/visible states computed by predicates just before a
// menu shows, and menu templates that pruning functions reduce.
#pragma once

#include "ui/core/ui_types.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tbxui {

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
};

struct Command {
    CommandId id = 0;
    std::string text;
    std::string shortcut; // "F6", "Shift+F8", "Ctrl+F8"
    std::function<void()> handler;
    std::function<bool()> isEnabled;
    std::function<bool()> isChecked;
    std::function<bool()> isVisible;
};

class CommandTable {
public:
    void add(Command command);
    bool has(CommandId id) const;
    // Hands the commands this table does not know to another table (the active view's).
    void forwardTo(CommandTable* next) { next_ = next; }
    // While it answers true, every command is swallowed (for example while connecting).
    void setGuard(std::function<bool(CommandId)> swallow) { guard_ = std::move(swallow); }

    bool swallows(CommandId id) const { return guard_ && guard_(id); }
    CommandState state(CommandId id) const;
    // Runs the command when it exists, is enabled and is not swallowed.
    bool dispatch(CommandId id);

private:
    const Command* find(CommandId id) const;

    std::map<CommandId, Command> commands_;
    CommandTable* next_ = nullptr;
    std::function<bool(CommandId)> guard_;
};

struct MenuItem {
    CommandId id = 0; // 0 with no text: separator; 0 with a submenu: a pop-up
    std::string text;
    std::vector<MenuItem> submenu;
    bool greyed = false;
    bool checked = false;
    bool isSeparator() const { return id == 0 && text.empty() && submenu.empty(); }
};

using MenuTemplate = std::vector<MenuItem>;

inline MenuItem menuCommand(CommandId id, std::string text) {
    return MenuItem{id, std::move(text), {}, false, false};
}
inline MenuItem menuSeparator() { return MenuItem{0, {}, {}, false, false}; }
inline MenuItem menuPopup(std::string text, MenuTemplate items) {
    return MenuItem{0, std::move(text), std::move(items), false, false};
}

// Pruning helpers; both search submenus too and answer whether the item was found.
bool removeMenuItem(MenuTemplate& menu, CommandId id);
bool greyMenuItem(MenuTemplate& menu, CommandId id, bool greyed = true);
// Drops separators at either end and doubled ones, as a pruned menu needs.
void tidySeparators(MenuTemplate& menu);
// Applies the command states to a template before it shows: greyed, checked, hidden removed.
void applyCommandStates(MenuTemplate& menu, const CommandTable& commands);

// Shows a pop-up at the cursor and answers the chosen command, 0 when dismissed.
class IPopupMenus {
public:
    virtual ~IPopupMenus() = default;
    virtual CommandId popup(const MenuTemplate& menu) = 0;
};

} // namespace tbxui
