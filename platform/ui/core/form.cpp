#include "ui/core/form.h"

#include "ui/core/help.h"

#include <stdexcept>

namespace tbxui {

void Form::changed() {
    for (IFormObserver* o : std::vector<IFormObserver*>(observers_)) {
        o->formChanged();
    }
}

void Form::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed();
}

void Form::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void Form::setBackColour(std::optional<Rgb> colour) {
    backColour_ = colour;
    changed();
}

void Form::move(int32_t left, int32_t top) {
    placement_.left = left;
    placement_.top = top;
    moved_ = true;
    centred_ = false;
    changed();
}

void Form::centreOnScreen() {
    if (placement_.width > 0 && placement_.height > 0) {
        move(screenWidthTwips() / 2 - placement_.width / 2,
             screenHeightTwips() / 2 - placement_.height / 2);
    }
    centred_ = true;
    changed();
}

void Form::setSize(int32_t width, int32_t height) {
    placement_.width = width;
    placement_.height = height;
    changed();
}

void Form::setMousePointer(int32_t pointer) {
    if (pointer != mousePointer_) {
        mousePointer_ = pointer;
        changed();
    }
}

void Form::pressHelp() {
    if (visible_) {
        help().showHelp(helpFilePath(), uint32_t(helpContext_));
    }
}

void Form::load() {
    if (!loaded_) {
        loaded_ = true;
        onLoad();
    }
}

void Form::show() {
    load();
    if (loaded_ && !visible_) { // onLoad may have unloaded the form again
        visible_ = true;
        changed();
    }
}

void Form::hide() {
    if (visible_) {
        visible_ = false;
        changed();
    }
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
    changed();
    return true;
}

MemoryFormRunner& MemoryFormRunner::then(Script script) {
    scripts_.push_back(std::move(script));
    return *this;
}

void MemoryFormRunner::showModal(Form& form) {
    if (scripts_.empty()) {
        throw std::logic_error("unexpected form: " + form.caption());
    }
    Script script = std::move(scripts_.front());
    scripts_.pop_front();
    form.show();
    captionsShown.push_back(form.caption());
    if (form.visible()) {
        script(form);
    }
    if (form.visible()) {
        throw std::logic_error("the script left the form showing: " + form.caption());
    }
}

} // namespace tbxui
