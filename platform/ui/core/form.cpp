#include "ui/core/form.h"

namespace tbxui {

void Form::load() {
    if (!loaded_) {
        loaded_ = true;
        onLoad();
    }
}

void Form::show() {
    load();
    visible_ = true;
}

bool Form::unload(UnloadMode mode) {
    if (!loaded_) {
        return true;
    }
    bool cancel = false;
    queryUnload(cancel, mode);
    if (cancel) {
        return false;
    }
    onUnload();
    loaded_ = false;
    visible_ = false;
    return true;
}

} // namespace tbxui
