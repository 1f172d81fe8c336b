#include "ui/core/dialog.h"

#include "ui/core/help.h"
#include "ui/core/prompt.h"

#include <stdexcept>

namespace tbxui {

Dialog::Dialog(Regime regime) : controls_(regime) {
    controls_.setButtonRouting([this](ControlId id) { pressButton(id); });
}

void Dialog::pressButton(ControlId id) {
    if (id == buttons_.ok) {
        pressOk();
    } else if (id == buttons_.cancel) {
        pressCancel();
    } else if (id == buttons_.help) {
        pressHelp();
    }
}

void Dialog::begin() {
    open_ = true;
    result_ = 0;
    onInit();
}

void Dialog::pressOk() {
    if (open_ && onOK()) {
        endDialog(IDOK);
    }
}

void Dialog::pressCancel() {
    if (open_) {
        onCancel();
        endDialog(IDCANCEL);
    }
}

void Dialog::pressClose() {
    if (closeMeansOk()) {
        pressOk();
    } else {
        pressCancel();
    }
}

void Dialog::pressHelp() {
    if (open_) {
        help().showHelp(helpFilePath(), uint32_t(helpContext()));
    }
}

void Dialog::endDialog(int32_t code) {
    open_ = false;
    result_ = code;
    std::vector<const void*> owners;
    for (const auto& [owner, listener] : endListeners_) {
        owners.push_back(owner);
    }
    for (const void* owner : owners) {
        auto it = endListeners_.find(owner);
        if (it != endListeners_.end()) {
            auto listener = it->second; // the listener may replace itself
            listener(code);
        }
    }
}

bool Dialog::exchange(bool toData) {
    DataExchange dx(controls_, prompts(), toData);
    doExchange(dx);
    return dx.ok();
}

MemoryDialogRunner& MemoryDialogRunner::then(Script script) {
    scripts_.push_back(std::move(script));
    return *this;
}

int32_t MemoryDialogRunner::runModal(Dialog& dialog) {
    if (scripts_.empty()) {
        throw std::logic_error("unexpected dialog: " + dialog.title());
    }
    Script script = std::move(scripts_.front());
    scripts_.pop_front();
    titlesShown.push_back(dialog.title());
    dialog.begin();
    if (dialog.isOpen()) {
        script(dialog);
    }
    if (dialog.isOpen()) {
        throw std::logic_error("the script left the dialog open: " + dialog.title());
    }
    return dialog.result();
}

} // namespace tbxui
