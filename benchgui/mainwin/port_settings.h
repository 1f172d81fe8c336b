// The settings controls of the two per-port tabs: the generic page of LAN, Token Ring and WAN
// ports (speed, duplex, protocol, addresses, flow control, auto-negotiation, media, 802.3 and
// LLC, the Token Ring read-outs, the Frame Relay frame) and the ATM page (connection type,
// encapsulation, ELAN name, fill pattern, VPI and VCI). Showing a port loads its PortTable row
// into the controls; every change goes straight back into the row. The panel keeps no state of
// its own: the tab caption names the port.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/mainwin/port_panel.h"

#include "ui/core/control_set.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace benchgui {

// The dialogs the tabs' buttons open.
enum class PortDialog : uint8_t {
    TokenRing, // Token Ring properties
    NetIPs,    // next-hop networks
    IpHeader,  // IP parameters
    IpxHeader, // UDP or IPX header
    AtmLine,   // ATM line parameters
    Elan,      // ELAN registration
    Wan,       // WAN port set-up
};

// What the panel needs of the window: the discovered ports, the configuration file's ELAN
// names, the reader of an ELAN's registration, and which dialogs there are (a button whose
// dialog is missing stays disabled).
struct PortSettingsHost {
    std::function<PortInfoList()> ports;
    std::function<bool(PortDialog)> dialogAvailable;
    std::function<std::vector<std::string>()> elanNames;
    // Fills the record from the registration of its ELAN name, for port n.
    std::function<void(ATMELANRegister& record, int32_t portIndex)> readElan;
};

// The tool tips of the auto-negotiation list.
inline constexpr char kTipDisableNegotiation[] = "Disable auto-negotiation";
inline constexpr char kTipEnableNegotiation[] = "Enable auto-negotiation";

class PortSettings {
public:
    PortSettings(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                 tbxui::ControlSet& controls, PortPanel& panel, PortSettingsHost host);

    // Registers the handlers of both tabs' lists and check boxes.
    void install();

    void ShowPortSettings(int32_t tab, int32_t portIndex);
    // The buttons whose dialogs are missing disabled, the others enabled.
    void EnableDialogButtons();
    void DisplayMacAddress(int32_t tab, int32_t portIndex);
    void DisplayIPIPXAddress(int32_t tab, int32_t portIndex);
    void DisplayTokenRingProperty(int32_t tab, int32_t portIndex);
    void DisplayATMIPIPXAddress(int32_t tab, int32_t portIndex);
    void DisplayFrameRelayProperty(int32_t tab, int32_t portIndex);

    // The handlers, each for the tab whose control raised it.
    void SpeedChosen(int32_t tab);
    void DuplexChosen(int32_t tab);
    void ProtocolChosen(int32_t tab);
    void MediaChosen(int32_t tab);
    void AutoNegotiationChosen(int32_t tab);
    void ObeyPauseClicked(int32_t tab);
    void Check8023Clicked(int32_t tab);
    void ConnectionTypeChosen(int32_t tab);
    void EncapChosen(int32_t tab);
    void AtmProtocolChosen(int32_t tab);
    void ElanNameChosen(int32_t tab);
    void LineModeChosen(int32_t tab);
    void LineRateChosen(int32_t tab);
    void EncapTypeChosen(int32_t tab);

private:
    tbxui::ControlId at(int32_t tab, PortPanelControl c) const { return PortPanel::id(tab, c); }
    int32_t tabPort(int32_t tab) const;
    int32_t cardType(int32_t portIndex) const;
    std::string cardModel(int32_t portIndex) const;
    void fill(int32_t tab, PortPanelControl list, std::span<const char* const> entries);
    void showAtmPort(int32_t tab, int32_t portIndex, PortStructure& row);
    void loadAtmLists(int32_t tab, const PortStructure& row);
    void showDuplexAndSpeed(int32_t tab, const std::string& model, PortStructure& row);
    void showElan(int32_t tab, PortStructure& row);
    void showVpiVci(int32_t tab, const PortStructure& row);
    void fillWanProtocols(int32_t tab, PortStructure& row, bool routed, int16_t noneTop);
    bool available(PortDialog dialog) const {
        return host_.dialogAvailable && host_.dialogAvailable(dialog);
    }
    void enableEdit(int32_t tab, int16_t protocol);

    PortSetup& portSetup_;
    TestSetup& setup_;
    ConfigFile& config_;
    tbxui::ControlSet& c_;
    PortPanel& panel_;
    PortSettingsHost host_;
};

// Selects the entry whose text equals the name (up to its first zero character), never one that
// is only its beginning, and no entry on the way; no entry equal: no selection. An empty list
// keeps its state.
void SelectComboText(tbxui::ControlSet& controls, tbxui::ControlId list, std::string_view name);

} // namespace benchgui
