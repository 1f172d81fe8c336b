#include "networks/ipv6_dialogs.h"

#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/network_messages.h"
#include "networks/network_wizard.h"
#include "test_setup/edit_helpers.h"
#include "ui/core/data_exchange.h"

#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr tbxui::DialogUnits kWizardSize{300, 300};
constexpr tbxui::DialogUnits kFillSize{220, 96};
constexpr int32_t kMessageOk = 0;

constexpr tbxui::ControlId kFormatRadios[] = {
    CIPv6NetworkWiz::IDC_FULL_HEX, CIPv6NetworkWiz::IDC_COMPACT,
    CIPv6NetworkWiz::IDC_NO_LEADING_ZERO, CIPv6NetworkWiz::IDC_MIXED};
constexpr tbxui::ControlId kVlanControls[] = {
    CIPv6NetworkWiz::IDC_BASE_ID_LABEL,    CIPv6NetworkWiz::IDC_BASE_ID,
    CIPv6NetworkWiz::IDC_VLAN_COUNT_LABEL, CIPv6NetworkWiz::IDC_VLAN_COUNT,
    CIPv6NetworkWiz::IDC_INCREMENT_LABEL,  CIPv6NetworkWiz::IDC_INCREMENT_WITHIN,
    CIPv6NetworkWiz::IDC_INCREMENT_ACROSS,
};

IPv6DisplayFormat FormatOfRadio(int32_t index) {
    constexpr IPv6DisplayFormat kByRadio[] = {
        IPv6DisplayFormat::FullHex, IPv6DisplayFormat::Compact, IPv6DisplayFormat::NoLeadingZero,
        IPv6DisplayFormat::Mixed};
    return kByRadio[std::clamp(index, 0, 3)];
}

int32_t RadioOfFormat(IPv6DisplayFormat format) {
    switch (format) {
    case IPv6DisplayFormat::FullHex:
        return 0;
    case IPv6DisplayFormat::Compact:
        return 1;
    case IPv6DisplayFormat::NoLeadingZero:
        return 2;
    default:
        return 3;
    }
}

// "2^prefix is smaller than count", without a shift wider than the word.
bool TooFewSubnets(int32_t prefix, int32_t count) {
    constexpr int32_t kWideEnough = 31;
    return prefix < kWideEnough && (int64_t{1} << prefix) < int64_t(count);
}

} // namespace

