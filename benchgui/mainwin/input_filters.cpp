#include "benchgui/mainwin/input_filters.h"

#include "benchgui/core/conversion_helpers.h"

#include "tbx/settings/profile.h"

#include "ui/core/key_code_filters.h"

namespace benchgui {

using namespace tbxui;

namespace {
constexpr int64_t kMsPerSecond = 1000;
} // namespace

bool FilterHexKey(int32_t keyCode, int32_t, ControlSet& controls, ControlId box) {
    return filterKeyCode(controls, box, kHexKeyCodes, keyCode);
}

bool FilterIPKey(int32_t keyCode, int32_t, ControlSet& controls, ControlId box) {
    return filterKeyCode(controls, box, kIpKeyCodes, keyCode);
}

bool FilterDigitKey(int32_t keyCode, int32_t, ControlSet& controls, ControlId box) {
    return filterKeyCode(controls, box, kDigitKeyCodes, keyCode);
}

bool FilterDecimalKey(int32_t keyCode, int32_t, ControlSet& controls, ControlId box) {
    return filterKeyCode(controls, box, kDecimalKeyCodes, keyCode);
}

void SelectAllText(ControlSet& controls, ControlId box) {
    controls.setTextSelection(box, 0, int32_t(controls.text(box).size()));
}

void StoreIPAddressBox(PortSetup& data, const PortInfoList& ports, ControlSet& controls,
                       ControlId box, int32_t portIndex, bool isSource, IPromptService& prompts) {
    const auto shown = StoreIPAddressText(data, ports, controls.text(box), portIndex, isSource);
    if (!shown) {
        prompts.messageBox(kWrongIpFormat, kAppTitle, kMbCritical);
        controls.setFocus(box);
        return;
    }
    controls.setText(box, *shown);
}

void StoreIPXNetworkBox(PortSetup& data, ControlSet& controls, ControlId box, int32_t portIndex,
                        bool isSource) {
    controls.setText(box, StoreIPXNetworkText(data, controls.text(box), portIndex, isSource));
}

bool ListHasItemData(int16_t value, const ControlSet& controls, ControlId list) {
    for (int32_t i = 0; i < controls.itemCount(list); ++i) {
        if (int32_t(controls.itemData(list, i)) == value) {
            return true;
        }
    }
    return false;
}

void RemoveListItemData(int32_t value, ControlSet& controls, ControlId list) {
    for (int32_t i = 0; i < controls.itemCount(list); ++i) {
        if (int32_t(controls.itemData(list, i)) == value) {
            controls.removeItem(list, i);
            return;
        }
    }
}

std::string GetWindowsDir() { return tbx::settings::systemDirectory().string(); }

void WaitSeconds(IEventPump& pump, int32_t seconds) { pump.waitPumping(seconds * kMsPerSecond); }

void CenterForm(Form& form) { form.centreOnScreen(); }

} // namespace benchgui
