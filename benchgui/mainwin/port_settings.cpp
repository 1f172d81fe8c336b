#include "benchgui/mainwin/port_settings.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/model_match.h"
#include "benchgui/core/module_helpers.h"
#include "benchgui/mainwin/line_rates.h"

#include <algorithm>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::Notify;

namespace {

constexpr const char* kLanProtocols[] = {"All 0s", "All 1s", "All 5s", "All As",
                                         "All Cs", "IP",     "UDP",    "IPX"};
constexpr std::span<const char* const> kPatternsAndIp{kLanProtocols, 7}; // "All 0s" to "UDP"
constexpr const char* kAtmIpProtocols[] = {"IP", "UDP"};
constexpr const char* kRoutedProtocols[] = {"IP(NLPID)", "UDP(NLPID)", "IPX(SNAP)"};

struct EncapItem {
    const char* text;
    uint32_t code;
};
constexpr EncapItem kSvcEncaps[] = {
    {"SNAP", 0}, {"802.3", 1}, {"Classic IP", 3}, {"VC Mux Routed", 5}};
constexpr EncapItem kPvcEncaps[] = {{"SNAP", 0}, {"Classic IP", 3}, {"VC Mux Routed", 5}};

constexpr int16_t kFirstHeaderProtocol = kContentIp; // 5: IP, UDP, IPX carry headers
constexpr int16_t kLastPattern = kContentAllCs;
constexpr uint8_t kEncap8023 = 1;
constexpr uint8_t kEncapClassicIp = 3;
constexpr uint8_t kEncapVcMuxRouted = 5;
constexpr uint8_t kFrEncapNone = 0;
constexpr uint8_t kFrEncapRouted = 2;
constexpr uint8_t kFrEncapOther = 3;
constexpr uint8_t kAutoNegotiationDisable = 1;
constexpr uint8_t kAutoNegotiationForce = 3;
constexpr uint16_t kLinkConfigPause = 0x01A0;
constexpr uint16_t kLinkConfigNoPause = 0x0020;
constexpr size_t kIpTextLength = 15;
constexpr size_t kIpxTextLength = 8;
constexpr int32_t kPvcPosition = 0;

std::string macText(std::span<const uint8_t, 6> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += ByteToHex2(b);
    }
    return out;
}

std::string hexBytes(std::span<const uint8_t> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += ByteToHex2(b);
    }
    return out;
}

bool isT1E1(std::string_view model) {
    return ModelContains(model, "Lambda-590") || ModelContains(model, "Lambda-600");
}

} // namespace

void SelectComboText(tbxui::ControlSet& controls, tbxui::ControlId list, std::string_view name) {
    if (controls.itemCount(list) == 0) {
        return;
    }
    const std::string_view shown = name.substr(0, name.find('\0'));
    for (int32_t i = 0; i < controls.itemCount(list); ++i) {
        if (controls.itemText(list, i) == shown) {
            controls.setSelection(list, i);
            return;
        }
    }
    controls.setSelection(list, -1);
}

PortSettings::PortSettings(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                           tbxui::ControlSet& controls, PortPanel& panel, PortSettingsHost host)
    : portSetup_(portSetup), setup_(setup), config_(config), c_(controls), panel_(panel),
      host_(std::move(host)) {}

void PortSettings::install() {
    const auto on = [this](int32_t tab, PortPanelControl ctl,
                           void (PortSettings::*handler)(int32_t)) {
        c_.on(at(tab, ctl), Notify::Click,
              [this, tab, handler](const ControlEvent&) { (this->*handler)(tab); });
    };
    for (int32_t t = 0; t < 2; ++t) {
        on(t, kPanelSpeedLevel, &PortSettings::SpeedChosen);
        on(t, kPanelDuplex, &PortSettings::DuplexChosen);
        on(t, kPanelProtocol, &PortSettings::ProtocolChosen);
        on(t, kPanelMedia, &PortSettings::MediaChosen);
        on(t, kPanelAutoNeg, &PortSettings::AutoNegotiationChosen);
        on(t, kPanelObeyPause, &PortSettings::ObeyPauseClicked);
        on(t, kPanelCheck8023, &PortSettings::Check8023Clicked);
        on(t, kPanelConnType, &PortSettings::ConnectionTypeChosen);
        on(t, kPanelEncap, &PortSettings::EncapChosen);
        on(t, kPanelAtmProtocol, &PortSettings::AtmProtocolChosen);
        on(t, kPanelElanName, &PortSettings::ElanNameChosen);
        on(t, kPanelLineMode, &PortSettings::LineModeChosen);
        on(t, kPanelLineRate, &PortSettings::LineRateChosen);
        on(t, kPanelEncapType, &PortSettings::EncapTypeChosen);
    }
}

