#include "benchgui/mainwin/line_rates.h"

#include "tbx/ck/conversions.h"

#include <array>

namespace benchgui {

namespace {

constexpr uint32_t kLowRates[] = {19200, 38400, 48400, 56000, 64000};
constexpr uint32_t kStepFirst = 128000;
constexpr uint32_t kStepLast = 2048000;
constexpr uint32_t kStep = 64000;
constexpr uint32_t kHighRates[] = {4096000, 6144000, 8192000};
constexpr double kBitsPerKbit = 1000.0;

static_assert(std::size(kLowRates) + (kStepLast - kStepFirst) / kStep + 1 + std::size(kHighRates) ==
              size_t(kFRLineRateCount));

std::string kbpsText(double bitsPerSecond) {
    return tbx::ck::format(bitsPerSecond / kBitsPerKbit, "0.0");
}

} // namespace

void FillFRLineRateCombo(tbxui::ControlSet& controls, tbxui::ControlId list) {
    const auto add = [&](uint32_t rate) { controls.addItem(list, kbpsText(rate), rate); };
    for (const uint32_t rate : kLowRates) {
        add(rate);
    }
    for (uint32_t rate = kStepFirst; rate <= kStepLast; rate += kStep) {
        add(rate);
    }
    for (const uint32_t rate : kHighRates) {
        add(rate);
    }
}

void ShowRateKbps(tbxui::ControlSet& controls, tbxui::ControlId list, int32_t bitsPerSecond) {
    const std::string text = kbpsText(double(bitsPerSecond));
    if (controls.state(list).kind == tbxui::ControlKind::ComboList) {
        controls.setSelection(list, controls.findExact(list, text));
        return;
    }
    controls.setText(list, text);
}

} // namespace benchgui
