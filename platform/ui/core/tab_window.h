// A tab window: tabs with a label and a small picture, each showing a view; activation by
// position; the active view takes the commands routed to the window.
#pragma once

#include "ui/core/command_table.h"
#include "ui/core/image_list.h"

#include <string>
#include <vector>

namespace tbxui {

class ITabView {
public:
    virtual ~ITabView() = default;
    virtual void onActivate(bool /*active*/) {}
    // The view's own commands; nullptr when it has none.
    virtual CommandTable* commands() { return nullptr; }
};

class ITabWindowObserver {
public:
    virtual ~ITabWindowObserver() = default;
    virtual void tabsChanged() = 0;
    virtual void activeChanged(int32_t position) = 0;
};

class TabWindow {
public:
    struct Tab {
        std::string label;
        int32_t icon = -1; // index in the small pictures
        ITabView* view = nullptr;
    };

    void setImages(const ImageList* images) { images_ = images; }
    const ImageList* images() const { return images_; }

    // The view is the caller's and must outlive its tab. The first tab becomes the active one.
    int32_t addTab(std::string label, int32_t icon, ITabView& view);
    void removeAll();
    int32_t tabCount() const { return int32_t(tabs_.size()); }
    const Tab& tab(int32_t position) const { return tabs_.at(size_t(position)); }
    ITabView* viewAt(int32_t position) const;
    int32_t positionOf(const ITabView& view) const; // -1 when it has no tab

    // False for a position without a tab.
    bool activate(int32_t position);
    int32_t active() const { return active_; }
    ITabView* activeView() const { return viewAt(active_); }
    // Hands a command to the active view's table; false when nothing ran it.
    bool dispatch(CommandId id);

    void addObserver(ITabWindowObserver* o) { observers_.push_back(o); }
    void removeObserver(ITabWindowObserver* o) { std::erase(observers_, o); }

private:
    std::vector<Tab> tabs_;
    int32_t active_ = -1;
    const ImageList* images_ = nullptr;
    std::vector<ITabWindowObserver*> observers_;
};

} // namespace tbxui
