/*
 * Sets up the port settings dialog and moves its values between the controls and the caller's
 * PortSettings. The constructor declares controls and handlers, onInit fills the speed list, and
 * doExchange ties each control to its field and limits. onOK runs the exchange first and then the
 * one rule that spans two fields.
 */
#include "samples/sample_dialog.h"

#include "ui/core/prompt.h"

namespace samples {

using namespace tbxui;

PortSettingsDialog::PortSettingsDialog(PortSettings& settings) : settings_(settings) {
    setTitle("Port Settings");
    ControlSet& c = controls();
    c.add(IDC_NAME, ControlKind::Edit).maxLength = 16;
    c.add(IDC_RATE, ControlKind::Edit);
    c.add(IDC_SPEED, ControlKind::ComboList);
    c.add(IDC_ENABLED, ControlKind::Check, "Enabled");
    c.add(IDC_MODE_A, ControlKind::Radio, "Mode A");
    c.add(IDC_MODE_B, ControlKind::Radio, "Mode B");
    c.addRadioGroup({IDC_MODE_A, IDC_MODE_B});
    c.add(IDC_ADDRESS, ControlKind::IpAddress);
    c.add(IDC_GAP, ControlKind::Edit);
    c.on(IDC_RATE, Notify::Change, [this](const ControlEvent&) { ++changes_; });
    // Rate and address only matter while the port is enabled.
    c.on(IDC_ENABLED, Notify::Click, [this](const ControlEvent&) {
        const bool on = controls().check(IDC_ENABLED) != 0;
        controls().setEnabled(IDC_RATE, on);
        controls().setEnabled(IDC_ADDRESS, on);
    });
}

void PortSettingsDialog::onInit() {
    for (const char* speed : {"10 Mb", "100 Mb", "1000 Mb"}) {
        controls().addItem(IDC_SPEED, speed);
    }
    // The speeds are added before the base class's part of the start, since settings_.speed is an
    // index into them.
    Dialog::onInit();
}

bool PortSettingsDialog::onOK() {
    // Must come first: the rule below reads settings_, which this call fills from the controls.
    if (!exchange(true)) {
        return false;
    }
    // Speed 0 is "10 Mb": a rate of 10 passes and 11 is refused, with the focus put on the rate.
    if (settings_.speed == 0 && settings_.rate > 10) {
        prompts().messageBox("A 10 Mb port cannot send more than 10 frames per tick.", {},
                             MB_OK | MB_ICONSTOP);
        controls().setFocus(IDC_RATE);
        return false;
    }
    return true;
}

void PortSettingsDialog::doExchange(DataExchange& dx) {
    // The 16 matches the box's maxLength set in the constructor; change both together.
    dx.text(IDC_NAME, settings_.name, 16);
    dx.uint32(IDC_RATE, settings_.rate, 1);
    dx.comboIndex(IDC_SPEED, settings_.speed);
    dx.check(IDC_ENABLED, settings_.enabled);
    dx.radio(IDC_MODE_A, settings_.mode);
    dx.ip4(IDC_ADDRESS, settings_.address);
    dx.real(IDC_GAP, settings_.gap, 0.01, 100.0);
}

} // namespace samples
