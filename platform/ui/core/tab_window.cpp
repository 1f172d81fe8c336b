#include "ui/core/tab_window.h"

namespace tbxui {

int32_t TabWindow::addTab(std::string label, int32_t icon, ITabView& view) {
    tabs_.push_back({std::move(label), icon, &view});
    for (ITabWindowObserver* o : std::vector<ITabWindowObserver*>(observers_)) {
        o->tabsChanged();
    }
    const int32_t position = tabCount() - 1;
    if (active_ < 0) {
        activate(position);
    }
    return position;
}

void TabWindow::removeAll() {
    tabs_.clear();
    active_ = -1;
    for (ITabWindowObserver* o : std::vector<ITabWindowObserver*>(observers_)) {
        o->tabsChanged();
    }
}

ITabView* TabWindow::viewAt(int32_t position) const {
    return position >= 0 && position < tabCount() ? tabs_[size_t(position)].view : nullptr;
}

int32_t TabWindow::positionOf(const ITabView& view) const {
    for (int32_t i = 0; i < tabCount(); ++i) {
        if (tabs_[size_t(i)].view == &view) {
            return i;
        }
    }
    return -1;
}

bool TabWindow::activate(int32_t position) {
    ITabView* next = viewAt(position);
    if (next == nullptr) {
        return false;
    }
    if (position == active_) {
        return true;
    }
    if (ITabView* previous = activeView()) {
        previous->onActivate(false);
    }
    active_ = position;
    next->onActivate(true);
    for (ITabWindowObserver* o : std::vector<ITabWindowObserver*>(observers_)) {
        o->activeChanged(position);
    }
    return true;
}

bool TabWindow::dispatch(CommandId id) {
    ITabView* view = activeView();
    CommandTable* table = view != nullptr ? view->commands() : nullptr;
    return table != nullptr && table->dispatch(id);
}

} // namespace tbxui
