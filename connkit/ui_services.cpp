#include "connkit/ui_services.h"

#include "tbx/ck/error.h"

namespace connkit {

namespace ck = tbx::ck;

ComponentUi& componentUi() {
    static ComponentUi ui;
    return ui;
}

void doEvents() {
    if (componentUi().doEvents) {
        componentUi().doEvents();
    }
}

void showModeless(tbxui::Form& form) {
    if (componentUi().makeView) {
        componentUi().makeView(form);
    }
    form.show();
}

void showModal(tbxui::Form& form) {
    if (componentUi().runner == nullptr) {
        ck::raise(ck::InvalidCall, "no window system to show the dialog modal");
    }
    if (componentUi().makeView) {
        componentUi().makeView(form);
    }
    componentUi().runner->showModal(form);
}

namespace {
std::string& helpFile() {
    static std::string file;
    return file;
}
} // namespace

const std::string& componentHelpFile() { return helpFile(); }

void setComponentHelpFile(std::string path) { helpFile() = std::move(path); }

} // namespace connkit