void PortSettings::EnableDialogButtons() {
    const struct {
        PortPanelControl button;
        PortDialog dialog;
    } buttons[] = {
        {kPanelProperty, PortDialog::TokenRing}, {kPanelCommand1, PortDialog::NetIPs},
        {kPanelFRDetail, PortDialog::Wan},       {kPanelAtmLineParam, PortDialog::AtmLine},
        {kPanelAtmElanParam, PortDialog::Elan},
    };
    for (int32_t t = 0; t < 2; ++t) {
        for (const auto& b : buttons) {
            c_.setEnabled(at(t, b.button), available(b.dialog));
        }
        c_.setEnabled(at(t, kPanelEdit1), false);
    }
}

// "Edit..." for the header protocols, when the protocol's dialog is there.
void PortSettings::enableEdit(int32_t tab, int16_t protocol) {
    const PortDialog dialog = protocol == kContentIp ? PortDialog::IpHeader : PortDialog::IpxHeader;
    c_.setEnabled(at(tab, kPanelEdit1), protocol >= kFirstHeaderProtocol && available(dialog));
}

int32_t PortSettings::tabPort(int32_t tab) const { return TabPortIndex(panel_.caption(tab)); }

int32_t PortSettings::cardType(int32_t portIndex) const {
    const PortInfoList ports = host_.ports ? host_.ports() : PortInfoList{};
    return portIndex >= 1 && portIndex <= int32_t(ports.size())
               ? ports[size_t(portIndex - 1)].cardType
               : 0;
}

std::string PortSettings::cardModel(int32_t portIndex) const {
    const PortInfoList ports = host_.ports ? host_.ports() : PortInfoList{};
    return portIndex >= 1 && portIndex <= int32_t(ports.size())
               ? ports[size_t(portIndex - 1)].cardModel
               : std::string{};
}

void PortSettings::fill(int32_t tab, PortPanelControl list, std::span<const char* const> entries) {
    c_.clearItems(at(tab, list));
    for (const char* e : entries) {
        c_.addItem(at(tab, list), e);
    }
}

// ---- Showing a port ----

void PortSettings::ShowPortSettings(int32_t tab, int32_t n) {
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    DisplayMacAddress(tab, n);
    const int32_t type = cardType(n);
    if (type == kCtAtmSignaling || type == kCtWanFrameRelay) {
        showAtmPort(tab, n, *row);
    } else {
        fill(tab, kPanelProtocol, kLanProtocols);
        c_.setSelection(at(tab, kPanelProtocol), row->iProtocol);
        DisplayIPIPXAddress(tab, n);
        enableEdit(tab, row->iProtocol);
        const bool llc = type != kCtTokenRing;
        for (const PortPanelControl ctl :
             {kPanelCheck8023, kPanelLabel30, kPanelLLC1, kPanelLLC2, kPanelLLC3}) {
            panel_.showControl(tab, ctl, llc);
        }
        if (llc) {
            c_.setCheck(at(tab, kPanelCheck8023), row->c8023Format != 0 ? 1 : 0);
            const PortPanelControl boxes[] = {kPanelLLC1, kPanelLLC2, kPanelLLC3};
            for (size_t i = 0; i < std::size(boxes); ++i) {
                c_.setText(at(tab, boxes[i]), ByteToHex2(row->ucLLCHeader[i]));
            }
            Check8023Clicked(tab);
        }
    }
    const std::string model = cardModel(n);
    showDuplexAndSpeed(tab, model, *row);
    const bool dual = IsDualMediaCard(model) != 0;
    panel_.showControl(tab, kPanelMedia, dual);
    panel_.showControl(tab, kPanelLabelMedia, dual);
    if (dual) {
        c_.setSelection(at(tab, kPanelMedia), row->ucMediaType);
    }
    if (type != kCtAtmSignaling) {
        c_.setCheck(at(tab, kPanelObeyPause), row->cObeyPauseControl != 0 ? 1 : 0);
        c_.setSelection(at(tab, kPanelAutoNeg),
                        row->cUseAutoNegotiation == kAutoNegotiationForce ? 1 : 0);
    } else {
        showElan(tab, *row);
        showVpiVci(tab, *row);
    }
}

