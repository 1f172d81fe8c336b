// A two-page sheet whose first page refuses to be left while its name is empty.
#pragma once

#include "ui/core/sheet.h"

namespace samples {

enum : tbxui::ControlId { IDC_TEST_NAME = 2001, IDC_DURATION = 2002, IDC_RUNS = 2003 };

class GeneralPage : public tbxui::Page {
public:
    GeneralPage();
    bool onKillActive() override;
    bool onApply() override;
    std::string storedName;
};

class TimingPage : public tbxui::Page {
public:
    TimingPage();
    void onCreate() override;
    void onSetActive() override { ++activations; }
    bool onApply() override;
    int32_t activations = 0;
    uint32_t storedRuns = 0;
};

} // namespace samples
