#include "ui/core/modeless.h"

namespace tbxui {

void MemoryModelessDialogs::show(Dialog& dialog, ModelessStyle) {
    if (!exists(dialog) || !dialog.isOpen()) {
        steps.push_back("init " + dialog.title());
        dialog.begin();
    }
    shown_[&dialog] = true;
    steps.push_back("show " + dialog.title());
}

void MemoryModelessDialogs::hide(Dialog& dialog) {
    if (auto it = shown_.find(&dialog); it != shown_.end()) {
        it->second = false;
        steps.push_back("hide " + dialog.title());
    }
}

void MemoryModelessDialogs::destroy(Dialog& dialog) {
    if (shown_.erase(&dialog) != 0) {
        steps.push_back("destroy " + dialog.title());
    }
}

bool MemoryModelessDialogs::visible(const Dialog& dialog) const {
    auto it = shown_.find(&dialog);
    return it != shown_.end() && it->second && dialog.isOpen();
}

} // namespace tbxui
