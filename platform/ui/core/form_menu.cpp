#include "ui/core/form_menu.h"

namespace tbxui {

FormMenuItem formMenuItem(std::string name, int32_t index, std::string caption,
                          std::vector<FormMenuItem> items) {
    FormMenuItem item;
    item.name = std::move(name);
    item.index = index;
    item.caption = std::move(caption);
    item.items = std::move(items);
    return item;
}

FormMenuBar::FormMenuBar(std::vector<FormMenuItem> design)
    : design_(std::move(design)), menus_(design_) {}

void FormMenuBar::reset() {
    menus_ = design_;
    changed();
}

namespace {

// The items from a top-level menu down to the named item; false when there is none.
template <typename Item>
bool pathTo(auto& items, std::string_view name, int32_t index, std::vector<Item*>& path) {
    for (Item& item : items) {
        path.push_back(&item);
        if ((item.name == name && item.index == index) || pathTo(item.items, name, index, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

} // namespace

const FormMenuItem* FormMenuBar::find(std::string_view name, int32_t index) const {
    std::vector<const FormMenuItem*> path;
    const auto& items = menus_;
    return pathTo(items, name, index, path) ? path.back() : nullptr;
}

FormMenuItem* FormMenuBar::findMut(std::string_view name, int32_t index) {
    std::vector<FormMenuItem*> path;
    return pathTo(menus_, name, index, path) ? path.back() : nullptr;
}

template <typename Change>
bool FormMenuBar::change(std::string_view name, int32_t index, Change c) {
    FormMenuItem* item = findMut(name, index);
    if (item == nullptr) {
        return false;
    }
    c(*item);
    changed();
    return true;
}

bool FormMenuBar::setCaption(std::string_view name, int32_t index, std::string caption) {
    return change(name, index, [&](FormMenuItem& i) { i.caption = std::move(caption); });
}

bool FormMenuBar::setEnabled(std::string_view name, int32_t index, bool enabled) {
    return change(name, index, [&](FormMenuItem& i) { i.enabled = enabled; });
}

bool FormMenuBar::setVisible(std::string_view name, int32_t index, bool visible) {
    return change(name, index, [&](FormMenuItem& i) { i.visible = visible; });
}

bool FormMenuBar::setChecked(std::string_view name, int32_t index, bool checked) {
    return change(name, index, [&](FormMenuItem& i) { i.checked = checked; });
}

bool FormMenuBar::setShortcut(std::string_view name, int32_t index, std::string shortcut) {
    return change(name, index, [&](FormMenuItem& i) { i.shortcut = std::move(shortcut); });
}

bool FormMenuBar::setEnabledAt(int32_t position, int32_t item, bool enabled) {
    if (position < 0 || size_t(position) >= menus_.size()) {
        return false;
    }
    auto& items = menus_[size_t(position)].items;
    if (item < 0 || size_t(item) >= items.size()) {
        return false;
    }
    items[size_t(item)].enabled = enabled;
    changed();
    return true;
}

bool FormMenuBar::run(const std::vector<FormMenuItem>& items, std::string_view name,
                      int32_t index) {
    std::vector<const FormMenuItem*> path;
    if (!pathTo(items, name, index, path)) {
        return false;
    }
    const FormMenuItem& item = *path.back();
    if (item.isSeparator() || !item.items.empty()) {
        return false;
    }
    for (const FormMenuItem* step : path) {
        if (!step->enabled || !step->visible) {
            return false;
        }
    }
    if (onClick) {
        onClick({item.name, item.index});
    }
    return true;
}

bool FormMenuBar::choose(std::string_view name, int32_t index) { return run(menus_, name, index); }

bool FormMenuBar::popupAt(int32_t position, IFormMenuPopup& popups) {
    if (position < 0 || size_t(position) >= menus_.size()) {
        return false;
    }
    // Items only: the top-level entry's own state does not matter to a pop-up.
    const FormMenuItem shown = menus_[size_t(position)];
    const auto chosen = popups.popup(shown);
    return chosen && run(shown.items, chosen->name, chosen->index);
}

void FormMenuBar::changed() {
    for (IFormMenuObserver* o : std::vector<IFormMenuObserver*>(observers_)) {
        o->menusChanged();
    }
}

std::optional<FormMenuChoice> ScriptedFormMenuPopup::popup(const FormMenuItem& menu) {
    shown.push_back(menu);
    if (answers.empty()) {
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

} // namespace tbxui
