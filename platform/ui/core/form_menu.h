// Menus of the forms run time: a form's menu bar of named items (a name and an index make a
// control array such as Recent(1..4)), whose captions, states and shortcuts the code sets,
// whose top-level menus can also show as pop-ups at the cursor, and whose items are reached by
// their position as well. Every load starts from the design-time items.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

struct FormMenuItem {
    std::string name;
    int32_t index = -1;   // within a control array; -1 outside one
    std::string caption;  // "-": a separator
    std::string shortcut; // "F6", "Shift+F8", "Ctrl+F8"
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::vector<FormMenuItem> items;
    bool isSeparator() const { return caption == "-"; }
};

FormMenuItem formMenuItem(std::string name, int32_t index, std::string caption,
                          std::vector<FormMenuItem> items = {});

// An item as a click reports it.
struct FormMenuChoice {
    std::string name;
    int32_t index = -1;
    friend bool operator==(const FormMenuChoice&, const FormMenuChoice&) = default;
};

class IFormMenuObserver {
public:
    virtual ~IFormMenuObserver() = default;
    virtual void menusChanged() = 0;
};

class FormMenuBar;

// Shows a top-level menu as a pop-up with its top-left corner at the cursor and answers the
// chosen item; nothing when the menu was dismissed.
class IFormMenuPopup {
public:
    virtual ~IFormMenuPopup() = default;
    virtual std::optional<FormMenuChoice> popup(const FormMenuItem& menu) = 0;
};

class FormMenuBar {
public:
    explicit FormMenuBar(std::vector<FormMenuItem> design);

    // Back to the design-time items (a form being loaded again).
    void reset();

    const std::vector<FormMenuItem>& menus() const { return menus_; }
    const FormMenuItem& menuAt(int32_t position) const { return menus_.at(size_t(position)); }
    const FormMenuItem* find(std::string_view name, int32_t index = -1) const;

    // By name (and index); false when there is no such item.
    bool setCaption(std::string_view name, int32_t index, std::string caption);
    bool setEnabled(std::string_view name, int32_t index, bool enabled);
    bool setVisible(std::string_view name, int32_t index, bool visible);
    bool setChecked(std::string_view name, int32_t index, bool checked);
    bool setShortcut(std::string_view name, int32_t index, std::string shortcut);
    // By position: item `item` of the top-level menu at `position`.
    bool setEnabledAt(int32_t position, int32_t item, bool enabled);

    // The user chose an item: its click handler runs unless the item is a separator, opens
    // a sub-menu, or it or a menu above it is disabled or hidden.
    bool choose(std::string_view name, int32_t index = -1);
    std::function<void(const FormMenuChoice&)> onClick;

    // Shows the top-level menu at `position` as a pop-up and runs the chosen item.
    bool popupAt(int32_t position, IFormMenuPopup& popups);

    void addObserver(IFormMenuObserver* o) { observers_.push_back(o); }
    void removeObserver(IFormMenuObserver* o) { std::erase(observers_, o); }

private:
    FormMenuItem* findMut(std::string_view name, int32_t index);
    bool run(const std::vector<FormMenuItem>& items, std::string_view name, int32_t index);
    template <typename Change> bool change(std::string_view name, int32_t index, Change c);
    void changed();

    std::vector<FormMenuItem> design_;
    std::vector<FormMenuItem> menus_;
    std::vector<IFormMenuObserver*> observers_;
};

// Test back end: records the menus shown and answers from a script (nothing: dismissed).
class ScriptedFormMenuPopup : public IFormMenuPopup {
public:
    std::optional<FormMenuChoice> popup(const FormMenuItem& menu) override;
    std::vector<FormMenuItem> shown;
    std::vector<std::optional<FormMenuChoice>> answers;
};

} // namespace tbxui
