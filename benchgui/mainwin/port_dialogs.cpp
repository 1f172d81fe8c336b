#include "benchgui/mainwin/port_dialogs.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/model_match.h"

#include <cstring>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::Notify;

namespace {

// The part of an ATM port's settings the line dialog edits: everything behind the ELAN
// registration.
uint8_t* atmLineBytes(SCAtm& atm) { return reinterpret_cast<uint8_t*>(&atm.ConfigureDUT); }
static_assert(sizeof(PortSetup::WorkAtmConfig) == sizeof(SCAtm) - offsetof(SCAtm, ConfigureDUT));

PortDialogRequest requestOf(PortDialog dialog) {
    PortDialogRequest request;
    request.dialog = dialog;
    return request;
}

} // namespace

PortDialogs::PortDialogs(PortSetup& portSetup, ConfigFile& config, tbxui::ControlSet& controls,
                         PortPanel& panel, PortSettings& settings, PortDialogHost host)
    : portSetup_(portSetup), config_(config), c_(controls), panel_(panel), settings_(settings),
      host_(std::move(host)) {}

void PortDialogs::install() {
    const auto on = [this](int32_t tab, PortPanelControl button,
                           void (PortDialogs::*cmd)(int32_t)) {
        c_.on(at(tab, button), Notify::Click,
              [this, tab, cmd](const ControlEvent&) { (this->*cmd)(tab); });
    };
    for (int32_t t = 0; t < 2; ++t) {
        on(t, kPanelProperty, &PortDialogs::CommandProperty);
        on(t, kPanelCommand1, &PortDialogs::Command1);
        on(t, kPanelEdit1, &PortDialogs::CommandEdit1);
        on(t, kPanelFRDetail, &PortDialogs::CommandFRDetail);
        on(t, kPanelAtmLineParam, &PortDialogs::CommandAtmLineParam);
        on(t, kPanelAtmElanParam, &PortDialogs::CommandAtmElanParam);
    }
}

bool PortDialogs::run(const PortDialogRequest& request, int32_t portIndex) {
    std::unique_ptr<tbxui::Form> form = host_.makeDialog ? host_.makeDialog(request) : nullptr;
    if (form == nullptr || !host_.showModal) {
        return false;
    }
    portSetup_.CurrentPortIndex = int16_t(portIndex);
    portSetup_.DialogAccepted = kFalse; // only the dialog's own OK sets it
    host_.showModal(*form);
    return portSetup_.DialogAccepted != kFalse;
}

void PortDialogs::CommandProperty(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    portSetup_.WorkTokenRing = row->TR;
    if (run(requestOf(PortDialog::TokenRing), n)) {
        row->TR = portSetup_.WorkTokenRing;
        settings_.DisplayTokenRingProperty(tab, n);
    }
}

void PortDialogs::Command1(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    std::memcpy(portSetup_.WorkNetsIPs.data(), row->NetsIPs, sizeof row->NetsIPs);
    if (run(requestOf(PortDialog::NetIPs), n)) {
        if (std::memcmp(row->NetsIPs, portSetup_.WorkNetsIPs.data(), sizeof row->NetsIPs) != 0) {
            config_.ConfigModified = kTrue;
        }
        std::memcpy(row->NetsIPs, portSetup_.WorkNetsIPs.data(), sizeof row->NetsIPs);
    }
}

void PortDialogs::CommandEdit1(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    const PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    // Both dialogs read and write the row of CurrentPortIndex themselves.
    if (row->iProtocol == kContentIp) {
        run(requestOf(PortDialog::IpHeader), n);
        return;
    }
    PortDialogRequest request = requestOf(PortDialog::IpxHeader);
    request.caption = row->iProtocol == kContentUdp ? kUdpHeaderCaption : kIpxHeaderCaption;
    run(request, n);
}

void PortDialogs::CommandFRDetail(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    portSetup_.WorkFrameRelay = row->FR;
    const PortInfoList ports = host_.ports ? host_.ports() : PortInfoList{};
    const std::string model =
        n <= int32_t(ports.size()) ? ports[size_t(n - 1)].cardModel : std::string{};
    PortDialogRequest request = requestOf(PortDialog::Wan);
    request.t1 = ModelContains(model, "Lambda-590");
    request.e1 = !request.t1 && ModelContains(model, "Lambda-600");
    if (run(request, n)) {
        row->FR = portSetup_.WorkFrameRelay;
        std::memcpy(row->IPSourceAddr, row->FR.Card.ucIPAddress, sizeof row->IPSourceAddr);
        std::memcpy(row->MACSourceAddr, row->FR.Card.ucMACAddress, sizeof row->MACSourceAddr);
        settings_.DisplayFrameRelayProperty(tab, n);
    }
    settings_.DisplayMacAddress(tab, n);
    settings_.DisplayIPIPXAddress(tab, n);
}

void PortDialogs::CommandAtmLineParam(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    std::memcpy(portSetup_.WorkAtmConfig.data(), atmLineBytes(row->AS),
                portSetup_.WorkAtmConfig.size());
    if (run(requestOf(PortDialog::AtmLine), n)) {
        std::memcpy(atmLineBytes(row->AS), portSetup_.WorkAtmConfig.data(),
                    portSetup_.WorkAtmConfig.size());
    }
}

void PortDialogs::CommandAtmElanParam(int32_t tab) {
    const int32_t n = TabPortIndex(panel_.caption(tab));
    PortStructure* row = portSetup_.portRow(n);
    if (row == nullptr) {
        return;
    }
    portSetup_.WorkElanRegister = row->AS.ElanRegister;
    if (!run(requestOf(PortDialog::Elan), n)) {
        return;
    }
    row->AS.ElanRegister = portSetup_.WorkElanRegister;
    const tbxui::ControlId list = at(tab, kPanelElanName);
    c_.clearItems(list);
    if (host_.elanNames) {
        for (const std::string& name : host_.elanNames()) {
            c_.addItem(list, name);
        }
    }
    // The selection runs the ELAN name handler, which reads the registration back.
    SelectComboText(c_, list, FixedBytesToText(portSetup_.WorkElanRegister.ucC5Name));
    c_.setFocus(list);
}

} // namespace benchgui