// A WAN port leaves the ATM lists alone: their handlers would rewrite the WAN port's protocol
// code (an "IPX(SNAP)" port would lose IPX at every display), and the ATM page stays hidden.
void PortSettings::showAtmPort(int32_t tab, int32_t n, PortStructure& row) {
    if (cardType(n) == kCtAtmSignaling) {
        loadAtmLists(tab, row);
    }
    DisplayATMIPIPXAddress(tab, n);
    c_.setEnabled(at(tab, kPanelEdit1), false);
    for (const PortPanelControl ctl :
         {kPanelCheck8023, kPanelLabel30, kPanelLLC1, kPanelLLC2, kPanelLLC3}) {
        panel_.showControl(tab, ctl, false);
    }
}

void PortSettings::loadAtmLists(int32_t tab, const PortStructure& row) {
    const SCConfigureDUT& dut = row.AS.ConfigureDUT;
    c_.setSelection(at(tab, kPanelConnType), dut.ucConnectionType);
    const uint8_t encap = dut.ucEncaptionType;
    if (encap == 0 || encap == kEncap8023) {
        c_.setSelection(at(tab, kPanelEncap), encap);
        c_.setSelection(at(tab, kPanelAtmProtocol), row.iProtocol);
        return;
    }
    const bool pvc = c_.selection(at(tab, kPanelConnType)) == kPvcPosition;
    const int32_t position = encap == kEncapClassicIp ? (pvc ? 1 : 2) : (pvc ? 2 : 3);
    c_.setSelection(at(tab, kPanelEncap), position);
    c_.setSelection(at(tab, kPanelAtmProtocol), row.iProtocol - kFirstHeaderProtocol);
}

void PortSettings::showDuplexAndSpeed(int32_t tab, const std::string& model, PortStructure& row) {
    const tbxui::ControlId duplex = at(tab, kPanelDuplex);
    const tbxui::ControlId speed = at(tab, kPanelSpeedLevel);
    c_.setEnabled(duplex, true);
    if (ModelContains(model, "130")) {
        c_.setEnabled(duplex, false);
        row.iDuplexLevel = 1;
        c_.setSelection(duplex, row.iDuplexLevel);
        c_.setEnabled(speed, false);
        row.iSpeedLevel = 1;
        c_.setSelection(speed, row.iSpeedLevel);
    }
    if (c_.itemCount(duplex) == 1 && row.iDuplexLevel == 1) {
        row.iDuplexLevel = 0;
    }
    c_.setSelection(duplex, row.iDuplexLevel);
    if (c_.itemCount(speed) == 1 && row.iSpeedLevel == 1) {
        row.iSpeedLevel = 0;
    }
    c_.setSelection(speed, row.iSpeedLevel);
}

void PortSettings::showElan(int32_t tab, PortStructure& row) {
    const tbxui::ControlId list = at(tab, kPanelElanName);
    c_.clearItems(list);
    if (host_.elanNames) {
        for (const std::string& name : host_.elanNames()) {
            c_.addItem(list, name);
        }
    }
    SelectComboText(c_, list, FixedBytesToText(row.AS.ElanRegister.ucC5Name));
}

