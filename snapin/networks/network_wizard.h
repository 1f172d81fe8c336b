// The "Network Wizard": the parameters from which the IPv4 networks grid adds networks, with or
// without VLANs, to the selected ports in one step. The grid presets the public fields, runs
// the dialog and reads them back after OK.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace ibenchkit {
class ILoomhall;
}

namespace wickmere {

// The strings of the network wizards in the snap-in's string table.
inline constexpr int32_t kStringGatewayMismatch = 157;
inline constexpr int32_t kStringTooManyNetworks = 159;
inline constexpr int32_t kMaxNetworksPerPort = 8000;
void AddNetworkStrings();

class CNetworkWizard final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_GROUP_ON_PORT = 433,
        IDC_GROUP_ACROSS = 434,
        IDC_NETWORK_COUNT = 451,
        IDC_NETWORK = 481,
        IDC_GATEWAY = 476,
        IDC_MASK = 477,
        IDC_MASK_BITS = 366,
        IDC_BITS_LABEL = 367, // our own id for the static after the bits
        IDC_WIZARD_IP = 356,
        IDC_VLAN_ENABLE = 309,
        IDC_BASE_ID_LABEL = 454,
        IDC_BASE_ID = 355,
        IDC_VLAN_COUNT = 452,
        IDC_VLAN_COUNT_LABEL = 1133,
        IDC_INCREMENT_LABEL = 1136,
        IDC_INCREMENT_WITHIN = 1134,
        IDC_INCREMENT_ACROSS = 1135,
    };
    static constexpr int32_t kDialogId = 276;
    static constexpr int32_t kNoVlan = 4096;
    static constexpr int32_t kVlanForbidden = -1;
    static constexpr int32_t kMaxVlanId = 4095;
    static constexpr int32_t kSmallLimit = 254; // networks with VLANs under a /3 mask
    static constexpr int32_t kLargeLimit = 999;
    static constexpr int32_t kSmallLimitPrefix = 3;
    static constexpr int32_t kMaxPrefix = 32;
    static constexpr int32_t kMessageType = 0; // a plain box with OK
    static constexpr const char* kBaseIdZero = "Base ID cannot be 0. It will be changed to 1.";
    static constexpr const char* kVlanCountZero = "VLAN count should at least be 1.";
    static constexpr const char* kOverWizardLimit =
        "Number of networks exceeds amount allowed by Wizard (%d).\nIf you need additional "
        "subnets above the limit, select the Network Wizard a second time.";

    explicit CNetworkWizard(ibenchkit::ILoomhall* host);

    // What the grid presets and reads back; the four addresses as "%03d.%03d.%03d.%03d".
    uint32_t networksPerPort = 0;
    int32_t grouping = 0; // 0 together on each port, 1 across ports
    std::string network;
    std::string gateway;
    std::string mask;
    std::string wizardIp;
    int32_t vlanEnabled = 0;
    int32_t baseId = 1; // kVlanForbidden: the VLAN box is disabled; after OK kNoVlan without VLAN
    int32_t vlanCount = 1;
    int32_t incrementWithin = 0;
    int32_t incrementAcross = 0;
    int32_t networkLimit = kLargeLimit;

    // The prefix length of a mask whose one bits stand together from the top; 0 otherwise.
    static int32_t PrefixOf(const std::array<uint8_t, 4>& mask);
    static std::array<uint8_t, 4> MaskOf(int32_t prefix);
    // Gateway and wizard address moved into the network's subnet, keeping their host bits.
    void CoupleAddresses();

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnMaskChanged();
    void OnMaskBitsTyped();
    void OnVlanBox();
    void OnIncrementBox(tbxui::ControlId clicked, tbxui::ControlId other);
    void CapAtMaxId(tbxui::ControlId id);
    void OnBaseIdLeft();
    bool Refuse(const std::string& message);

    ibenchkit::ILoomhall* host_;
    bool updating_ = false; // the handlers' own writes raise no handler
};

} // namespace wickmere
