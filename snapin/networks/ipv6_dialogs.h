// The IPv6 networks grid's two dialogs: the "IPv6 Network Wizard", whose fields the grid reads
// after OK to generate networks, and "Fill Pattern", the byte window of the address fills.
#pragma once

#include "core/network_lists.h"
#include "networks/ipv6_address_text.h"
#include "ui/core/dialog.h"

#include <cstdint>
#include <string>

namespace ibenchkit {
class ILoomhall;
}

namespace wickmere {

class CIPv6NetworkWiz final : public tbxui::Dialog {
public:
    // Numbers are unique within this dialog only: 480, 452 and 453 name other controls in
    // ipv6filldlg, so an id has to be taken from the enum of the dialog it is used with.
    enum Control : tbxui::ControlId {
        IDC_FULL_HEX = 1243,
        IDC_COMPACT = 1244,
        IDC_NO_LEADING_ZERO = 1245,
        IDC_MIXED = 1246,
        IDC_GROUP_ON_PORT = 1096,
        IDC_GROUP_ACROSS = 1242,
        IDC_INCREMENT_ACROSS = 1252,
        IDC_PREFIX = 453,
        IDC_NETWORK_COUNT = 1241,
        IDC_BASE_ID = 455,
        IDC_VLAN_COUNT = 416,
        IDC_INCREMENT_WITHIN = 1251,
        IDC_VLAN_ENABLE = 1247,
        IDC_ROUTER = 454,
        IDC_INTERFACE = 452,
        IDC_WIZARD = 480,
        IDC_INCREMENT_LABEL = 1250,
        IDC_BASE_ID_LABEL = 1253, // our own ids for the statics the VLAN box enables
        IDC_VLAN_COUNT_LABEL = 1254,
        IDC_BITS_LABEL = 1255,
        IDC_FORMAT_LABEL = 1256,
    };
    static constexpr int32_t kDialogId = 735;
    // One past kMaxVlanId. A VLAN ID has 12 bits, so 0 to 4095 are possible values and 4096 cannot
    // be mistaken for one.
    static constexpr int32_t kNoVlan = 4096;
    static constexpr int32_t kMaxVlanId = 4095;
    static constexpr int32_t kMaxPrefix = 128;
    static constexpr int32_t kMaxNetworks = 2048;
    // Leaves room for the longest spellings: eight groups of four digits with seven colons take 39
    // characters, and the mixed form with a dotted IPv4 tail takes up to 45.
    static constexpr size_t kAddressTextMax = 50;
    static constexpr const char* kBaseIdZero = "Base ID cannot be 0. It will be changed to 1.";
    static constexpr const char* kVlanCountZero = "VLAN count should be at least 1.";
    static constexpr const char* kBadInterface = "Incorrect format for \"Interface IP\".";
    static constexpr const char* kBadWizard = "Incorrect format for \"Wizard IP\".";
    static constexpr const char* kBadRouter = "Incorrect format for \"Router IP\".";
    // A printf format that takes an unsigned long for the limit and then an int for the prefix
    // length. The order and the widths of the arguments have to match, or the formatting is
    // undefined.
    static constexpr const char* kTooManyForPrefix =
        "\"Number of networks to add per port\" cannot be \ngreater than %lu when prefix length "
        "is %d bits.";

    CIPv6NetworkWiz(bool ethernet, ibenchkit::ILoomhall* host);

    IPv6DisplayFormat format = IPv6DisplayFormat::NoLeadingZero;
    int32_t grouping = 0;
    int32_t vlanAcross = 0;
    int32_t prefixLength = 0;
    int32_t networksPerPort = 1;
    int32_t baseId = 1;
    int32_t vlanCount = 1;
    int32_t vlanWithin = 0;
    int32_t vlanEnabled = 0;
    IPv6Bytes interfaceAddress{};
    IPv6Bytes wizardAddress{};
    IPv6Bytes routerAddress{};
    // Has no initialiser, unlike the fields above, so the constructor must set it before anything
    // reads it.
    bool ethernet;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnFormat();
    void OnIncrementBox(tbxui::ControlId clicked, tbxui::ControlId other);
    void OnVlanBox();
    void OnAddressLeft(tbxui::ControlId id, const char* message, bool derive);
    void UpdateWizardAddress();
    bool Refuse(const std::string& message);
    std::string Text(const IPv6Bytes& bytes) const;

    ibenchkit::ILoomhall* host_;
};

class ipv6filldlg final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_PATTERN = 480,
        IDC_LENGTH = 452,
        IDC_STEP = 453,
        IDC_OFFSET = 1033,
        IDC_STEP_LABEL = 1034, // our own ids for "Step :" and the two "(in bytes)"
        IDC_LENGTH_UNIT = 1035,
        IDC_OFFSET_UNIT = 1036,
    };
    static constexpr int32_t kDialogId = 384;
    // An address has 128 bits, so a window must keep offset + length at 16 or less: offset 12 with
    // length 4 just fits, length 5 does not.
    static constexpr int32_t kAddressBytes = 16;
    // Sixteen marks in eight pairs, one mark for a byte. The single X belongs to the default
    // offset 0 and length 1, so the three defaults have to change together.
    static constexpr const char* kDefaultPattern = "- - :- - : - - : - - : - - : - - : - - : - X";
    static constexpr const char* kTooLong =
        "The sum of 'Offset' and 'Length' cannot be greater than 16.";

    explicit ipv6filldlg(ibenchkit::ILoomhall* host);

    int32_t offset = 0;
    int32_t length = 1;
    int32_t step = 1;
    int32_t randomMode = 0;
    std::string pattern = kDefaultPattern;

    // The pattern of a window: "- - : ..." with X on the window's bytes.
    static std::string PatternText(int32_t offset, int32_t length);

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnTyped(tbxui::ControlId id, int32_t low, int32_t high);
    void OnLeft(tbxui::ControlId id, const char* fallback);
    void Redraw();

    ibenchkit::ILoomhall* host_;
    bool updating_ = false;
};

} // namespace wickmere
