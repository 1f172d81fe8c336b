/*
 * Decides whether a flow's IPv4 address fits its port and, through a dialog, moves an unfitting
 * one into one of the port's networks. JudgeSubnet gives the verdict; CRestrictIp takes the host
 * part of the address in its constructor and joins it to the picked network in onOK, where the
 * result waits in Corrected().
 */
#include "flow_editor/subnet_check.h"

#include "core/port_data.h"

#include <string>

namespace wickmere::flow_editor {

namespace {

// Most significant byte first: bytes 10, 1, 2, 3 give 0x0A010203. Bytes() is the inverse.
uint32_t Word(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

Ipv4Address Bytes(uint32_t word) {
    return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

std::string Dotted(const uint8_t* bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

} // namespace

SubnetVerdict JudgeSubnet(const Ipv4Address& address, const CPortData& port) {
    if (port.GetPortClass() == kFlowPortAtm) {
        return SubnetVerdict::Accepted;
    }
    FlowIPv4NetworkEntry network{};
    // A containing network settles the matter even on a WAN port, so its broadcast address is
    // refused there too. The port class matters again only when no network is found.
    if (port.FindNetworkForAddress(address.data(), &network)) {
        return IsUsableHostAddress(address.data(), network) ? SubnetVerdict::Accepted
                                                            : SubnetVerdict::SpecialAddress;
    }
    return port.GetPortClass() == kFlowPortWan ? SubnetVerdict::Accepted : SubnetVerdict::NoNetwork;
}

CRestrictIp::CRestrictIp(const CPortData& port, const Ipv4Address& offending)
    : port_(port), corrected_(offending) {
    // Without networks hostPart_ stays 0 and corrected_ stays the offending address.
    if (!port.ipv4Networks.empty()) {
        hostPart_ = Word(offending.data()) & ~Word(port.ipv4Networks[0].mask);
    }
    setTitle(kTitle);
    tbxui::ControlSet& c = controls();
    c.add(IDC_RESTRICT_ICON, tbxui::ControlKind::Static).picture = kWarningIcon;
    c.add(IDC_RESTRICT_TEXT, tbxui::ControlKind::Static,
          "Error: No port networks for specified IP address!");
    c.add(IDC_RESTRICT_PICK, tbxui::ControlKind::Static, "Please pick a network :");
    c.add(IDC_RESTRICT_LIST, tbxui::ControlKind::ComboList);
    c.add(IDC_RESTRICT_NOTE, tbxui::ControlKind::Static,
          "The offending IP address will be changed to match the above.");
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, "OK");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({control(IDC_RESTRICT_ICON), control(IDC_RESTRICT_TEXT).stretched(1)}),
                row({control(IDC_RESTRICT_PICK), control(IDC_RESTRICT_LIST).stretched(1)}),
                control(IDC_RESTRICT_NOTE).wrapped(), buttonRow({IDOK})}),
        kDialogSize});
}

void CRestrictIp::onInit() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_RESTRICT_LIST);
    // Rows follow ipv4Networks, so picked_ indexes both.
    for (size_t k = 0; k < port_.ipv4Networks.size(); ++k) {
        c.addItem(IDC_RESTRICT_LIST, Dotted(port_.ipv4Networks[k].network));
    }
    picked_ = 0;
    exchange(false);
}

void CRestrictIp::doExchange(tbxui::DataExchange& dx) { dx.comboIndex(IDC_RESTRICT_LIST, picked_); }

bool CRestrictIp::onOK() {
    if (!exchange(true)) {
        return false;
    }
    if (picked_ >= 0 && size_t(picked_) < port_.ipv4Networks.size()) {
        corrected_ = Bytes(Word(port_.ipv4Networks[size_t(picked_)].network) | hostPart_);
    }
    return true;
}

} // namespace wickmere::flow_editor
