#include "networks/network_wizard.h"

#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv4_address_text.h"
#include "ui/core/data_exchange.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;
using Address = std::array<uint8_t, 4>;

constexpr tbxui::DialogUnits kWizardSize{254, 282};
constexpr int kByteBits = 8;
constexpr uint8_t kFullByte = 0xFF;

constexpr StringEntry kNetworkStrings[] = {
    {kStringGatewayMismatch, "Warning: Gateway address does not match with subnet mask. Please "
                             "change either gateway or subnet mask."},
    {kStringTooManyNetworks, "Error:  Number of networks exceeds amount allowed per port.\nMore "
                             "than %d networks cannot be added to a single port!"},
};

// The controls the VLAN box enables.
constexpr tbxui::ControlId kVlanControls[] = {
    CNetworkWizard::IDC_BASE_ID_LABEL,    CNetworkWizard::IDC_BASE_ID,
    CNetworkWizard::IDC_VLAN_COUNT_LABEL, CNetworkWizard::IDC_VLAN_COUNT,
    CNetworkWizard::IDC_INCREMENT_LABEL,  CNetworkWizard::IDC_INCREMENT_WITHIN,
    CNetworkWizard::IDC_INCREMENT_ACROSS,
};

Address BytesOf(const std::string& text) {
    Address bytes{};
    TextToIPv4Bytes(text, bytes.data());
    return bytes;
}

std::string TextOf(const Address& bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

Address InSubnet(const Address& network, const Address& mask, const Address& host) {
    Address out{};
    for (size_t k = 0; k < out.size(); ++k) {
        out[k] = uint8_t((network[k] & mask[k]) | (host[k] & ~mask[k]));
    }
    return out;
}

} // namespace

void AddNetworkStrings() { AddStrings(kNetworkStrings); }

CNetworkWizard::CNetworkWizard(ibenchkit::ILoomhall* host) : host_(host) {
    AddNetworkStrings();
    setTitle("Network Wizard");
    tbxui::ControlSet& c = controls();
    c.add(IDC_NETWORK_COUNT, ControlKind::Edit);
    c.add(IDC_GROUP_ON_PORT, ControlKind::Radio, "Group together on each port");
    c.add(IDC_GROUP_ACROSS, ControlKind::Radio, "Group across ports");
    c.addRadioGroup({IDC_GROUP_ON_PORT, IDC_GROUP_ACROSS});
    c.add(IDC_NETWORK, ControlKind::IpAddress);
    c.add(IDC_GATEWAY, ControlKind::IpAddress);
    c.add(IDC_MASK, ControlKind::IpAddress);
    c.add(IDC_MASK_BITS, ControlKind::Edit);
    c.add(IDC_BITS_LABEL, ControlKind::Static, "Bits");
    c.add(IDC_WIZARD_IP, ControlKind::IpAddress);
    c.add(IDC_VLAN_ENABLE, ControlKind::Check, "Enable VLAN on subnet    ");
    c.add(IDC_BASE_ID_LABEL, ControlKind::Static, "Base ID :");
    c.add(IDC_BASE_ID, ControlKind::Edit);
    c.add(IDC_VLAN_COUNT_LABEL, ControlKind::Static, "VLAN count per subnet : ");
    c.add(IDC_VLAN_COUNT, ControlKind::Edit);
    c.add(IDC_INCREMENT_LABEL, ControlKind::Static, "Increment VLAN ID across subnets :");
    c.add(IDC_INCREMENT_WITHIN, ControlKind::Check, "Within each port");
    c.add(IDC_INCREMENT_ACROSS, ControlKind::Check, "Across ports");
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {field("Number of networks to\nadd per port :", IDC_NETWORK_COUNT),
             group("Networks", column({control(IDC_GROUP_ON_PORT), control(IDC_GROUP_ACROSS)})),
             group("Addresses",
                   column({field("Network :", IDC_NETWORK), field("Gateway :", IDC_GATEWAY),
                           row({field("Subnet mask :", IDC_MASK), field("=", IDC_MASK_BITS),
                                control(IDC_BITS_LABEL)}),
                           field("Wizard IP address :", IDC_WIZARD_IP)})),
             group("VLAN",
                   column({control(IDC_VLAN_ENABLE), fieldOfStatic(IDC_BASE_ID_LABEL, IDC_BASE_ID),
                           fieldOfStatic(IDC_VLAN_COUNT_LABEL, IDC_VLAN_COUNT),
                           control(IDC_INCREMENT_LABEL),
                           row({control(IDC_INCREMENT_WITHIN), control(IDC_INCREMENT_ACROSS)})})),
             stretch(), buttonRow({IDOK, IDCANCEL})}),
        kWizardSize});
    c.setMaxLength(IDC_MASK_BITS, 2);
    for (tbxui::ControlId address : {IDC_NETWORK, IDC_GATEWAY, IDC_WIZARD_IP}) {
        c.on(address, Notify::Change, [this](const ControlEvent&) { CoupleAddresses(); });
    }
    c.on(IDC_MASK, Notify::Change, [this](const ControlEvent&) { OnMaskChanged(); });
    c.on(IDC_MASK_BITS, Notify::Change, [this](const ControlEvent&) { OnMaskBitsTyped(); });
    c.on(IDC_VLAN_ENABLE, Notify::Click, [this](const ControlEvent&) { OnVlanBox(); });
    c.on(IDC_INCREMENT_WITHIN, Notify::Click, [this](const ControlEvent&) {
        OnIncrementBox(IDC_INCREMENT_WITHIN, IDC_INCREMENT_ACROSS);
    });
    c.on(IDC_INCREMENT_ACROSS, Notify::Click, [this](const ControlEvent&) {
        OnIncrementBox(IDC_INCREMENT_ACROSS, IDC_INCREMENT_WITHIN);
    });
    c.on(IDC_BASE_ID, Notify::Change, [this](const ControlEvent&) { CapAtMaxId(IDC_BASE_ID); });
    c.on(IDC_VLAN_COUNT, Notify::Change,
         [this](const ControlEvent&) { CapAtMaxId(IDC_VLAN_COUNT); });
    c.on(IDC_BASE_ID, Notify::KillFocus, [this](const ControlEvent&) { OnBaseIdLeft(); });
}