void PortSettings::showVpiVci(int32_t tab, const PortStructure& row) {
    const SCConfigureDUT& dut = row.AS.ConfigureDUT;
    if (setup_.VPIVCIHexFormat != 0) {
        c_.setText(at(tab, kPanelVpi), ByteToHex2(dut.ucVPI));
        c_.setText(at(tab, kPanelVci), hexBytes(dut.ucVCI));
        if (c_.selection(at(tab, kPanelConnType)) == kPvcPosition) {
            panel_.showControl(tab, kPanelLabel17, true);
        }
        return;
    }
    c_.setText(at(tab, kPanelVpi), std::to_string(dut.ucVPI));
    c_.setText(at(tab, kPanelVci), std::to_string((uint32_t(dut.ucVCI[0]) << 8) | dut.ucVCI[1]));
    panel_.showControl(tab, kPanelLabel17, false);
}

void PortSettings::DisplayMacAddress(int32_t tab, int32_t n) {
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const bool atm = cardType(n) == kCtAtmSignaling;
    c_.setText(at(tab, atm ? kPanelAtmSrcMac : kPanelMacSrc), macText(row->MACSourceAddr));
    c_.setText(at(tab, atm ? kPanelAtmDestMac : kPanelMacDst), macText(row->MACDestinationAddr));
}

void PortSettings::DisplayIPIPXAddress(int32_t tab, int32_t n) {
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const tbxui::ControlId src = at(tab, kPanelIPSrc);
    const tbxui::ControlId router = at(tab, kPanelIPRouter);
    const auto showBoxes = [&](bool on) {
        for (const PortPanelControl ctl :
             {kPanelIPSrc, kPanelIPRouter, kPanelLabel15, kPanelLabel29}) {
            panel_.showControl(tab, ctl, on);
        }
    };
    if (row->iProtocol == kContentIpx) {
        showBoxes(true);
        c_.setMaxLength(src, kIpxTextLength);
        c_.setMaxLength(router, kIpxTextLength);
        c_.setText(at(tab, kPanelLabel15), "Source Net:");
        c_.setText(at(tab, kPanelLabel29), "Destination Net:");
        c_.setText(src, hexBytes(row->IPXNetworkSource));
        c_.setText(router, hexBytes(row->IPXNetworkDestination));
        return;
    }
    if (row->iProtocol < 0 || row->iProtocol > kContentUdp) {
        return;
    }
    showBoxes(row->iProtocol >= kFirstHeaderProtocol);
    c_.setMaxLength(src, kIpTextLength);
    c_.setMaxLength(router, kIpTextLength);
    c_.setText(at(tab, kPanelLabel15), "Tessel's IP:");
    c_.setText(at(tab, kPanelLabel29),
               cardType(n) == kCtWanFrameRelay ? "Destination IP:" : "Router's IP:");
    c_.setText(src, IPAddressText(row->IPSourceAddr));
    c_.setText(router, IPAddressText(row->IPRouterAddr));
}

void PortSettings::DisplayTokenRingProperty(int32_t tab, int32_t n) {
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const SCTokenRing& tr = row->TR;
    const struct {
        PortPanelControl label;
        bool on;
        const char* off;
        const char* set;
    } readOuts[] = {
        {kPanelTrEarly, tr.iTR_EarlyTokenRelease != 0, "No Early Token Release",
         "Early Token Release"},
        {kPanelTrMau, tr.bTR_MSAU_Port != 0, "As Station", "As MSAU Port"},
        {kPanelTrSnap, tr.bUseSNAPFrames != 0, "Use LLC Frames", "Use SNAP Frames"},
        {kPanelTrPolls, tr.bSendMonitorPolls != 0, "No Monitor Polls", "Send Monitor Polls"},
        {kPanelTrSra, tr.bUseSRA != 0, "No SRA", "Use SRA"},
    };
    for (const auto& r : readOuts) {
        c_.setText(at(tab, r.label), r.on ? r.set : r.off);
    }
}