CIPv6NetworkWiz::CIPv6NetworkWiz(bool isEthernet, ibenchkit::ILoomhall* host)
    : ethernet(isEthernet), host_(host) {
    AddNetworkStrings();
    setTitle("IPv6 Network Wizard");
    tbxui::ControlSet& c = controls();
    c.add(IDC_FULL_HEX, ControlKind::Radio, "Full hexadecimal");
    c.add(IDC_COMPACT, ControlKind::Radio, "Compact");
    c.add(IDC_NO_LEADING_ZERO, ControlKind::Radio, "No leading zero");
    c.add(IDC_MIXED, ControlKind::Radio, "Mixed");
    c.addRadioGroup({IDC_FULL_HEX, IDC_COMPACT, IDC_NO_LEADING_ZERO, IDC_MIXED});
    c.add(IDC_BITS_LABEL, ControlKind::Static, "Bits ");
    c.add(IDC_FORMAT_LABEL, ControlKind::Static, "Shown in format :");
    c.add(IDC_NETWORK_COUNT, ControlKind::Edit);
    c.add(IDC_GROUP_ON_PORT, ControlKind::Radio, "Group together on each port");
    c.add(IDC_GROUP_ACROSS, ControlKind::Radio, "Group across ports");
    c.addRadioGroup({IDC_GROUP_ON_PORT, IDC_GROUP_ACROSS});
    c.add(IDC_PREFIX, ControlKind::Edit);
    c.add(IDC_INTERFACE, ControlKind::Edit);
    c.add(IDC_WIZARD, ControlKind::Edit);
    c.add(IDC_ROUTER, ControlKind::Edit);
    c.add(IDC_VLAN_ENABLE, ControlKind::Check, "Enable VLAN on subnet");
    c.add(IDC_BASE_ID_LABEL, ControlKind::Static, "Base ID :");
    c.add(IDC_BASE_ID, ControlKind::Edit);
    c.add(IDC_VLAN_COUNT_LABEL, ControlKind::Static, "VLAN count per subnet :");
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
            {field("Number of networks to \nadd per port :", IDC_NETWORK_COUNT),
             group("", column({control(IDC_GROUP_ON_PORT), control(IDC_GROUP_ACROSS)})),
             group("Address ",
                   column({row({field("Prefix length :", IDC_PREFIX), control(IDC_BITS_LABEL)}),
                           field("Interface IP :", IDC_INTERFACE), field("Wizard IP :", IDC_WIZARD),
                           field("Router IP :", IDC_ROUTER), control(IDC_FORMAT_LABEL),
                           row({control(IDC_FULL_HEX), control(IDC_COMPACT),
                                control(IDC_NO_LEADING_ZERO), control(IDC_MIXED)})})),
             group("VLAN",
                   column({control(IDC_VLAN_ENABLE), fieldOfStatic(IDC_BASE_ID_LABEL, IDC_BASE_ID),
                           fieldOfStatic(IDC_VLAN_COUNT_LABEL, IDC_VLAN_COUNT),
                           control(IDC_INCREMENT_LABEL),
                           row({control(IDC_INCREMENT_WITHIN), control(IDC_INCREMENT_ACROSS)})})),
             stretch(), buttonRow({IDOK, IDCANCEL})}),
        kWizardSize});
    for (tbxui::ControlId id : {IDC_ROUTER, IDC_INTERFACE, IDC_WIZARD}) {
        c.setMaxLength(id, kAddressTextMax);
    }
    for (tbxui::ControlId id : kFormatRadios) {
        c.on(id, Notify::Click, [this](const ControlEvent&) { OnFormat(); });
    }
    c.on(IDC_INCREMENT_WITHIN, Notify::Click, [this](const ControlEvent&) {
        OnIncrementBox(IDC_INCREMENT_WITHIN, IDC_INCREMENT_ACROSS);
    });
    c.on(IDC_INCREMENT_ACROSS, Notify::Click, [this](const ControlEvent&) {
        OnIncrementBox(IDC_INCREMENT_ACROSS, IDC_INCREMENT_WITHIN);
    });
    c.on(IDC_VLAN_ENABLE, Notify::Click, [this](const ControlEvent&) { OnVlanBox(); });
    c.on(IDC_VLAN_COUNT, Notify::Change, [this](const ControlEvent&) {
        LimitEditValue(&controls(), IDC_VLAN_COUNT, kMaxVlanId, 1);
    });
    c.on(IDC_BASE_ID, Notify::Change,
         [this](const ControlEvent&) { LimitEditValue(&controls(), IDC_BASE_ID, kMaxVlanId, 1); });
    c.on(IDC_PREFIX, Notify::Change,
         [this](const ControlEvent&) { LimitEditValue(&controls(), IDC_PREFIX, kMaxPrefix, 1); });
    c.on(IDC_BASE_ID, Notify::KillFocus, [this](const ControlEvent&) {
        if (std::atoi(controls().text(IDC_BASE_ID).c_str()) <= 0) {
            Refuse(kBaseIdZero);
            controls().setText(IDC_BASE_ID, "1");
        }
    });
    c.on(IDC_INTERFACE, Notify::KillFocus,
         [this](const ControlEvent&) { OnAddressLeft(IDC_INTERFACE, kBadInterface, true); });
    c.on(IDC_WIZARD, Notify::KillFocus,
         [this](const ControlEvent&) { OnAddressLeft(IDC_WIZARD, kBadWizard, true); });
    c.on(IDC_ROUTER, Notify::KillFocus,
         [this](const ControlEvent&) { OnAddressLeft(IDC_ROUTER, kBadRouter, false); });
    c.on(IDC_PREFIX, Notify::KillFocus, [this](const ControlEvent&) { UpdateWizardAddress(); });
}

std::string CIPv6NetworkWiz::Text(const IPv6Bytes& bytes) const {
    IPv6Words words{};
    IPv6BytesToWords(words.data(), bytes.data(), bytes.size());
    return FormatIPv6Address(format, words);
}

void CIPv6NetworkWiz::doExchange(tbxui::DataExchange& dx) {
    dx.radio(IDC_GROUP_ON_PORT, grouping);
    dx.check(IDC_INCREMENT_ACROSS, vlanAcross);
    dx.int32(IDC_PREFIX, prefixLength);
    dx.int32(IDC_NETWORK_COUNT, networksPerPort);
    dx.int32(IDC_BASE_ID, baseId);
    dx.int32(IDC_VLAN_COUNT, vlanCount);
    dx.check(IDC_INCREMENT_WITHIN, vlanWithin);
    dx.check(IDC_VLAN_ENABLE, vlanEnabled);
}

