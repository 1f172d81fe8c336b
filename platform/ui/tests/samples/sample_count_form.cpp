/*
 * Builds the count form and routes both spin notifications to one stepping method, which reads and
 * rewrites the text of the box.
 */
#include "samples/sample_count_form.h"

#include "ui/core/number_text.h"

#include <algorithm>

namespace samples {

using namespace tbxui;

CountForm::CountForm() {
    setCaption("Custom Packet Sizes");
    ControlSet& c = controls();
    c.add(IDC_COUNT, ControlKind::Edit, "1").name = "TextNumber";
    c.add(IDC_COUNT_ARROWS, ControlKind::SpinButton).name = "SpinButtonNumber";
    c.on(IDC_COUNT_ARROWS, Notify::SpinUp, [this](const ControlEvent&) { step(1); });
    c.on(IDC_COUNT_ARROWS, Notify::SpinDown, [this](const ControlEvent&) { step(-1); });
}

void CountForm::step(int64_t by) {
    // An empty box counts as 0: up gives 1, down gives -1, raised to 1. From "40", up gives 41,
    // cut to 25.
    const int64_t n = parseInt(controls().text(IDC_COUNT)).value_or(0) + by;
    controls().setText(IDC_COUNT, formatInt(std::clamp<int64_t>(n, 1, 25)));
}

} // namespace samples
