#include "test_setup/edit_helpers.h"

#include "core/setup.h"

#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

constexpr int32_t kReplacementDecimals = 5;
constexpr const char* kSequenceFormat = "Seq %d";

bool hasEdit(const tbxui::ControlSet* controls, tbxui::ControlId edit) {
    return controls != nullptr && controls->has(edit);
}

// The new text, the caret after its last character.
void replaceText(tbxui::ControlSet& controls, tbxui::ControlId edit, const std::string& text) {
    controls.setText(edit, text);
    controls.setTextSelection(edit, int32_t(text.size()), 0);
}

std::string sequenceName(int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, kSequenceFormat, number);
    return text;
}

} // namespace

int32_t LimitEditValue(tbxui::ControlSet* controls, tbxui::ControlId edit, uint32_t bound,
                       int32_t isMaximum) {
    if (!hasEdit(controls, edit)) {
        return 0;
    }
    const unsigned long long value = std::strtoull(controls->text(edit).c_str(), nullptr, 10);
    const bool exceeds = isMaximum == 1 ? value > bound : value < bound;
    if (!exceeds) {
        return 0;
    }
    replaceText(*controls, edit, std::to_string(bound));
    return 1;
}

int32_t LimitEditDouble(tbxui::ControlSet* controls, tbxui::ControlId edit, double bound,
                        int32_t isMaximum) {
    if (!hasEdit(controls, edit)) {
        return 0;
    }
    const double value = std::strtod(controls->text(edit).c_str(), nullptr);
    const bool exceeds = isMaximum == 1 ? value > bound : !(value >= bound);
    if (!exceeds) {
        return 0;
    }
    std::string text = FormatDecimal(bound, kReplacementDecimals);
    StripTrailingZeros(text);
    replaceText(*controls, edit, text);
    return 1;
}

std::string FormatDecimal(double value, int32_t decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%#.*f", int(decimals), value);
    std::string result = text;
    const size_t point = result.find('.');
    if (point != std::string::npos && std::atof(result.c_str() + point + 1) == 0.0) {
        result.resize(point);
    }
    return result;
}

void StripTrailingZeros(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        return;
    }
    const size_t last = text.find_last_not_of('0');
    text.resize(std::max(last, point) + 1);
}

int32_t TruncateDigits(std::string& text, int32_t maxInteger, int32_t maxDecimals) {
    if (text.empty()) {
        return 1;
    }
    const size_t point = text.rfind('.');
    if (point == std::string::npos) {
        if (text.size() > size_t(maxInteger)) {
            text.resize(size_t(maxInteger));
            return 0;
        }
        return 1;
    }
    if (text.size() - point - 1 > size_t(maxDecimals)) {
        text.resize(point + 1 + size_t(maxDecimals));
        return 0;
    }
    return 1;
}

void LimitEditDigits(tbxui::ControlSet* controls, tbxui::ControlId edit, int32_t maxInteger,
                     int32_t maxDecimals) {
    if (!hasEdit(controls, edit)) {
        return;
    }
    std::string text = controls->text(edit);
    if (text.empty() || TruncateDigits(text, maxInteger, maxDecimals) != 0) {
        return;
    }
    controls->setText(edit, text);
    const auto length = int32_t(text.size());
    controls->setTextSelection(edit, length > 0 ? length - 1 : 0, length > 0 ? 1 : 0);
}

void FillSequenceCombo(const Setup& setup, tbxui::ControlSet* controls, tbxui::ControlId combo,
                       const CFlowData* flow, int32_t listAll) {
    if (!hasEdit(controls, combo)) {
        return;
    }
    controls->clearItems(combo);
    const FrameLenTable& table = setup.Tables().frameLengths;
    for (int32_t i = 0; i < table.SequenceCount(); ++i) {
        if (table.sequences[size_t(i)].empty()) {
            continue;
        }
        const bool random =
            size_t(i) < table.randomSequence.size() && table.randomSequence[size_t(i)] != 0;
        if (!random || listAll == 1) {
            controls->addItem(combo, sequenceName(i + 1));
        }
    }
    if (controls->itemCount(combo) == 0) {
        return;
    }
    const FlowFlowRecord* record = flow != nullptr ? flow->GetFlowRecord() : nullptr;
    const int32_t index = record != nullptr ? record->automationGroupIndex : -1;
    const int32_t found = index == -1 ? -1 : controls->findExact(combo, sequenceName(index + 1));
    controls->setSelection(combo, found >= 0 ? found : 0);
}

void CSortStringArray::Sort() {
    if (items_.size() < 2) {
        return;
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < items_.size(); ++i) {
            swapped = SwapIfGreater(i) || swapped;
        }
    }
}

bool CSortStringArray::SwapIfGreater(size_t i) {
    if (std::strtod(items_[i + 1].c_str(), nullptr) < std::strtod(items_[i].c_str(), nullptr)) {
        std::swap(items_[i], items_[i + 1]);
        return true;
    }
    return false;
}

} // namespace wickmere