void CIPv6NetworkWiz::onInit() {
    vlanEnabled = ethernet && vlanEnabled != 0 ? 1 : 0;
    if (baseId > kMaxVlanId) {
        baseId = 1;
    }
    exchange(false);
    tbxui::ControlSet& c = controls();
    c.setRadioIndex(IDC_FULL_HEX, RadioOfFormat(format));
    c.setText(IDC_INTERFACE, Text(interfaceAddress));
    c.setText(IDC_WIZARD, Text(wizardAddress));
    c.setText(IDC_ROUTER, Text(routerAddress));
    c.setEnabled(IDC_VLAN_ENABLE, ethernet);
    OnVlanBox();
}

void CIPv6NetworkWiz::OnFormat() {
    const IPv6DisplayFormat chosen = FormatOfRadio(controls().radioIndex(IDC_FULL_HEX));
    if (chosen == format) {
        return;
    }
    for (tbxui::ControlId id : {IDC_ROUTER, IDC_INTERFACE, IDC_WIZARD}) {
        const std::string text = controls().text(id);
        if (!text.empty()) {
            controls().setText(id, FormatIPv6Address(chosen, ParseIPv6AddressByMode(text, format)));
        }
    }
    format = chosen;
}

void CIPv6NetworkWiz::OnIncrementBox(tbxui::ControlId clicked, tbxui::ControlId other) {
    tbxui::ControlSet& c = controls();
    const bool checked = c.check(clicked) != 0;
    if (checked) {
        c.setCheck(other, 0);
    }
    c.setEnabled(other, !checked);
}

void CIPv6NetworkWiz::OnVlanBox() {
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

void CIPv6NetworkWiz::OnAddressLeft(tbxui::ControlId id, const char* message, bool derive) {
    std::string text = controls().text(id);
    if (!NormalizeIPv6Text(text, format, false)) {
        Refuse(message);
        return;
    }
    controls().setText(id, text);
    if (derive) {
        UpdateWizardAddress();
    }
}

void CIPv6NetworkWiz::UpdateWizardAddress() {
    tbxui::ControlSet& c = controls();
    std::string wizard = c.text(IDC_WIZARD);
    const int32_t prefix = std::clamp(std::atoi(c.text(IDC_PREFIX).c_str()), 0, kMaxPrefix);
    DeriveWizardAddressText(c.text(IDC_INTERFACE), wizard, uint32_t(prefix), format);
    if (wizard != c.text(IDC_WIZARD)) {
        c.setText(IDC_WIZARD, wizard);
    }
}

bool CIPv6NetworkWiz::Refuse(const std::string& message) {
    if (host_ != nullptr) {
        int32_t answer = 0;
        host_->ShowMessageBox(message.c_str(), &answer, kMessageOk);
    }
    return false;
}

bool CIPv6NetworkWiz::onOK() {
    if (!exchange(true)) {
        return false;
    }
    prefixLength = std::clamp(prefixLength, 0, kMaxPrefix);
    if (vlanEnabled == 0) {
        baseId = kNoVlan;
    } else if (vlanCount <= 0) {
        return Refuse(kVlanCountZero);
    }
    if (networksPerPort >= kMaxNetworks) {
        return Refuse(LoadFormattedString(kStringTooManyNetworks, kMaxNetworks));
    }
    tbxui::ControlSet& c = controls();
    const std::pair<tbxui::ControlId, const char*> kChecks[] = {
        {IDC_INTERFACE, kBadInterface}, {IDC_WIZARD, kBadWizard}, {IDC_ROUTER, kBadRouter}};
    for (const auto& [id, message] : kChecks) {
        std::string text = c.text(id);
        if (!NormalizeIPv6Text(text, format, false)) {
            return Refuse(message);
        }
    }
    if (TooFewSubnets(prefixLength, networksPerPort)) {
        char text[256];
        std::snprintf(text, sizeof text, kTooManyForPrefix,
                      static_cast<unsigned long>(uint64_t{1} << prefixLength), prefixLength);
        return Refuse(text);
    }
    UpdateWizardAddress();
    IPv6WordsToBytes(interfaceAddress.data(),
                     ParseIPv6AddressByMode(c.text(IDC_INTERFACE), format));
    IPv6WordsToBytes(wizardAddress.data(), ParseIPv6AddressByMode(c.text(IDC_WIZARD), format));
    IPv6WordsToBytes(routerAddress.data(), ParseIPv6AddressByMode(c.text(IDC_ROUTER), format));
    return true;
}

ipv6filldlg::ipv6filldlg(ibenchkit::ILoomhall* host) : host_(host) {
    setTitle("Fill Pattern");
    tbxui::ControlSet& c = controls();
    c.add(IDC_PATTERN, ControlKind::Edit);
    c.add(IDC_LENGTH, ControlKind::Edit);
    c.add(IDC_STEP_LABEL, ControlKind::Static, "Step :");
    c.add(IDC_STEP, ControlKind::Edit);
    c.add(IDC_OFFSET, ControlKind::Edit);
    c.add(IDC_LENGTH_UNIT, ControlKind::Static, "(in bytes)");
    c.add(IDC_OFFSET_UNIT, ControlKind::Static, "(in bytes)");
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({field("Pattern (in bytes) :", IDC_PATTERN),
                row({field("Length :", IDC_LENGTH), control(IDC_LENGTH_UNIT)}),
                row({field("Offset :", IDC_OFFSET), control(IDC_OFFSET_UNIT)}),
                fieldOfStatic(IDC_STEP_LABEL, IDC_STEP), stretch(), buttonRow({IDOK, IDCANCEL})}),
        kFillSize});
    c.setReadOnly(IDC_PATTERN, true);
    c.setAlignment(IDC_PATTERN, TextAlign::Centre);
    c.on(IDC_LENGTH, Notify::Change, [this](const ControlEvent&) { OnTyped(IDC_LENGTH, 1, 16); });
    c.on(IDC_STEP, Notify::Change, [this](const ControlEvent&) { OnTyped(IDC_STEP, 1, 255); });
    c.on(IDC_OFFSET, Notify::Change, [this](const ControlEvent&) { OnTyped(IDC_OFFSET, 0, 15); });
    c.on(IDC_LENGTH, Notify::KillFocus, [this](const ControlEvent&) { OnLeft(IDC_LENGTH, "1"); });
    c.on(IDC_STEP, Notify::KillFocus, [this](const ControlEvent&) { OnLeft(IDC_STEP, "1"); });
    c.on(IDC_OFFSET, Notify::KillFocus, [this](const ControlEvent&) { OnLeft(IDC_OFFSET, "0"); });
}