void PortSettings::DisplayATMIPIPXAddress(int32_t tab, int32_t n) {
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr || row->iProtocol > kContentUdp) {
        return;
    }
    const bool on = row->iProtocol >= kFirstHeaderProtocol;
    for (const PortPanelControl ctl :
         {kPanelAtmTesselIP, kPanelAtmDutIP, kPanelLabelAtmTesselIP, kPanelLabelAtmDutIP}) {
        panel_.showControl(tab, ctl, on);
    }
    c_.setMaxLength(at(tab, kPanelAtmTesselIP), kIpTextLength);
    c_.setMaxLength(at(tab, kPanelAtmDutIP), kIpTextLength);
    c_.setText(at(tab, kPanelLabelAtmTesselIP), "Tessel's IP:");
    c_.setText(at(tab, kPanelLabelAtmDutIP), "Destination IP:");
    c_.setText(at(tab, kPanelAtmTesselIP), IPAddressText(row->IPSourceAddr));
    c_.setText(at(tab, kPanelAtmDutIP), IPAddressText(row->IPRouterAddr));
}

void PortSettings::DisplayFrameRelayProperty(int32_t tab, int32_t n) {
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    SCFrameRelay& fr = row->FR;
    if (isT1E1(cardModel(n))) {
        c_.setSelection(at(tab, kPanelLineMode), fr.T1E1Line.ucLineMode);
    } else {
        c_.setSelection(at(tab, kPanelLineMode), fr.Line.ucLineMode);
        ShowRateKbps(c_, at(tab, kPanelLineRate), int32_t(fr.Line.ulSpeed));
    }
    const uint8_t code = fr.Card.ucEncapType;
    c_.setSelection(at(tab, kPanelEncapType),
                    code == kFrEncapNone || code == kFrEncapOther ? 0 : int32_t(code) - 1);
    c_.setText(at(tab, kPanelDlci), std::to_string(fr.Pvc.uiDLCI));
    fillWanProtocols(tab, *row, c_.selection(at(tab, kPanelEncapType)) != 0, kContentUdp);
}

// The generic page's protocol list of a WAN port: the routed protocols or the fill patterns
// with IP and UDP; a code above the unrouted list's end becomes `noneTop`.
void PortSettings::fillWanProtocols(int32_t tab, PortStructure& row, bool routed, int16_t noneTop) {
    const tbxui::ControlId list = at(tab, kPanelProtocol);
    if (routed) {
        fill(tab, kPanelProtocol, kRoutedProtocols);
        row.iProtocol = std::clamp<int16_t>(row.iProtocol, kContentIp, kContentIpx);
        c_.setSelection(list, row.iProtocol - kFirstHeaderProtocol);
        return;
    }
    fill(tab, kPanelProtocol, kPatternsAndIp);
    if (row.iProtocol > kContentUdp) {
        row.iProtocol = noneTop;
    }
    c_.setSelection(list, row.iProtocol);
}

// ---- Handlers of the generic page ----

void PortSettings::SpeedChosen(int32_t tab) {
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    row->iSpeedLevel = int16_t(c_.selection(at(tab, kPanelSpeedLevel)));
    if (cardType(n) == kCtTokenRing) {
        if (row->iSpeedLevel != 0) {
            c_.setEnabled(at(tab, kPanelDuplex), true);
        } else {
            row->iDuplexLevel = 0;
            c_.setSelection(at(tab, kPanelDuplex), 0);
            c_.setEnabled(at(tab, kPanelDuplex), false);
            row->TR.iTR_EarlyTokenRelease = 0;
            DisplayTokenRingProperty(tab, n);
        }
    }
    config_.ConfigModified = kTrue;
}

void PortSettings::DuplexChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const int16_t position = int16_t(c_.selection(at(tab, kPanelDuplex)));
    if (row->iDuplexLevel != position) {
        config_.ConfigModified = kTrue;
    }
    row->iDuplexLevel = position;
}

