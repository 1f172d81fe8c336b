/*
 * Holds the state of shortcut bars, tool bars and status bars apart from any view. A mutator
 * changes its fields first and then calls changed(), so observers that read the model back find
 * the new state. User input comes in through clickItem, setActiveGroup and the click methods,
 * which check it against the model before a callback or command runs. Image lists, observers and
 * the geometry object are held as plain pointers that the bars never delete, so their owners must
 * keep them alive while they are set.
 */
#include "ui/core/bars.h"

#include <utility>

namespace tbxui {

void BarModel::changed() {
    // Iterates over a copy, so an observer may add or remove observers from barChanged without
    // upsetting the loop. One removed during the round is still called in it and must live until
    // the round ends.
    for (IBarObserver* o : std::vector<IBarObserver*>(observers_)) {
        o->barChanged();
    }
}

int32_t ShortcutBar::addGroup(std::string name) {
    groups_.push_back({std::move(name), {}, std::nullopt, nullptr, nullptr});
    // The first group becomes active by itself, without asking canSwitch; active_ is -1 only while
    // there are no groups.
    if (active_ < 0) {
        active_ = 0;
    }
    changed();
    return groupCount() - 1;
}

int32_t ShortcutBar::addItem(int32_t group, std::string text, int32_t image) {
    // at() throws std::out_of_range for an unknown group. A negative number becomes a huge size_t
    // and is caught the same way.
    auto& items = groups_.at(size_t(group)).items;
    items.push_back({std::move(text), image});
    changed();
    return int32_t(items.size() - 1);
}

void ShortcutBar::clearItems(int32_t group) {
    groups_.at(size_t(group)).items.clear();
    changed();
}

bool ShortcutBar::setActiveGroup(int32_t group) {
    if (group < 0 || group >= groupCount()) {
        return false;
    }
    // Choosing the active group again succeeds without asking canSwitch or notifying, so a view
    // that echoes the selection back starts no new round.
    if (group == active_) {
        return true;
    }
    if (canSwitch && !canSwitch(group)) {
        changed(); // views go back to the kept group
        return false;
    }
    active_ = group;
    changed();
    return true;
}

void ShortcutBar::clickItem(int32_t index) {
    // Without a group, active_ is -1 and must not be used as an index below.
    if (active_ < 0) {
        return;
    }
    const auto& items = groups_[size_t(active_)].items;
    if (index >= 0 && index < int32_t(items.size()) && onItemClick) {
        onItemClick(items[size_t(index)].text);
    }
}

void ShortcutBar::setGroupImages(int32_t group, const ImageList* large, const ImageList* small) {
    Group& g = groups_.at(size_t(group));
    g.large = large;
    g.small = small;
    changed();
}

void ShortcutBar::setSmallIcons(bool on) {
    if (on != smallIcons_) {
        smallIcons_ = on;
        changed();
    }
}

void ShortcutBar::setGroupBackground(int32_t group, std::optional<Rgb> colour) {
    groups_.at(size_t(group)).background = colour;
    changed();
}

bool ShortcutBar::hasItem(int32_t index) const {
    // The order of the tests matters: active_ is checked before it indexes groups_.
    return active_ >= 0 && index >= 0 && index < int32_t(groups_[size_t(active_)].items.size());
}

std::optional<BarRect> ShortcutBar::itemRect(int32_t index) const {
    return geometry_ != nullptr && hasItem(index) ? geometry_->itemRect(index) : std::nullopt;
}

std::optional<BarRect> ShortcutBar::groupButtonRect(int32_t group) const {
    return geometry_ != nullptr && group >= 0 && group < groupCount()
               ? geometry_->groupButtonRect(group)
               : std::nullopt;
}

bool ShortcutBar::scrollItemIntoView(int32_t index) {
    return geometry_ != nullptr && hasItem(index) && geometry_->scrollItemIntoView(index);
}

void ShortcutBar::focusList() {
    if (geometry_ != nullptr) {
        geometry_->focusList();
    }
}

const ToolButton* ToolBar::find(std::string_view key) const {
    // A linear search in which the first match wins, so a second button with the same key could
    // not be reached by key.
    for (const ToolButton& b : buttons_) {
        if (b.key == key) {
            return &b;
        }
    }
    return nullptr;
}

ToolButton* ToolBar::find(std::string_view key) {
    // as_const picks the const overload; without it this function would call itself without end.
    // Casting const away is allowed because this object is not const here.
    return const_cast<ToolButton*>(std::as_const(*this).find(key));
}

void ToolBar::addButton(std::string key, std::string toolTip, int32_t image) {
    ToolButton b;
    b.key = std::move(key);
    b.toolTip = std::move(toolTip);
    b.image = image;
    buttons_.push_back(std::move(b));
    changed();
}

void ToolBar::addTextBox(std::string key) {
    ToolButton b;
    b.key = std::move(key);
    b.textBox = true;
    buttons_.push_back(std::move(b));
    changed();
}

void ToolBar::setText(std::string_view key, std::string text) {
    ToolButton* b = find(key);
    // Unknown keys and ordinary buttons are ignored without a notification, so a button's text
    // stays empty.
    if (b != nullptr && b->textBox) {
        b->text = std::move(text);
        changed();
    }
}

std::string ToolBar::text(std::string_view key) const {
    const ToolButton* b = find(key);
    return b != nullptr ? b->text : std::string();
}

void ToolBar::setEnabled(std::string_view key, bool enabled) {
    if (ToolButton* b = find(key)) {
        b->enabled = enabled;
        changed();
    }
}

bool ToolBar::isEnabled(std::string_view key) const {
    const ToolButton* b = find(key);
    return b != nullptr && b->enabled;
}

void ToolBar::setVisible(std::string_view key, bool visible) {
    if (ToolButton* b = find(key)) {
        b->visible = visible;
        changed();
    }
}

void ToolBar::setImages(const ImageList* images) {
    images_ = images;
    changed();
}

void ToolBar::click(std::string_view key) {
    const ToolButton* b = find(key);
    // Repeats the enabled and visible checks in the model, so a click from a view that has not
    // caught up does nothing.
    if (b != nullptr && !b->textBox && b->enabled && b->visible && onClick) {
        onClick(b->key);
    }
}

void CommandToolBar::addButton(CommandId id, std::string toolTip, int32_t image) {
    // Takes the command's state at once, so the button is right before the first updateStates.
    buttons_.push_back({id, std::move(toolTip), image, commands_.state(id)});
    changed();
}

void CommandToolBar::addSeparator() {
    buttons_.push_back({});
    changed();
}

const CommandButton* CommandToolBar::button(CommandId id) const {
    for (const CommandButton& b : buttons_) {
        // Separators carry id 0, so without this test button(0) would return the first of them
        // instead of nullptr.
        if (!b.isSeparator() && b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

void CommandToolBar::setImages(const ImageList* images) {
    images_ = images;
    changed();
}

void CommandToolBar::updateStates() {
    bool any = false;
    for (CommandButton& b : buttons_) {
        if (b.isSeparator()) {
            continue;
        }
        const CommandState s = commands_.state(b.id);
        if (s != b.state) {
            b.state = s;
            any = true;
        }
    }
    // Notifies once after the loop, so observers see all states updated together, and an idle pass
    // that finds no difference causes no redraw.
    if (any) {
        changed();
    }
}

bool CommandToolBar::click(CommandId id) {
    const CommandButton* b = button(id);
    if (b == nullptr || !b->state.enabled || !b->state.visible) {
        return false;
    }
    // The table has the last word: the state may have changed since the last update.
    return commands_.dispatch(id);
}

void StatusBar::setText(int32_t index, std::string text) {
    // An index outside the panel count given at construction throws std::out_of_range before
    // anyone is notified. Setting the same text again still notifies.
    panels_.at(size_t(index)).text = std::move(text);
    changed();
}

void StatusBar::setToolTip(int32_t index, std::string text) {
    panels_.at(size_t(index)).toolTip = std::move(text);
    changed();
}

void StatusBar::setPicture(int32_t index, int32_t picture) {
    panels_.at(size_t(index)).picture = picture;
    changed();
}

} // namespace tbxui