std::string ipv6filldlg::PatternText(int32_t offset, int32_t length) {
    std::string text;
    const int32_t last = kAddressBytes - 1 - offset;
    const int32_t first = last - length + 1;
    for (int32_t b = 0; b < kAddressBytes; ++b) {
        if (b > 0) {
            text += b % 2 == 0 ? " : " : " ";
        }
        text += b >= first && b <= last ? "X" : "-";
    }
    return text;
}

void ipv6filldlg::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_PATTERN, pattern);
    dx.int32(IDC_LENGTH, length);
    dx.int32(IDC_STEP, step);
    dx.int32(IDC_OFFSET, offset);
}

void ipv6filldlg::onInit() {
    updating_ = true;
    exchange(false);
    updating_ = false;
    tbxui::ControlSet& c = controls();
    if (randomMode != 0) {
        c.setVisible(IDC_STEP, false);
        c.setVisible(IDC_STEP_LABEL, false);
    }
    c.setToolTip(IDC_PATTERN, "Filling pattern in bytes");
    c.setToolTip(IDC_LENGTH, "Number of bytes affected");
    c.setToolTip(IDC_STEP, "Amount to adjust for each filling");
    c.setToolTip(IDC_OFFSET, "Starting byte from the right");
}

void ipv6filldlg::OnTyped(tbxui::ControlId id, int32_t low, int32_t high) {
    tbxui::ControlSet& c = controls();
    const std::string text = c.text(id);
    if (updating_ || text.empty()) {
        return;
    }
    updating_ = true;
    const long typed = std::atol(text.c_str());
    if (typed > high) {
        const std::string cut = text.substr(0, text.size() - 1);
        c.setText(id, cut);
        c.setTextSelection(id, int32_t(cut.size()), 0);
    } else if (typed < low) {
        c.setText(id, std::to_string(low));
    }
    updating_ = false;
    if (id != IDC_STEP) {
        Redraw();
    }
}

void ipv6filldlg::OnLeft(tbxui::ControlId id, const char* fallback) {
    if (controls().text(id).empty()) {
        controls().setText(id, fallback);
    }
}

void ipv6filldlg::Redraw() {
    tbxui::ControlSet& c = controls();
    const int32_t off = std::atoi(c.text(IDC_OFFSET).c_str());
    const int32_t len = std::atoi(c.text(IDC_LENGTH).c_str());
    if (off + len > kAddressBytes) {
        if (host_ != nullptr) {
            int32_t answer = 0;
            host_->ShowMessageBox(kTooLong, &answer, kNetMessageExclamation);
        }
        return;
    }
    c.setText(IDC_PATTERN, PatternText(off, len));
}

} // namespace wickmere
