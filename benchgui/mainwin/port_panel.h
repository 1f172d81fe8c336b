// The two per-port tabs of the main window (SSTab1): tab 0 shows the transmitting side's port,
// tab 1 the receiving side's. For the port it shows, a tab names the port in its caption, shows
// the card's family and model, and offers the settings controls of that family: the generic
// page (Ethernet, Token Ring, WAN) or the ATM page.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/control_set.h"
#include "ui/core/window_layout.h"

#include <array>
#include <functional>
#include <set>
#include <string>

namespace benchgui {

// The controls of one tab page; the ids of tab t are the base plus t x kPanelTabStride.
enum PortPanelControl : tbxui::ControlId {
    kPanelLabel11 = 0,
    kPanelLabel10,
    kPanelLabel9,
    kPanelLabel8,
    kPanelLabel7,
    kPanelSpeedLevel,
    kPanelLabel6,
    kPanelDuplex,
    kPanelLabel12,
    kPanelProtocol,
    kPanelEdit1,
    kPanelLabel13,
    kPanelMacDst,
    kPanelLabel14,
    kPanelMacSrc,
    kPanelLabel15,
    kPanelIPSrc,
    kPanelLabel29,
    kPanelIPRouter,
    kPanelLabelAutoNeg,
    kPanelAutoNeg,
    kPanelLabelMedia,
    kPanelMedia,
    kPanelObeyPause,
    kPanelCheck8023,
    kPanelLabel30,
    kPanelLLC1,
    kPanelLLC2,
    kPanelLLC3,
    kPanelTrEarly,
    kPanelTrMau,
    kPanelTrSnap,
    kPanelTrPolls,
    kPanelTrSra,
    kPanelProperty,
    kPanelLineMode,
    kPanelLineRate,
    kPanelEncapType,
    kPanelDlci,
    kPanelFRDetail,
    kPanelCommand1,
    kPanelLabel20,
    kPanelLabel24,
    kPanelLabel19,
    kPanelElanName,
    kPanelVpi,
    kPanelVci,
    kPanelLabel17,
    kPanelConnType,
    kPanelEncap,
    kPanelLabel25,
    kPanelAtmProtocol,
    kPanelAtmDestMac,
    kPanelAtmSrcMac,
    kPanelAtmTesselIP,
    kPanelAtmDutIP,
    kPanelAtmLineParam,
    kPanelAtmElanParam,
    kPanelLabelAtmTesselIP,
    kPanelLabelAtmDutIP,
    kPanelControls,
};
inline constexpr tbxui::ControlId kPanelBase = 300;
inline constexpr tbxui::ControlId kPanelTabStride = 100;
static_assert(kPanelControls < kPanelTabStride);

// The family picture a tab shows.
enum class TabIcon : uint8_t {
    None,
    Card680,
    Fast,
    TokenRing,
    Router,
    Giga,
    Atm,
    WanE1,
    WanT1,
    WanDS1,
    Wan35,
};

// The port settings a tab shows, and the Token Ring and WAN displays, belong to the settings
// panels; until those are set these steps leave the controls as they are.
struct PortPanelHooks {
    std::function<void(int32_t tab, int32_t portIndex)> showPortSettings;
    std::function<void(int32_t tab, int32_t portIndex)> showTokenRing;
    std::function<void(int32_t tab, int32_t portIndex)> showFrameRelay;
    std::function<void(int32_t from, int32_t to)> activateTab; // runs the tab change
    std::function<PortInfoList()> ports;                       // the discovered ports
};

class PortPanel {
public:
    PortPanel(PortSetup& portSetup, tbxui::ControlSet& controls, tbxui::ControlId tabStrip);

    static tbxui::ControlId id(int32_t tab, PortPanelControl control) {
        return kPanelBase + tbxui::ControlId(tab) * kPanelTabStride + control;
    }
    // Declares both pages' controls and answers the layout of one page.
    void declare();
    tbxui::LayoutNode layout(int32_t tab) const;

    // Tab -1 blanks both tabs; tab 0 or 1 shows the port there (activating it when asked).
    void DisplayPort(int32_t tab, int32_t portIndex, bool activate);
    // Whether DisplayPort(tab, portIndex) would show what the tabs show already: the window's
    // repaint then leaves them be (rewriting them would only ask for the next repaint).
    bool Shows(int32_t tab, int32_t portIndex) const;
    void ConfigDualMediaDuplex(int32_t tab);
    void ConfigDualMediaSpeed(int32_t tab);
    // Sets a control's own visibility flag; it shows while its page and frame do.
    void showControl(int32_t tab, PortPanelControl control, bool on);
    // Both pages shown or hidden with the tab control ("Show Card Attributes").
    void setAttributesShown(bool shown);
    bool attributesShown() const { return attributes_; }

    const std::string& caption(int32_t tab) const { return captions_.at(size_t(tab)); }
    TabIcon icon(int32_t tab) const { return icons_.at(size_t(tab)); }
    bool genericShown(int32_t tab) const { return generic_.at(size_t(tab)); }
    bool atmShown(int32_t tab) const { return atm_.at(size_t(tab)); }
    bool tokenRingShown(int32_t tab) const { return tokenRing_.at(size_t(tab)); }
    bool frameRelayShown(int32_t tab) const { return frameRelay_.at(size_t(tab)); }
    PortPanelHooks hooks;

private:
    void setCaption(int32_t tab, std::string text);
    void fill(int32_t tab, PortPanelControl list, std::initializer_list<const char*> entries);
    const PortInfo* tabPort(int32_t tab, PortInfoList& ports) const;
    void familyStep(int32_t tab, const PortInfo& port, int32_t portIndex);
    void gigabit(int32_t tab, const PortInfo& port, int32_t portIndex);
    void wan(int32_t tab, const PortInfo& port, int32_t portIndex);
    void pageStep(int32_t tab, int32_t cardType);
    void apply(int32_t tab);
    void setShown(int32_t tab, PortPanelControl control, bool on);
    void showSpeedAndDuplex(int32_t tab, bool on);
    void showSettings(int32_t tab, int32_t portIndex);
    tbxui::ControlId at(int32_t tab, PortPanelControl c) const { return id(tab, c); }

    PortSetup& portSetup_;
    tbxui::ControlSet& c_;
    tbxui::ControlId tabStrip_;
    std::array<std::string, 2> captions_{" ", " "};
    std::array<int32_t, 2> shownPorts_{}; // the port each tab last showed; 0 when blanked
    std::array<TabIcon, 2> icons_{TabIcon::None, TabIcon::None};
    std::array<bool, 2> generic_{}, atm_{}, tokenRing_{}, frameRelay_{};
    std::array<std::set<PortPanelControl>, 2> hidden_; // controls whose own flag is off
    bool attributes_ = true;
};

} // namespace benchgui
