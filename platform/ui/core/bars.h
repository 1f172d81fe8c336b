// Bars of the frame windows: the shortcut bar (groups of items; a group switch can be refused),
// tool bars with buttons keyed by name, and status bars with panels by index.
#pragma once

#include "ui/core/command_table.h"
#include "ui/core/image_list.h"
#include "ui/core/ui_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

class IBarObserver {
public:
    virtual ~IBarObserver() = default;
    virtual void barChanged() = 0;
};

class BarModel {
public:
    void addObserver(IBarObserver* o) { observers_.push_back(o); }
    void removeObserver(IBarObserver* o) { std::erase(observers_, o); }

protected:
    void changed();

private:
    std::vector<IBarObserver*> observers_;
};

// A rectangle as the automation functions answer it.
struct BarRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const BarRect&, const BarRect&) = default;
};

// What only the view of a shortcut bar knows: where its items and group buttons are, in the
// coordinates of its item list; and the list's keyboard focus.
class IShortcutGeometry {
public:
    virtual ~IShortcutGeometry() = default;
    virtual std::optional<BarRect> itemRect(int32_t index) const = 0; // the active group's
    virtual std::optional<BarRect> groupButtonRect(int32_t group) const = 0;
    virtual bool scrollItemIntoView(int32_t index) = 0;
    virtual void focusList() = 0;
};

struct ShortcutItem {
    std::string text;
    int32_t image = 0;
};

class ShortcutBar : public BarModel {
public:
    int32_t addGroup(std::string name);
    int32_t addItem(int32_t group, std::string text, int32_t image);
    void clearItems(int32_t group);
    int32_t groupCount() const { return int32_t(groups_.size()); }
    const std::string& groupName(int32_t group) const { return groups_.at(size_t(group)).name; }
    const std::vector<ShortcutItem>& items(int32_t group) const {
        return groups_.at(size_t(group)).items;
    }
    int32_t activeGroup() const { return active_; }
    // Asks canSwitch first; a refusal keeps the group.
    bool setActiveGroup(int32_t group);
    // The user clicked an item of the active group: onItemClick gets its text.
    void clickItem(int32_t index);
    // The pictures of a group's items (the caller's lists; nullptr: none).
    void setGroupImages(int32_t group, const ImageList* large, const ImageList* small);
    const ImageList* groupSmallImages(int32_t group) const {
        return groups_.at(size_t(group)).small;
    }
    const ImageList* groupLargeImages(int32_t group) const {
        return groups_.at(size_t(group)).large;
    }
    // The list's small-icon mode: items show their small pictures instead of the large ones.
    void setSmallIcons(bool on);
    bool smallIcons() const { return smallIcons_; }
    // The pictures a group's items show in the current mode.
    const ImageList* groupShownImages(int32_t group) const {
        return smallIcons_ ? groupSmallImages(group) : groupLargeImages(group);
    }
    // The list's background while the group is active (none: the view's own).
    void setGroupBackground(int32_t group, std::optional<Rgb> colour);
    std::optional<Rgb> groupBackground(int32_t group) const {
        return groups_.at(size_t(group)).background;
    }

    // Geometry through the view; nothing without a view or for a number out of range.
    void setGeometry(IShortcutGeometry* geometry) { geometry_ = geometry; }
    std::optional<BarRect> itemRect(int32_t index) const;
    std::optional<BarRect> groupButtonRect(int32_t group) const;
    bool scrollItemIntoView(int32_t index);
    // Gives the keyboard focus back to the item list (after an item click's work).
    void focusList();

    std::function<bool(int32_t group)> canSwitch;
    std::function<void(const std::string& text)> onItemClick;

private:
    bool hasItem(int32_t index) const;
    struct Group {
        std::string name;
        std::vector<ShortcutItem> items;
        std::optional<Rgb> background;
        const ImageList* large = nullptr;
        const ImageList* small = nullptr;
    };
    std::vector<Group> groups_;
    int32_t active_ = -1;
    bool smallIcons_ = false;
    IShortcutGeometry* geometry_ = nullptr;
};

struct ToolButton {
    std::string key;
    std::string toolTip;
    int32_t image = 0;
    bool enabled = true;
    bool visible = true;
    bool textBox = false; // a read-only text box placed among the buttons
    std::string text;
};

class ToolBar : public BarModel {
public:
    void addButton(std::string key, std::string toolTip, int32_t image = 0);
    const std::vector<ToolButton>& buttons() const { return buttons_; }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    void setEnabled(std::string_view key, bool enabled);
    bool isEnabled(std::string_view key) const;
    void setVisible(std::string_view key, bool visible);
    // A read-only text box among the buttons; only code sets its text.
    void addTextBox(std::string key);
    void setText(std::string_view key, std::string text);
    std::string text(std::string_view key) const;
    // The user pressed a button: onClick gets its key, unless the button is disabled.
    void click(std::string_view key);
    std::function<void(const std::string& key)> onClick;
    // The pictures the buttons' image numbers index (the caller's list; nullptr: none).
    void setImages(const ImageList* images);
    const ImageList* images() const { return images_; }

private:
    const ToolButton* find(std::string_view key) const;
    ToolButton* find(std::string_view key);
    std::vector<ToolButton> buttons_;
    const ImageList* images_ = nullptr;
};

// A tool bar of commands: buttons bound to command ids and separators (id 0) in resource order.
// A click runs the command through the table; the states are the table's, pulled whenever
// updateStates runs (the frame calls it when the UI thread falls idle).
struct CommandButton {
    CommandId id = 0;
    std::string toolTip;
    int32_t image = 0;
    CommandState state;
    bool isSeparator() const { return id == 0; }
};

class CommandToolBar : public BarModel {
public:
    explicit CommandToolBar(CommandTable& commands) : commands_(commands) {}
    void addButton(CommandId id, std::string toolTip, int32_t image);
    void addSeparator();
    const std::vector<CommandButton>& buttons() const { return buttons_; }
    const CommandButton* button(CommandId id) const;
    // The pictures the buttons' image numbers index (the caller's list; nullptr: none).
    void setImages(const ImageList* images);
    const ImageList* images() const { return images_; }
    // Asks the table for every button's state; observers hear of it only when one changed.
    void updateStates();
    // The user pressed a button: runs its command unless the button is disabled; answers
    // whether it ran.
    bool click(CommandId id);

private:
    CommandTable& commands_;
    std::vector<CommandButton> buttons_;
    const ImageList* images_ = nullptr;
};

struct StatusPanel {
    std::string text;
    std::string toolTip;
    int32_t picture = 0; // a resource number, 0: none
};

class StatusBar : public BarModel {
public:
    explicit StatusBar(int32_t panels) : panels_(size_t(panels)) {}
    int32_t panelCount() const { return int32_t(panels_.size()); }
    const StatusPanel& panel(int32_t index) const { return panels_.at(size_t(index)); }
    void setText(int32_t index, std::string text);
    void setToolTip(int32_t index, std::string text);
    void setPicture(int32_t index, int32_t picture);

private:
    std::vector<StatusPanel> panels_;
};

} // namespace tbxui
