/*
 * Walks a wizard's pages in tab order, with buttons() deciding which of next, back and finish is
 * open; the page itself is asked last.
 */
#include "ui/core/wizard.h"

namespace tbxui {

bool Wizard::onFirstPage() const { return tabOfPage(activePage()) == 0; }

bool Wizard::onLastPage() const {
    return tabOfPage(activePage()) == int32_t(tabOrder().size()) - 1;
}

uint32_t Wizard::buttons() const {
    // Without an active page no button is on, so the moves stop before they look up a page.
    if (activePage() < 0) {
        return 0;
    }
    // A nonzero mask replaces the default outright; 0 means the page has no choice.
    if (const uint32_t own = page(activePage()).wizardButtons()) {
        return own;
    }
    return (onFirstPage() ? 0 : kWizardBack) | (onLastPage() ? kWizardFinish : kWizardNext);
}

bool Wizard::next() {
    if (!(buttons() & kWizardNext) || onLastPage() || !page(activePage()).onWizardNext()) {
        return false;
    }
    return setActivePage(tabOrder()[size_t(tabOfPage(activePage()) + 1)]);
}

bool Wizard::back() {
    if (!(buttons() & kWizardBack) || onFirstPage() || !page(activePage()).onWizardBack()) {
        return false;
    }
    return setActivePage(tabOrder()[size_t(tabOfPage(activePage()) - 1)]);
}

int32_t Wizard::finish() {
    if (!finalPage() || !page(activePage()).onWizardFinish()) {
        return 0;
    }
    if (isOpen()) {
        endDialog(ID_WIZFINISH);
    }
    return ID_WIZFINISH;
}

} // namespace tbxui