void PortSettings::ProtocolChosen(int32_t tab) {
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const int32_t type = cardType(n);
    const int16_t position = int16_t(c_.selection(at(tab, kPanelProtocol)));
    const bool routed = type == kCtWanFrameRelay && row->FR.Card.ucEncapType == kFrEncapRouted;
    row->iProtocol = int16_t(routed ? position + kFirstHeaderProtocol : position);
    DisplayIPIPXAddress(tab, n);
    if (type == kCtTokenRing && row->iProtocol > kLastPattern) {
        row->TR.bUseSNAPFrames = 1;
        DisplayTokenRingProperty(tab, n);
    }
    if (type != kCtWanFrameRelay && type != kCtAtmSignaling) {
        enableEdit(tab, row->iProtocol);
    }
    config_.ConfigModified = kTrue;
}

void PortSettings::MediaChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    const int32_t position = c_.selection(at(tab, kPanelMedia));
    if (row != nullptr && position >= 0) {
        row->ucMediaType = uint8_t(c_.itemData(at(tab, kPanelMedia), position));
    }
    panel_.ConfigDualMediaDuplex(tab);
    panel_.ConfigDualMediaSpeed(tab);
}

void PortSettings::AutoNegotiationChosen(int32_t tab) {
    const tbxui::ControlId list = at(tab, kPanelAutoNeg);
    const int32_t position = c_.selection(list);
    c_.setToolTip(list, position == 0 ? kTipDisableNegotiation : kTipEnableNegotiation);
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr || position < 0) {
        return;
    }
    row->cUseAutoNegotiation = uint8_t(c_.itemData(list, position));
    if (cardType(n) == kCtGigabit) {
        row->AFN.ucMode = row->cUseAutoNegotiation > kAutoNegotiationDisable ? 1 : 0;
        row->AFN.ucEnableCCode = 0;
        row->AFN.ucRestart = row->AFN.ucMode;
    }
}

void PortSettings::ObeyPauseClicked(int32_t tab) {
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    row->cObeyPauseControl = c_.check(at(tab, kPanelObeyPause)) != 0 ? 1 : 0;
    if (cardType(n) == kCtGigabit) {
        row->AFN.uiLinkConfiguration =
            row->cObeyPauseControl == 1 ? kLinkConfigPause : kLinkConfigNoPause;
    }
}

void PortSettings::Check8023Clicked(int32_t tab) {
    const bool on = c_.check(at(tab, kPanelCheck8023)) != 0;
    if (PortStructure* row = portSetup_.portRow(tabPort(tab))) {
        row->c8023Format = on ? 1 : 0;
    }
    for (const PortPanelControl ctl : {kPanelLabel30, kPanelLLC1, kPanelLLC2, kPanelLLC3}) {
        c_.setEnabled(at(tab, ctl), on);
    }
}

// ---- Handlers of the ATM page ----

void PortSettings::ConnectionTypeChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    SCConfigureDUT& dut = row->AS.ConfigureDUT;
    const int32_t position = c_.selection(at(tab, kPanelConnType));
    dut.ucConnectionType = uint8_t(position);
    const bool svc = position != kPvcPosition;
    c_.setText(at(tab, kPanelLabel19), svc ? "ELAN Name:" : "VPI-VCI:");
    c_.setEnabled(at(tab, kPanelLabel19), true);
    panel_.showControl(tab, kPanelElanName, svc);
    panel_.showControl(tab, kPanelVpi, !svc);
    panel_.showControl(tab, kPanelVci, !svc);
    if (svc) {
        panel_.showControl(tab, kPanelLabel17, false);
    }
    const tbxui::ControlId encap = at(tab, kPanelEncap);
    c_.clearItems(encap);
    for (const EncapItem& e :
         svc ? std::span<const EncapItem>(kSvcEncaps) : std::span<const EncapItem>(kPvcEncaps)) {
        c_.addItem(encap, e.text, e.code);
    }
    c_.setEnabled(at(tab, kPanelAtmElanParam), svc && available(PortDialog::Elan));
    const uint8_t code = dut.ucEncaptionType;
    int32_t item = -1;
    if (svc) {
        item = code == kEncapClassicIp ? 2 : code == kEncapVcMuxRouted ? 3 : code;
    } else {
        item = code == 0 ? 0 : code == kEncapClassicIp ? 1 : code == kEncapVcMuxRouted ? 2 : -1;
    }
    if (item < 0 || !c_.setSelection(encap, item)) {
        return;
    }
    config_.ConfigModified = kTrue;
}

