// A form with a count box and the spin button beside it. The form's code does the stepping:
// an arrow takes the count from the box (0 when it holds no number), adds or takes one and
// keeps the result from 1 to 25.
#pragma once

#include "ui/core/form.h"

namespace samples {

enum : tbxui::ControlId {
    IDC_COUNT = 1,
    IDC_COUNT_ARROWS = 2,
};

class CountForm : public tbxui::Form {
public:
    CountForm();

private:
    void step(int64_t by);
};

} // namespace samples