int32_t CNetworkWizard::PrefixOf(const Address& mask) {
    uint32_t bits = 0;
    for (uint8_t byte : mask) {
        bits = bits << kByteBits | byte;
    }
    int32_t prefix = 0;
    while (prefix < kMaxPrefix && (bits & (0x80000000u >> prefix)) != 0) {
        ++prefix;
    }
    const uint32_t ones = prefix == 0 ? 0 : ~uint32_t(0) << (kMaxPrefix - prefix);
    return bits == ones ? prefix : 0;
}

Address CNetworkWizard::MaskOf(int32_t prefix) {
    const uint32_t bits = prefix <= 0 ? 0 : ~uint32_t(0) << (kMaxPrefix - std::min(prefix, 32));
    return {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
}

void CNetworkWizard::onInit() {
    updating_ = true;
    exchange(false);
    tbxui::ControlSet& c = controls();
    c.setIpAddress(IDC_NETWORK, BytesOf(network));
    c.setIpAddress(IDC_GATEWAY, BytesOf(gateway));
    c.setIpAddress(IDC_MASK, BytesOf(mask));
    c.setIpAddress(IDC_WIZARD_IP, BytesOf(wizardIp));
    c.setEnabled(IDC_VLAN_ENABLE, baseId != kVlanForbidden);
    c.setRadioIndex(IDC_GROUP_ON_PORT, 0);
    updating_ = false;
    OnMaskChanged();
    OnVlanBox();
}

void CNetworkWizard::doExchange(tbxui::DataExchange& dx) {
    dx.uint32(IDC_NETWORK_COUNT, networksPerPort);
    dx.radio(IDC_GROUP_ON_PORT, grouping);
    dx.check(IDC_VLAN_ENABLE, vlanEnabled);
    dx.int32(IDC_BASE_ID, baseId);
    dx.int32(IDC_VLAN_COUNT, vlanCount);
    dx.check(IDC_INCREMENT_WITHIN, incrementWithin);
    dx.check(IDC_INCREMENT_ACROSS, incrementAcross);
}

void CNetworkWizard::OnMaskChanged() {
    if (updating_) {
        return;
    }
    const int32_t prefix = PrefixOf(controls().ipAddress(IDC_MASK).value_or(Address{}));
    updating_ = true;
    controls().setText(IDC_MASK_BITS, std::to_string(prefix));
    updating_ = false;
    networkLimit = prefix == kSmallLimitPrefix ? kSmallLimit : kLargeLimit;
    CoupleAddresses();
}

void CNetworkWizard::OnMaskBitsTyped() {
    if (updating_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    int32_t bits = std::atoi(c.text(IDC_MASK_BITS).c_str());
    updating_ = true;
    if (bits > kMaxPrefix || bits < 0) {
        bits = kMaxPrefix;
        c.setText(IDC_MASK_BITS, std::to_string(kMaxPrefix));
    }
    c.setIpAddress(IDC_MASK, MaskOf(bits));
    updating_ = false;
}

void CNetworkWizard::CoupleAddresses() {
    if (updating_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const Address net = c.ipAddress(IDC_NETWORK).value_or(Address{});
    const Address bits = c.ipAddress(IDC_MASK).value_or(Address{});
    updating_ = true;
    c.setIpAddress(IDC_GATEWAY, InSubnet(net, bits, c.ipAddress(IDC_GATEWAY).value_or(Address{})));
    c.setIpAddress(IDC_WIZARD_IP,
                   InSubnet(net, bits, c.ipAddress(IDC_WIZARD_IP).value_or(Address{})));
    updating_ = false;
}

void CNetworkWizard::OnVlanBox() {
    tbxui::ControlSet& c = controls();
    const bool on = c.check(IDC_VLAN_ENABLE) != 0;
    for (tbxui::ControlId id : kVlanControls) {
        c.setEnabled(id, on);
    }
    if (!on) {
        c.setCheck(IDC_INCREMENT_WITHIN, 0);
        c.setCheck(IDC_INCREMENT_ACROSS, 0);
    }
}

void CNetworkWizard::OnIncrementBox(tbxui::ControlId clicked, tbxui::ControlId other) {
    tbxui::ControlSet& c = controls();
    const bool checked = c.check(clicked) != 0;
    if (checked) {
        c.setCheck(other, 0);
    }
    c.setEnabled(other, !checked);
}

void CNetworkWizard::CapAtMaxId(tbxui::ControlId id) {
    tbxui::ControlSet& c = controls();
    if (std::atol(c.text(id).c_str()) > kMaxVlanId) {
        const std::string capped = std::to_string(kMaxVlanId);
        c.setText(id, capped);
        c.setTextSelection(id, int32_t(capped.size()), 0);
    }
}

void CNetworkWizard::OnBaseIdLeft() {
    tbxui::ControlSet& c = controls();
    if (c.isEnabled(IDC_BASE_ID) && std::atoi(c.text(IDC_BASE_ID).c_str()) <= 0) {
        Refuse(kBaseIdZero);
        c.setText(IDC_BASE_ID, "1");
    }
}

bool CNetworkWizard::Refuse(const std::string& message) {
    if (host_ != nullptr) {
        int32_t answer = 0;
        host_->ShowMessageBox(message.c_str(), &answer, kMessageType);
    }
    return false;
}

bool CNetworkWizard::onOK() {
    if (!exchange(true)) {
        return false;
    }
    if (vlanEnabled != 0) {
        if (vlanCount <= 0) {
            return Refuse(kVlanCountZero);
        }
        if (int64_t(networkLimit) < int64_t(networksPerPort)) {
            char text[256];
            std::snprintf(text, sizeof text, kOverWizardLimit, networkLimit);
            return Refuse(text);
        }
    } else if (networksPerPort >= uint32_t(kMaxNetworksPerPort)) {
        return Refuse(LoadFormattedString(kStringTooManyNetworks, kMaxNetworksPerPort));
    }
    tbxui::ControlSet& c = controls();
    const Address bits = c.ipAddress(IDC_MASK).value_or(Address{});
    const Address gate = c.ipAddress(IDC_GATEWAY).value_or(Address{});
    network = TextOf(c.ipAddress(IDC_NETWORK).value_or(Address{}));
    gateway = TextOf(gate);
    mask = TextOf(bits);
    wizardIp = TextOf(c.ipAddress(IDC_WIZARD_IP).value_or(Address{}));
    bool hostZero = true;
    bool hostFullByte = false;
    for (size_t k = 0; k < gate.size(); ++k) {
        const auto host = uint8_t(gate[k] & ~bits[k]);
        hostZero = hostZero && host == 0;
        hostFullByte = hostFullByte || host == kFullByte;
    }
    if (hostZero || hostFullByte) {
        return Refuse(LoadString(kStringGatewayMismatch));
    }
    if (vlanEnabled == 0 || baseId == kVlanForbidden) {
        baseId = kNoVlan;
    }
    return true;
}

} // namespace wickmere