void PortSettings::EncapChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    const tbxui::ControlId encap = at(tab, kPanelEncap);
    const int32_t position = c_.selection(encap);
    if (row == nullptr || position < 0) {
        return;
    }
    SCConfigureDUT& dut = row->AS.ConfigureDUT;
    dut.ucEncaptionType = uint8_t(c_.itemData(encap, position));
    const uint8_t code = dut.ucEncaptionType;
    const bool elan = code == kEncap8023;
    c_.setEnabled(at(tab, kPanelElanName), elan);
    c_.setEnabled(at(tab, kPanelAtmElanParam), elan && available(PortDialog::Elan));
    c_.setEnabled(at(tab, kPanelLabel19), elan || dut.ucConnectionType == 0);
    const tbxui::ControlId list = at(tab, kPanelAtmProtocol);
    if (code == 0 || code == kEncap8023) {
        fill(tab, kPanelAtmProtocol, kPatternsAndIp);
        if (row->iProtocol > kContentUdp) {
            row->iProtocol = 0;
        }
        c_.setSelection(list, row->iProtocol);
    } else {
        fill(tab, kPanelAtmProtocol, kAtmIpProtocols);
        row->iProtocol = std::clamp<int16_t>(row->iProtocol, kContentIp, kContentUdp);
        c_.setSelection(list, row->iProtocol - kFirstHeaderProtocol);
    }
    const bool macs = code != kEncapClassicIp && code != kEncapVcMuxRouted;
    c_.setEnabled(at(tab, kPanelAtmDestMac), macs);
    c_.setEnabled(at(tab, kPanelAtmSrcMac), macs);
    config_.ConfigModified = kTrue;
}

void PortSettings::AtmProtocolChosen(int32_t tab) {
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    const uint8_t code = row->AS.ConfigureDUT.ucEncaptionType;
    const int32_t position = c_.selection(at(tab, kPanelAtmProtocol));
    row->iProtocol = int16_t(code == kEncapClassicIp || code == kEncapVcMuxRouted
                                 ? position + kFirstHeaderProtocol
                                 : position);
    DisplayATMIPIPXAddress(tab, n);
    config_.ConfigModified = kTrue;
}

void PortSettings::ElanNameChosen(int32_t tab) {
    const int32_t n = tabPort(tab);
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    ATMELANRegister& elan = row->AS.ElanRegister;
    TextToFixedBytes(elan.ucC5Name, c_.text(at(tab, kPanelElanName)));
    if (host_.readElan) {
        host_.readElan(elan, n);
    }
    config_.ConfigModified = kTrue;
}

// ---- Handlers of the Frame Relay frame ----

void PortSettings::LineModeChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    if (row == nullptr) {
        return;
    }
    const uint8_t mode = uint8_t(c_.selection(at(tab, kPanelLineMode)));
    row->FR.Line.ucLineMode = mode;
    row->FR.T1E1Line.ucLineMode = mode;
    config_.ConfigModified = kTrue;
}

void PortSettings::LineRateChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    const tbxui::ControlId list = at(tab, kPanelLineRate);
    const int32_t position = c_.selection(list);
    if (row != nullptr && position >= 0) {
        row->FR.Line.ulSpeed = c_.itemData(list, position);
    }
}

void PortSettings::EncapTypeChosen(int32_t tab) {
    PortStructure* row = portSetup_.portRow(tabPort(tab));
    const int32_t position = c_.selection(at(tab, kPanelEncapType));
    if (row == nullptr || position < 0) {
        return;
    }
    const bool routed = position == 1;
    const uint8_t code = routed ? kFrEncapRouted : kFrEncapNone;
    if (code != row->FR.Card.ucEncapType) {
        config_.ConfigModified = kTrue;
    }
    row->FR.Card.ucEncapType = code;
    row->FR.CardPrCfg.ucEncapType = code;
    fillWanProtocols(tab, *row, routed, 0);
    c_.setEnabled(at(tab, kPanelMacDst), !routed);
}

} // namespace benchgui
