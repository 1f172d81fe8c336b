#include "benchgui/mainwin/port_panel.h"

#include "benchgui/core/model_match.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/mainwin/line_rates.h"

#include "benchgui/core/card_types.h"
#include "tbx/ck/conversions.h"

namespace benchgui {

using tbxui::ControlKind;
using tbxui::LayoutNode;

namespace {

constexpr int32_t kCaDuplexFull = 4;
constexpr int16_t kSpeedGigabit = 2;
constexpr int16_t kDuplexFull = 1;
constexpr uint8_t kAutoNegotiationForce = 3;
constexpr int32_t kForcePosition = 1;

struct ControlDef {
    PortPanelControl control;
    ControlKind kind;
    const char* caption;
};

constexpr ControlDef kControls[] = {
    {kPanelLabel11, ControlKind::Static, "Card Type:"},
    {kPanelLabel10, ControlKind::Static, ""},
    {kPanelLabel9, ControlKind::Static, "Card Model:"},
    {kPanelLabel8, ControlKind::Static, ""},
    {kPanelLabel7, ControlKind::Static, "Signal Rate:"},
    {kPanelSpeedLevel, ControlKind::ComboList, ""},
    {kPanelLabel6, ControlKind::Static, "Duplex:"},
    {kPanelDuplex, ControlKind::ComboList, ""},
    {kPanelLabel12, ControlKind::Static, "Protocol:"},
    {kPanelProtocol, ControlKind::ComboList, ""},
    {kPanelEdit1, ControlKind::Button, "Edit..."},
    {kPanelLabel13, ControlKind::Static, "Destination MAC:"},
    {kPanelMacDst, ControlKind::Edit, ""},
    {kPanelLabel14, ControlKind::Static, "Tessel MAC:"},
    {kPanelMacSrc, ControlKind::Edit, ""},
    {kPanelLabel15, ControlKind::Static, "IP Source:"},
    {kPanelIPSrc, ControlKind::Edit, ""},
    {kPanelLabel29, ControlKind::Static, "IP Destination:"},
    {kPanelIPRouter, ControlKind::Edit, ""},
    {kPanelLabelAutoNeg, ControlKind::Static, "Auto Negotiation:"},
    {kPanelAutoNeg, ControlKind::ComboList, ""},
    {kPanelLabelMedia, ControlKind::Static, "Media Type:"},
    {kPanelMedia, ControlKind::ComboList, ""},
    {kPanelObeyPause, ControlKind::Check, "Flow Control"},
    {kPanelCheck8023, ControlKind::Check, "802.3 format"},
    {kPanelLabel30, ControlKind::Static, "LLC:"},
    {kPanelLLC1, ControlKind::Edit, ""},
    {kPanelLLC2, ControlKind::Edit, ""},
    {kPanelLLC3, ControlKind::Edit, ""},
    {kPanelTrEarly, ControlKind::Static, "Early Token Release"},
    {kPanelTrMau, ControlKind::Static, "As MAU Port"},
    {kPanelTrSnap, ControlKind::Static, "Use SNAP frames"},
    {kPanelTrPolls, ControlKind::Static, "Do send monitor pools"},
    {kPanelTrSra, ControlKind::Static, "Use SRA"},
    {kPanelProperty, ControlKind::Button, "Property..."},
    {kPanelLineMode, ControlKind::ComboList, ""},
    {kPanelLineRate, ControlKind::Combo, ""},
    {kPanelEncapType, ControlKind::ComboList, ""},
    {kPanelDlci, ControlKind::Edit, ""},
    {kPanelFRDetail, ControlKind::Button, ""},
    {kPanelCommand1, ControlKind::Button, "Network IPs..."},
    {kPanelLabel20, ControlKind::Static, "Card Model:"},
    {kPanelLabel24, ControlKind::Static, ""},
    {kPanelLabel19, ControlKind::Static, "ELAN Name:"},
    {kPanelElanName, ControlKind::ComboList, ""},
    {kPanelVpi, ControlKind::Edit, ""},
    {kPanelVci, ControlKind::Edit, ""},
    {kPanelLabel17, ControlKind::Static, "(Hex)"},
    {kPanelConnType, ControlKind::ComboList, ""},
    {kPanelEncap, ControlKind::ComboList, ""},
    {kPanelLabel25, ControlKind::Static, "Fill Pattern:"},
    {kPanelAtmProtocol, ControlKind::ComboList, ""},
    {kPanelAtmDestMac, ControlKind::Edit, ""},
    {kPanelAtmSrcMac, ControlKind::Edit, ""},
    {kPanelAtmTesselIP, ControlKind::Edit, ""},
    {kPanelAtmDutIP, ControlKind::Edit, ""},
    {kPanelAtmLineParam, ControlKind::Button, "Line Param..."},
    {kPanelAtmElanParam, ControlKind::Button, "ELAN Param..."},
    {kPanelLabelAtmTesselIP, ControlKind::Static, "Tessel's IP:"},
    {kPanelLabelAtmDutIP, ControlKind::Static, "Destination IP:"},
};

constexpr const char* kProtocols[] = {"All 0s", "All 1s", "All 5s", "All As",
                                      "All Cs", "IP",     "UDP",    "IPX"};
constexpr size_t kFillPatterns = 5;

// Flow control on 10/100 cards.
constexpr std::string_view kPauseModels[] = {"Eta-650",   "Eta-670",    "Kappa-430",  "Delta-300",
                                             "Delta-100", "Delta-120A", "Delta-130A", "Delta-310",
                                             "Delta-110", "Delta-190",  "Delta-200A"};
constexpr std::string_view kTriSpeedModels[] = {"Delta-360A", "Delta-170A", "Delta-370A",
                                                "Delta-180A"};
constexpr std::string_view kHalfAndFullModels[] = {"Delta-360A", "Delta-170A", "Delta-370A",
                                                   "Delta-180A", "Delta-190"};

struct WanRow {
    const char* model;
    TabIcon icon;
    const char* family;
    bool dte;
    const char* rate;
};
constexpr WanRow kWanRows[] = {
    {"Lambda-600", TabIcon::WanE1, "E1 WAN", false, "2.048 MB"},
    {"Lambda-590", TabIcon::WanT1, "T1 WAN", false, "1.544 MB"},
    {"Lambda-610", TabIcon::WanDS1, "T1 ch.WAN", false, "1.544 MB"},
    {"Lambda-620", TabIcon::WanE1, "E1 ch.WAN", false, "2.048 MB"},
};
constexpr WanRow kV35Row = {"", TabIcon::Wan35, "V.35 WAN", true, nullptr};

bool inRange(PortPanelControl c, PortPanelControl first, PortPanelControl last) {
    return c >= first && c <= last;
}

} // namespace

PortPanel::PortPanel(PortSetup& portSetup, tbxui::ControlSet& controls, tbxui::ControlId tabStrip)
    : portSetup_(portSetup), c_(controls), tabStrip_(tabStrip) {}

void PortPanel::declare() {
    for (int32_t t = 0; t < 2; ++t) {
        for (const ControlDef& d : kControls) {
            c_.add(at(t, d.control), d.kind, d.caption);
        }
        apply(t);
        c_.setText(at(t, kPanelFRDetail), t == 0 ? "WAN Port Setup..." : "Frame Relay Details...");
        for (const char* p : kProtocols) {
            c_.addItem(at(t, kPanelProtocol), p);
        }
        for (size_t i = 0; i < kFillPatterns; ++i) {
            c_.addItem(at(t, kPanelAtmProtocol), kProtocols[i]);
        }
        c_.addItem(at(t, kPanelAutoNeg), "Disable", 1);
        c_.addItem(at(t, kPanelAutoNeg), "Force", kAutoNegotiationForce);
        c_.addItem(at(t, kPanelMedia), "Fiber", 0);
        c_.addItem(at(t, kPanelMedia), "Copper", 1);
        c_.addItem(at(t, kPanelEncapType), "None");
        c_.addItem(at(t, kPanelEncapType), "Routed");
        c_.addItem(at(t, kPanelConnType), "PVC");
        c_.addItem(at(t, kPanelConnType), "SVC");
        for (const auto& [text, value] :
             {std::pair{"SNAP", 0u}, std::pair{"802.3", 1u}, std::pair{"Classic IP", 3u},
              std::pair{"VC Mux Routed", 5u}}) {
            c_.addItem(at(t, kPanelEncap), text, value);
        }
    }
}

LayoutNode PortPanel::layout(int32_t t) const {
    using tbxui::column;
    using tbxui::control;
    using tbxui::field;
    using tbxui::fieldOfStatic;
    using tbxui::group;
    using tbxui::row;
    using tbxui::stacked;
    const LayoutNode tokenRing = group(
        "Token Ring Status", column({control(at(t, kPanelTrEarly)), control(at(t, kPanelTrMau)),
                                     control(at(t, kPanelTrSnap)), control(at(t, kPanelTrPolls)),
                                     control(at(t, kPanelTrSra)), control(at(t, kPanelProperty))}));
    const LayoutNode frameRelay =
        group("Frame Relay", column({field("Line Mode:", at(t, kPanelLineMode)),
                                     field("Line Rate:", at(t, kPanelLineRate)),
                                     field("Encap.Type:", at(t, kPanelEncapType)),
                                     field("DLCI:", at(t, kPanelDlci))}));
    LayoutNode llc = group("", row({control(at(t, kPanelLabel30)), control(at(t, kPanelLLC1)),
                                    control(at(t, kPanelLLC2)), control(at(t, kPanelLLC3))}));
    llc.control = at(t, kPanelLLC1); // the frame shows with its boxes
    const LayoutNode generic =
        row({column({fieldOfStatic(at(t, kPanelLabel11), at(t, kPanelLabel10)),
                     fieldOfStatic(at(t, kPanelLabel9), at(t, kPanelLabel8)),
                     fieldOfStatic(at(t, kPanelLabel7), at(t, kPanelSpeedLevel)),
                     fieldOfStatic(at(t, kPanelLabel6), at(t, kPanelDuplex)),
                     fieldOfStatic(at(t, kPanelLabelAutoNeg), at(t, kPanelAutoNeg)),
                     fieldOfStatic(at(t, kPanelLabelMedia), at(t, kPanelMedia)),
                     control(at(t, kPanelObeyPause)), tbxui::stretch()}),
             column({fieldOfStatic(at(t, kPanelLabel12), at(t, kPanelProtocol)),
                     control(at(t, kPanelEdit1)),
                     fieldOfStatic(at(t, kPanelLabel13), at(t, kPanelMacDst)),
                     fieldOfStatic(at(t, kPanelLabel14), at(t, kPanelMacSrc)),
                     fieldOfStatic(at(t, kPanelLabel15), at(t, kPanelIPSrc)),
                     fieldOfStatic(at(t, kPanelLabel29), at(t, kPanelIPRouter)),
                     control(at(t, kPanelCheck8023)), llc, tbxui::stretch()}),
             column({stacked({tokenRing, frameRelay}),
                     stacked({control(at(t, kPanelFRDetail)), control(at(t, kPanelCommand1))}),
                     tbxui::stretch()})});
    const LayoutNode atmPage = row(
        {column({fieldOfStatic(at(t, kPanelLabel20), at(t, kPanelLabel24)),
                 fieldOfStatic(at(t, kPanelLabel19), at(t, kPanelElanName)),
                 row({field("VPI:", at(t, kPanelVpi)), field("VCI:", at(t, kPanelVci)),
                      control(at(t, kPanelLabel17))}),
                 field("Connection Type:", at(t, kPanelConnType)),
                 field("Encapsulation:", at(t, kPanelEncap)),
                 fieldOfStatic(at(t, kPanelLabel25), at(t, kPanelAtmProtocol)), tbxui::stretch()}),
         column({field("Destination MAC:", at(t, kPanelAtmDestMac)),
                 field("Tessel MAC:", at(t, kPanelAtmSrcMac)),
                 fieldOfStatic(at(t, kPanelLabelAtmTesselIP), at(t, kPanelAtmTesselIP)),
                 fieldOfStatic(at(t, kPanelLabelAtmDutIP), at(t, kPanelAtmDutIP)),
                 row({control(at(t, kPanelAtmLineParam)), control(at(t, kPanelAtmElanParam))}),
                 tbxui::stretch()})});
    // The generic page and the ATM page lie on top of each other; the Token Ring and Frame Relay
    // frames too, and the WAN button over "Network IPs...".
    return stacked({group("", generic), group("", atmPage)});
}

void PortPanel::setCaption(int32_t tab, std::string text) {
    captions_.at(size_t(tab)) = std::move(text);
    // The tab strip's items carry the captions; rewritten together, the active tab kept.
    const int32_t active = c_.selection(tabStrip_);
    c_.clearItems(tabStrip_);
    for (const std::string& caption : captions_) {
        c_.addItem(tabStrip_, caption);
    }
    if (active >= 0) {
        c_.setSelection(tabStrip_, active);
    }
}

void PortPanel::fill(int32_t tab, PortPanelControl list,
                     std::initializer_list<const char*> entries) {
    c_.clearItems(at(tab, list));
    for (const char* e : entries) {
        c_.addItem(at(tab, list), e);
    }
}

const PortInfo* PortPanel::tabPort(int32_t tab, PortInfoList& ports) const {
    ports = hooks.ports ? hooks.ports() : PortInfoList{};
    const int32_t n = TabPortIndex(caption(tab));
    return n >= 1 && n <= int32_t(ports.size()) ? &ports[size_t(n - 1)] : nullptr;
}

// A control shows when its frame does and its own flag is set (a frame hidden keeps the flags
// of the controls inside it).
void PortPanel::apply(int32_t tab) {
    const size_t t = size_t(tab);
    for (const ControlDef& d : kControls) {
        const PortPanelControl k = d.control;
        bool on = attributes_ && !hidden_.at(t).contains(k);
        if (inRange(k, kPanelLabel20, kPanelLabelAtmDutIP)) {
            on = on && atm_.at(t);
        } else {
            on = on && generic_.at(t);
        }
        if (inRange(k, kPanelTrEarly, kPanelProperty)) {
            on = on && tokenRing_.at(t);
        }
        if (inRange(k, kPanelLineMode, kPanelFRDetail)) {
            on = on && frameRelay_.at(t);
        }
        c_.setVisible(at(tab, k), on);
    }
}

void PortPanel::setShown(int32_t tab, PortPanelControl control, bool on) {
    if (on) {
        hidden_.at(size_t(tab)).erase(control);
    } else {
        hidden_.at(size_t(tab)).insert(control);
    }
}

void PortPanel::setAttributesShown(bool shown) {
    attributes_ = shown;
    apply(0);
    apply(1);
}

void PortPanel::showControl(int32_t tab, PortPanelControl control, bool on) {
    setShown(tab, control, on);
    apply(tab);
}

void PortPanel::showSpeedAndDuplex(int32_t tab, bool on) {
    for (const PortPanelControl ctl :
         {kPanelCommand1, kPanelLabel7, kPanelLabel6, kPanelSpeedLevel, kPanelDuplex}) {
        setShown(tab, ctl, on);
    }
}

void PortPanel::showSettings(int32_t tab, int32_t portIndex) {
    if (hooks.showPortSettings) {
        hooks.showPortSettings(tab, portIndex);
    }
}

bool PortPanel::Shows(int32_t tab, int32_t portIndex) const {
    if (tab < 0) {
        return shownPorts_[0] == 0 && shownPorts_[1] == 0;
    }
    return tab < int32_t(shownPorts_.size()) && portIndex >= 1 &&
           shownPorts_.at(size_t(tab)) == portIndex && c_.selection(tabStrip_) == tab;
}

void PortPanel::DisplayPort(int32_t tab, int32_t portIndex, bool activate) {
    if (tab < 0) {
        shownPorts_ = {};
        for (int32_t t = 0; t < 2; ++t) {
            icons_.at(size_t(t)) = TabIcon::None;
            setCaption(t, " ");
            generic_.at(size_t(t)) = false;
            atm_.at(size_t(t)) = false;
            apply(t);
        }
        return;
    }
    PortInfoList ports = hooks.ports ? hooks.ports() : PortInfoList{};
    if (portIndex < 1 || portIndex > int32_t(ports.size())) {
        return;
    }
    const PortInfo port = ports[size_t(portIndex - 1)];
    shownPorts_.at(size_t(tab)) = portIndex;
    const int32_t active = c_.selection(tabStrip_);
    if (activate && active != tab) {
        c_.setSelection(tabStrip_, tab);
        if (hooks.activateTab) {
            hooks.activateTab(active, tab);
        }
    }
    setCaption(tab, tbx::ck::format(portIndex, "000") + " - " + GetPortLabel(port));
    c_.setText(at(tab, kPanelLabel8), port.cardModel);
    familyStep(tab, port, portIndex);
    pageStep(tab, port.cardType);
    ConfigDualMediaSpeed(tab);
    if (c_.itemCount(at(tab, kPanelSpeedLevel)) > 0 &&
        c_.selection(at(tab, kPanelSpeedLevel)) < 0) {
        c_.setSelection(at(tab, kPanelSpeedLevel), 0);
    }
}

void PortPanel::familyStep(int32_t tab, const PortInfo& port, int32_t portIndex) {
    const auto duplexByProperty = [&] {
        c_.clearItems(at(tab, kPanelDuplex));
        c_.addItem(at(tab, kPanelDuplex), "Half");
        if ((port.cardProperty & kCaDuplexFull) != 0) {
            c_.addItem(at(tab, kPanelDuplex), "Full");
        }
    };
    const auto flowAndNegotiation = [&](bool flow, bool negotiation) {
        setShown(tab, kPanelObeyPause, flow);
        setShown(tab, kPanelAutoNeg, negotiation);
        setShown(tab, kPanelLabelAutoNeg, negotiation);
    };
    const auto simple = [&](TabIcon icon, const char* family,
                            std::initializer_list<const char*> speeds) {
        icons_.at(size_t(tab)) = icon;
        c_.setText(at(tab, kPanelLabel10), family);
        fill(tab, kPanelSpeedLevel, speeds);
        duplexByProperty();
        showSettings(tab, portIndex);
    };
    switch (port.cardType) {
    case kCtFastX:
        c_.setEnabled(at(tab, kPanelSpeedLevel), true); // before the settings' model rules
        simple(TabIcon::Fast, "Fast Card", {"10 M", "100M"});
        flowAndNegotiation(ModelContainsAny(port.cardModel, kPauseModels), true);
        break;
    case kCtTokenRing:
        simple(TabIcon::TokenRing, "Token Ring", {"4M", "16M"});
        if (hooks.showTokenRing) {
            hooks.showTokenRing(tab, portIndex);
        }
        flowAndNegotiation(false, false);
        break;
    case kCtL3:
        simple(TabIcon::Router, "Layer3 Card", {"10 M"});
        flowAndNegotiation(false, false);
        break;
    case kCtGigabit:
        gigabit(tab, port, portIndex);
        break;
    case kCtAtmSignaling:
        icons_.at(size_t(tab)) = TabIcon::Atm;
        c_.setText(at(tab, kPanelLabel24), port.cardModel);
        showSettings(tab, portIndex);
        flowAndNegotiation(false, false);
        break;
    case kCtWanFrameRelay:
        wan(tab, port, portIndex);
        break;
    default:
        simple(TabIcon::Card680, "Active 10M", {"10M"});
        flowAndNegotiation(false, false);
        break;
    }
}

void PortPanel::gigabit(int32_t tab, const PortInfo& port, int32_t portIndex) {
    icons_.at(size_t(tab)) = TabIcon::Giga;
    c_.setText(at(tab, kPanelLabel10), "Gigabit Card");
    const bool dualMedia = IsDualMediaCard(port.cardModel) != 0;
    if (ModelContains(port.cardModel, "Omega-460B")) {
        fill(tab, kPanelSpeedLevel, {"100M", "1 GB"});
    } else if (ModelContains(port.cardModel, "Delta-190")) {
        fill(tab, kPanelSpeedLevel, {"10 M", "100M"});
        c_.setText(at(tab, kPanelLabel10), "10/100M LAN");
    } else if (ModelContainsAny(port.cardModel, kTriSpeedModels) || dualMedia) {
        fill(tab, kPanelSpeedLevel, {"10 M", "100M", "1 GB"});
        c_.setText(at(tab, kPanelLabel10), "10/100/1000M LAN");
    } else {
        fill(tab, kPanelSpeedLevel, {"1 GB"});
    }
    if (ModelContainsAny(port.cardModel, kHalfAndFullModels)) {
        fill(tab, kPanelDuplex, {"Half", "Full"});
    } else if (dualMedia) {
        ConfigDualMediaDuplex(tab);
    } else {
        fill(tab, kPanelDuplex, {"Full"});
        c_.setSelection(at(tab, kPanelDuplex), 0);
        if (PortStructure* row = portSetup_.portRow(portIndex)) {
            row->iDuplexLevel = kDuplexFull;
        }
    }
    showSettings(tab, portIndex);
    setShown(tab, kPanelObeyPause, true);
    setShown(tab, kPanelAutoNeg, true);
    setShown(tab, kPanelLabelAutoNeg, true);
    if (ModelContains(port.cardModel, "Omega-460A")) {
        c_.setSelection(at(tab, kPanelAutoNeg), kForcePosition);
        if (PortStructure* row = portSetup_.portRow(portIndex)) {
            row->cUseAutoNegotiation = kAutoNegotiationForce;
        }
        setShown(tab, kPanelAutoNeg, false);
        setShown(tab, kPanelLabelAutoNeg, false);
    }
}

void PortPanel::wan(int32_t tab, const PortInfo& port, int32_t portIndex) {
    c_.clearItems(at(tab, kPanelLineMode));
    c_.clearItems(at(tab, kPanelLineRate));
    c_.setEnabled(at(tab, kPanelLineRate), false);
    const WanRow* chosen = &kV35Row;
    for (const WanRow& r : kWanRows) {
        if (ModelContains(port.cardModel, r.model)) {
            chosen = &r;
            break;
        }
    }
    icons_.at(size_t(tab)) = chosen->icon;
    c_.setText(at(tab, kPanelLabel10), chosen->family);
    fill(tab, kPanelLineMode,
         chosen->dte ? std::initializer_list<const char*>{"DTE", "DCE"}
                     : std::initializer_list<const char*>{"CSU/DSU", "NET"});
    if (chosen->rate != nullptr) {
        c_.addItem(at(tab, kPanelLineRate), chosen->rate, 0);
        c_.setSelection(at(tab, kPanelLineRate), 0);
    } else {
        c_.setEnabled(at(tab, kPanelLineRate), true);
        FillFRLineRateCombo(c_, at(tab, kPanelLineRate));
    }
    showSettings(tab, portIndex);
    if (hooks.showFrameRelay) {
        hooks.showFrameRelay(tab, portIndex);
    }
    setShown(tab, kPanelObeyPause, false);
    setShown(tab, kPanelAutoNeg, false);
    setShown(tab, kPanelLabelAutoNeg, false);
}

void PortPanel::pageStep(int32_t tab, int32_t cardType) {
    const size_t t = size_t(tab);
    const bool atm = cardType == kCtAtmSignaling;
    generic_.at(t) = !atm;
    atm_.at(t) = atm;
    switch (cardType) {
    case kCtTokenRing:
    case kCtWanFrameRelay:
    case 1:
    case kCtFastX:
    case kCtL3:
    case kCtGigabit:
        tokenRing_.at(t) = cardType == kCtTokenRing;
        frameRelay_.at(t) = cardType == kCtWanFrameRelay;
        showSpeedAndDuplex(tab, cardType != kCtWanFrameRelay);
        break;
    case kCtAtmSignaling:
        break; // the generic page's inner frames keep their state
    default:
        tokenRing_.at(t) = false;
        break;
    }
    apply(tab);
}

void PortPanel::ConfigDualMediaDuplex(int32_t tab) {
    PortInfoList ports;
    const PortInfo* port = tabPort(tab, ports);
    PortStructure* row = portSetup_.portRow(TabPortIndex(caption(tab)));
    if (port == nullptr || row == nullptr || IsDualMediaCard(port->cardModel) == 0) {
        return;
    }
    const tbxui::ControlId duplex = at(tab, kPanelDuplex);
    c_.clearItems(duplex);
    if (c_.text(at(tab, kPanelMedia)) == "Fiber" || row->iSpeedLevel == kSpeedGigabit) {
        c_.addItem(duplex, "Full");
        c_.setSelection(duplex, 0);
        row->iDuplexLevel = kDuplexFull;
        return;
    }
    c_.addItem(duplex, "Half");
    c_.addItem(duplex, "Full");
    c_.setSelection(duplex, row->iDuplexLevel != 0 ? 1 : 0);
}

void PortPanel::ConfigDualMediaSpeed(int32_t tab) {
    PortInfoList ports;
    const PortInfo* port = tabPort(tab, ports);
    PortStructure* row = portSetup_.portRow(TabPortIndex(caption(tab)));
    if (port == nullptr || row == nullptr || IsDualMediaCard(port->cardModel) == 0) {
        return;
    }
    const std::string media = c_.text(at(tab, kPanelMedia));
    const tbxui::ControlId speed = at(tab, kPanelSpeedLevel);
    if (media.find("Copper") != std::string::npos) {
        const std::string remembered = c_.text(speed);
        fill(tab, kPanelSpeedLevel, {"10 M", "100M", "1 GB"});
        c_.selectText(speed, remembered);
    } else if (media.find("Fiber") != std::string::npos) {
        fill(tab, kPanelSpeedLevel, {"1 GB"});
        c_.setSelection(speed, 0);
        row->iSpeedLevel = kSpeedGigabit;
    }
}

} // namespace benchgui
