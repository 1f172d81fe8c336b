// The address and channel boxes of the two port tabs: MAC, IP or IPX, LLC, DLCI, VPI and VCI.
// A box selects its text when it takes the focus, lets only its own keys through (an accepted
// key marks the configuration modified) and, when it loses the focus, stores its text into the
// tab's port row and shows the stored form again.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/mainwin/port_panel.h"
#include "benchgui/mainwin/port_settings.h"

#include "ui/core/control_set.h"

#include <functional>

namespace benchgui {

class PortAddressFields {
public:
    PortAddressFields(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                      const MessagePrompt& prompt, tbxui::ControlSet& controls, PortPanel& panel,
                      PortSettings& settings, std::function<PortInfoList()> ports);

    // Registers the focus, key and focus-loss handlers of both tabs' boxes.
    void install();

    // The key judged by the box's filter; true when it was accepted.
    bool KeyDown(int32_t tab, PortPanelControl box, int32_t keyCode, int32_t shift);
    void LostFocus(int32_t tab, PortPanelControl box);

private:
    tbxui::ControlId at(int32_t tab, PortPanelControl c) const { return PortPanel::id(tab, c); }
    int32_t tabPort(int32_t tab) const;
    void storeMac(int32_t tab, PortPanelControl box);
    void storeLlc(int32_t tab, PortPanelControl box);
    void storeIp(int32_t tab, PortPanelControl box);
    void storeDlci(int32_t tab);
    void storeVpi(int32_t tab);
    void storeVci(int32_t tab);

    PortSetup& portSetup_;
    TestSetup& setup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    tbxui::ControlSet& c_;
    PortPanel& panel_;
    PortSettings& settings_;
    std::function<PortInfoList()> ports_;
};

} // namespace benchgui
