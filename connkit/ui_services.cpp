#include "connkit/ui_services.h"

namespace connkit {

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

} // namespace connkit
