#include "networks/multicast_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/setup.h"
#include "networks/multicast_grid.h"
#include "networks/network_messages.h"
#include "ui/core/data_exchange.h"

#include <array>
#include <charconv>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;
using Address = std::array<uint8_t, 4>;

constexpr tbxui::DialogUnits kWizardSize{316, 250};
constexpr tbxui::DialogUnits kVlanSize{284, 210};
constexpr tbxui::DialogUnits kPropertiesSize{250, 100};
constexpr uint8_t kFirstMulticastOctet = 224;
constexpr uint8_t kLastMulticastOctet = 239;
constexpr tbxui::Rgb kRed{255, 0, 0};
constexpr tbxui::Rgb kBlue{0, 0, 255};
constexpr int kByteBits = 8;

Address BytesOf(uint32_t value) {
    return {uint8_t(value >> 3 * kByteBits), uint8_t(value >> 2 * kByteBits),
            uint8_t(value >> kByteBits), uint8_t(value)};
}

uint32_t ValueOf(const Address& bytes) {
    uint32_t value = 0;
    for (const uint8_t byte : bytes) {
        value = value << kByteBits | byte;
    }
    return value;
}

uint32_t LimitToMulticast(uint32_t value) {
    return std::clamp(value, kFirstWizardGroup, kLastMulticastGroup);
}

} // namespace

MulticastPortsDialog::MulticastPortsDialog(Setup& setup) : setup_(setup) {}

void MulticastPortsDialog::AddVlanControls(const char* baseLabel, const char* stepLabel,
                                           const char* countLabel, const char* untaggedLabel) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_BASE_LABEL, ControlKind::Static, baseLabel);
    c.add(IDC_BASE_ID, ControlKind::Edit);
    c.add(IDC_STEP_LABEL, ControlKind::Static, stepLabel);
    c.add(IDC_VLAN_STEP, ControlKind::Edit);
    c.add(IDC_COUNT_LABEL, ControlKind::Static, countLabel);
    c.add(IDC_VLAN_COUNT, ControlKind::Edit);
    c.add(IDC_ADD_UNTAGGED, ControlKind::Check, untaggedLabel);
}

void MulticastPortsDialog::EnableVlanControls(bool on, bool withUntagged) {
    tbxui::ControlSet& c = controls();
    for (const tbxui::ControlId id : {IDC_BASE_LABEL, IDC_BASE_ID, IDC_STEP_LABEL, IDC_VLAN_STEP,
                                      IDC_COUNT_LABEL, IDC_VLAN_COUNT}) {
        c.setEnabled(id, on);
    }
    if (withUntagged) {
        c.setEnabled(IDC_ADD_UNTAGGED, on);
    }
}

void MulticastPortsDialog::FillPorts() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_PORTS);
    for (const int32_t port : setup_.Ports().igmpIds) {
        if (port < 0 || size_t(port) >= setup_.Ports().entries.size()) {
            continue;
        }
        const int32_t item = c.addItem(
            IDC_PORTS, "  " + setup_.GetPortDisplayName(size_t(port)) + "  ", uint32_t(port));
        if (std::find(ports.begin(), ports.end(), port) != ports.end()) {
            c.setItemCheck(IDC_PORTS, item, 1);
        }
    }
}

bool MulticastPortsDialog::ReadPorts() {
    const tbxui::ControlSet& c = controls();
    std::vector<int32_t> checked;
    for (int32_t k = 0; k < c.itemCount(IDC_PORTS); ++k) {
        if (c.state(IDC_PORTS).items[size_t(k)].check != 0) {
            checked.push_back(int32_t(c.itemData(IDC_PORTS, k)));
        }
    }
    if (checked.empty()) {
        ShowNetworkMessage(kSelectPortsText);
        return false;
    }
    ports = std::move(checked);
    return true;
}

void MulticastPortsDialog::ExchangeVlans(tbxui::DataExchange& dx) {
    dx.int32(IDC_BASE_ID, vlans.base, 1, kMaxMulticastVlan);
    dx.int32(IDC_VLAN_STEP, vlans.step, 1, kMaxMulticastVlan);
    dx.int32(IDC_VLAN_COUNT, vlans.count, 1, kMaxMulticastVlan);
    dx.check(IDC_ADD_UNTAGGED, vlans.addUntagged);
}

