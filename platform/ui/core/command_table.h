// Commands routed by id, with enabled/checked/visible states computed by predicates just before a
// menu shows, and menu templates that pruning functions reduce.
#pragma once

#include "ui/core/owner_windows.h"
#include "ui/core/ui_types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    friend bool operator==(const CommandState&, const CommandState&) = default;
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

struct MenuItem;
using MenuTemplate = std::vector<MenuItem>;

// Commands of a range (test names, recent files, the help of each snap-in) run one handler with
// the chosen id; their menu items are made at run time by `fill`, asked each time a menu holding
// one of the range's ids shows. Empty parts are allowed: a range without fill only routes.
struct CommandRange {
    CommandId first = 0;
    CommandId last = 0;
    std::function<void(CommandId)> handler;
    std::function<MenuTemplate()> fill;
    bool contains(CommandId id) const { return id != 0 && id >= first && id <= last; }
};

class CommandTable {
public:
    void add(Command command);
    void addRange(CommandRange range);
    // The range an id falls in, this table's first, then the tables it forwards to.
    const CommandRange* rangeOf(CommandId id) const;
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
    std::vector<CommandRange> ranges_;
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
// Replaces each run of a range's items by what the range's fill answers now; the filled items
// keep their own states, greyed as well while the table swallows their ids.
void fillMenuRanges(MenuTemplate& menu, const CommandTable& commands);
// Applies the command states to a template before it shows: ranges filled, greyed, checked,
// hidden removed.
void applyCommandStates(MenuTemplate& menu, const CommandTable& commands);
// A run-time item's text: the first ten numbered for the keyboard ("&1 " ... "&10 ").
std::string numberedMenuText(int32_t index, std::string_view text);

// Menu templates by resource id; each load is a copy that pruning may reduce.
class MenuTemplates {
public:
    void add(int32_t resourceId, MenuTemplate menu);
    std::optional<MenuTemplate> load(int32_t resourceId) const;

private:
    std::map<int32_t, MenuTemplate> menus_;
};

// A place on the screen, in pixels.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where the view shows a window's controls; nothing for a control it does not show.
class IControlPlaces {
public:
    virtual ~IControlPlaces() = default;
    virtual std::optional<PixelRect> screenRect(ControlId id) const = 0;
};

// The point `gap` pixels below a rectangle's bottom edge, at its left edge (a menu that drops
// from a button).
inline ScreenPoint belowLeftOf(const PixelRect& r, int32_t gap) {
    return ScreenPoint{r.left, r.bottom + gap};
}

// Shows a pop-up with right-button tracking and answers the chosen command, 0 when dismissed:
// at the cursor, or with its top-left corner at a given point.
class IPopupMenus {
public:
    virtual ~IPopupMenus() = default;
    virtual CommandId popup(const MenuTemplate& menu) = 0;
    virtual CommandId popupAt(const MenuTemplate& menu, ScreenPoint at) = 0;
};

} // namespace tbxui
