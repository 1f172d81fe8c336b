#include "samples/sample_sheet.h"

#include "ui/core/data_exchange.h"
#include "ui/core/prompt.h"

namespace samples {

using namespace tbxui;

GeneralPage::GeneralPage() : Page("General") {
    controls().add(IDC_TEST_NAME, ControlKind::Edit).maxLength = 32;
}

bool GeneralPage::onKillActive() {
    if (controls().text(IDC_TEST_NAME).empty()) {
        prompts().messageBox("Enter a test name first.", {}, MB_OK | MB_ICONEXCLAMATION);
        controls().setFocus(IDC_TEST_NAME);
        return false;
    }
    return true;
}

bool GeneralPage::onApply() {
    storedName = controls().text(IDC_TEST_NAME);
    return !storedName.empty();
}

TimingPage::TimingPage() : Page("Timing") {
    controls().add(IDC_DURATION, ControlKind::Spin);
    controls().add(IDC_RUNS, ControlKind::Edit);
}

void TimingPage::onCreate() {
    controls().setRange(IDC_DURATION, 1, 4294967295LL);
    controls().setValue(IDC_DURATION, 60);
    controls().setText(IDC_RUNS, "1");
}

bool TimingPage::onApply() {
    DataExchange dx(controls(), prompts(), true);
    dx.uint32(IDC_RUNS, storedRuns, 1);
    return dx.ok();
}

} // namespace samples