CMulticastWizardDlg::CMulticastWizardDlg(Setup& setup) : MulticastPortsDialog(setup) {
    setTitle("IP Multicast Wizard");
    tbxui::ControlSet& c = controls();
    c.add(IDC_START_GROUP, ControlKind::IpAddress);
    c.add(IDC_END_GROUP, ControlKind::IpAddress);
    for (const tbxui::ControlId id : {IDC_START_GROUP, IDC_END_GROUP}) {
        c.setIpFieldRange(id, 0, kFirstMulticastOctet, kLastMulticastOctet);
    }
    c.add(IDC_GROUP_COUNT, ControlKind::Edit);
    c.add(IDC_PORTS_LABEL, ControlKind::Static, "IGMP-enabled Ports to Join Groups:");
    c.add(IDC_PORTS, ControlKind::List).checkList = true;
    c.add(IDC_VLANS_PER_PORT, ControlKind::Check, "        &VLANs per Ports");
    AddVlanControls("&Base ID :", "Step :", "N&umber  :", "&Add untagged VLAN on ports");
    c.add(IDC_INCREMENT_NONE, ControlKind::Radio, "In&crement none");
    c.add(IDC_INCREMENT_WITHIN, ControlKind::Radio, "Inc. &within MC Group");
    c.add(IDC_INCREMENT_ACROSS, ControlKind::Radio, "Inc. &across MC Group");
    c.addRadioGroup({IDC_INCREMENT_NONE, IDC_INCREMENT_WITHIN, IDC_INCREMENT_ACROSS});
    c.setVisible(IDC_INCREMENT_NONE, false);
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({column({field("&Starting MC Group:", IDC_START_GROUP),
                     field("&Ending MC Group:", IDC_END_GROUP),
                     field("&Number of MC Groups:", IDC_GROUP_COUNT),
                     group("", column({control(IDC_VLANS_PER_PORT),
                                       fieldOfStatic(IDC_BASE_LABEL, IDC_BASE_ID),
                                       fieldOfStatic(IDC_STEP_LABEL, IDC_VLAN_STEP),
                                       fieldOfStatic(IDC_COUNT_LABEL, IDC_VLAN_COUNT),
                                       control(IDC_INCREMENT_NONE), control(IDC_INCREMENT_WITHIN),
                                       control(IDC_INCREMENT_ACROSS), control(IDC_ADD_UNTAGGED)})),
                     stretch()}),
             column({control(IDC_PORTS_LABEL), control(IDC_PORTS).stretched(1),
                     buttonRow({IDOK, IDCANCEL})})
                 .stretched(1)}),
        kWizardSize});
    c.on(IDC_START_GROUP, Notify::Change,
         [this](const ControlEvent& e) { OnStartEdited(int32_t(e.other)); });
    c.on(IDC_END_GROUP, Notify::Change,
         [this](const ControlEvent& e) { OnEndEdited(int32_t(e.other)); });
    c.on(IDC_GROUP_COUNT, Notify::Change, [this](const ControlEvent&) { OnCountEdited(); });
    c.on(IDC_VLANS_PER_PORT, Notify::Click, [this](const ControlEvent&) { OnVlanBox(); });
}

void CMulticastWizardDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_GROUP_COUNT, groupCount, 1, kMaxWizardGroups);
    dx.check(IDC_VLANS_PER_PORT, vlansPerPort);
    ExchangeVlans(dx);
    dx.radio(IDC_INCREMENT_NONE, increment);
}

void CMulticastWizardDlg::onInit() {
    updating_ = true;
    startGroup = LimitToMulticast(startGroup);
    endGroup = std::max(startGroup, LimitToMulticast(endGroup));
    exchange(false);
    ShowAddresses();
    FillPorts();
    updating_ = false;
    OnVlanBox();
}

void CMulticastWizardDlg::ShowAddresses() {
    controls().setIpAddress(IDC_START_GROUP, BytesOf(startGroup));
    controls().setIpAddress(IDC_END_GROUP, BytesOf(endGroup));
}

void CMulticastWizardDlg::LinkEndToStart() {
    const uint32_t end = startGroup + uint32_t(groupCount) - 1;
    if (end > kLastMulticastGroup || end < startGroup) {
        endGroup = kLastMulticastGroup;
        groupCount = int32_t(endGroup - startGroup + 1);
        controls().setText(IDC_GROUP_COUNT, std::to_string(groupCount));
    } else {
        endGroup = end;
    }
}

void CMulticastWizardDlg::OnStartEdited(int32_t) {
    const std::optional<Address> typed = controls().ipAddress(IDC_START_GROUP);
    if (updating_ || !typed) {
        return;
    }
    updating_ = true;
    startGroup = std::max(ValueOf(*typed), kFirstWizardGroup);
    LinkEndToStart();
    ShowAddresses();
    updating_ = false;
}

void CMulticastWizardDlg::OnEndEdited(int32_t) {
    const std::optional<Address> typed = controls().ipAddress(IDC_END_GROUP);
    if (updating_ || !typed) {
        return;
    }
    updating_ = true;
    endGroup = LimitToMulticast(ValueOf(*typed));
    if (startGroup > endGroup) {
        startGroup = std::max(endGroup - uint32_t(groupCount) + 1, kFirstWizardGroup);
    }
    groupCount = int32_t(endGroup - startGroup + 1);
    controls().setText(IDC_GROUP_COUNT, std::to_string(groupCount));
    ShowAddresses();
    updating_ = false;
}

void CMulticastWizardDlg::OnCountEdited() {
    if (updating_) {
        return;
    }
    const std::string& text = controls().text(IDC_GROUP_COUNT);
    int32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1) {
        return; // OK refuses what cannot be a count
    }
    updating_ = true;
    groupCount = count;
    LinkEndToStart();
    ShowAddresses();
    updating_ = false;
}

void CMulticastWizardDlg::OnVlanBox() {
    const bool on = controls().check(IDC_VLANS_PER_PORT) != 0;
    EnableVlanControls(on, true);
    for (const tbxui::ControlId id :
         {IDC_INCREMENT_NONE, IDC_INCREMENT_WITHIN, IDC_INCREMENT_ACROSS}) {
        controls().setEnabled(id, on);
    }
}

bool CMulticastWizardDlg::onOK() {
    if (!ReadPorts() || !exchange(true)) {
        return false;
    }
    LinkEndToStart();
    return true;
}

int32_t CMulticastWizardDlg::NextBase(int32_t base) const {
    if (increment == kIncrementWithin) {
        return base;
    }
    const int64_t next = int64_t(base) + int64_t(vlans.step) * vlans.count;
    return next > kMaxMulticastVlan ? int32_t((next - 1) % kMaxMulticastVlan + 1) : int32_t(next);
}

CMulticastVLANDlg::CMulticastVLANDlg(Setup& setup) : MulticastPortsDialog(setup) {
    setTitle("VLAN for Multicast Group");
    tbxui::ControlSet& c = controls();
    c.add(IDC_GROUP_ADDRESS, ControlKind::IpAddress);
    c.setReadOnly(IDC_GROUP_ADDRESS, true);
    c.setColours(IDC_GROUP_ADDRESS, kRed, kBlue);
    c.add(IDC_PORTS_LABEL, ControlKind::Static, "&Ports for VLAN :");
    c.add(IDC_PORTS, ControlKind::List).checkList = true;
    c.add(IDC_VLANS, ControlKind::Check, "      VLANs");
    AddVlanControls("&Base ID :", "&Step :", "N&umber :", "&Add untagged VLAN for ports");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {field("&Multicast Group :", IDC_GROUP_ADDRESS),
             row({column({control(IDC_PORTS_LABEL), control(IDC_PORTS).stretched(1)}).stretched(1),
                  column({group("", column({control(IDC_VLANS),
                                            fieldOfStatic(IDC_BASE_LABEL, IDC_BASE_ID),
                                            fieldOfStatic(IDC_STEP_LABEL, IDC_VLAN_STEP),
                                            fieldOfStatic(IDC_COUNT_LABEL, IDC_VLAN_COUNT)})),
                          control(IDC_ADD_UNTAGGED), stretch()})})
                 .stretched(1),
             buttonRow({IDOK, IDCANCEL})}),
        kVlanSize});
    c.on(IDC_VLANS, Notify::Click, [this](const ControlEvent&) { OnVlanBox(); });
}

void CMulticastVLANDlg::doExchange(tbxui::DataExchange& dx) {
    dx.check(IDC_VLANS, vlansOn);
    ExchangeVlans(dx);
}

void CMulticastVLANDlg::onInit() {
    exchange(false);
    controls().setIpAddress(IDC_GROUP_ADDRESS, BytesOf(groupAddress));
    FillPorts();
    OnVlanBox();
}

void CMulticastVLANDlg::OnVlanBox() { EnableVlanControls(controls().check(IDC_VLANS) != 0, false); }

bool CMulticastVLANDlg::onOK() { return ReadPorts() && exchange(true); }

CMulticastProperties::CMulticastProperties() {
    setTitle("Global Multicast Properties");
    tbxui::ControlSet& c = controls();
    c.add(IDC_JOIN_DELAY, ControlKind::Edit);
    c.add(IDC_SPACING, ControlKind::Edit);
    c.add(IDC_SEND_LEAVES, ControlKind::Check, "Send IGMP Leave requests at end of test ");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({field("Delay after IGMP Join requests (Sec.) :", IDC_JOIN_DELAY),
                field("Delay between IGMP Join or Leave requests (mSec.) :", IDC_SPACING),
                control(IDC_SEND_LEAVES), stretch(), buttonRow({IDOK, IDCANCEL})}),
        kPropertiesSize});
}

void CMulticastProperties::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_JOIN_DELAY, joinDelaySeconds, 0, kMaxJoinDelay);
    dx.int32(IDC_SPACING, spacingMs, 0, kMaxSpacing);
    dx.check(IDC_SEND_LEAVES, sendLeaves);
}

} // namespace wickmere
