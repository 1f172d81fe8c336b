// The dialogs the multicast grid opens: the "IP Multicast Wizard" that makes a range of groups
// with their receivers and VLAN runs, the "VLAN for Multicast Group" dialog that adds a VLAN run
// to ports of one group, and the "Global Multicast Properties" of the IGMP timing. The grid
// presets the public fields, runs a dialog and reads them back after OK.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

class Setup;

// The multicast range the wizard makes groups in, first octet most significant.
inline constexpr uint32_t kFirstWizardGroup = 0xE0000100; // 224.0.1.0
inline constexpr uint32_t kLastMulticastGroup = 0xEFFFFFFF;
inline constexpr int32_t kMaxWizardGroups = 5000;
inline constexpr const char* kSelectPortsText = "Please select ports to join Mutlicast group(s) !";

// The VLAN run both dialogs edit.
struct MulticastVlanRun {
    int32_t base = 1;
    int32_t step = 1;
    int32_t count = 1;
    int32_t addUntagged = 1;
};

// Shared by the two dialogs that list the IGMP-enabled ports to check.
class MulticastPortsDialog : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_PORTS = 479,
        IDC_BASE_ID = 453,
        IDC_VLAN_COUNT = 454,
        IDC_VLAN_STEP = 455,
        IDC_ADD_UNTAGGED = 655,
        // Our own ids for the labels the VLAN box enables.
        IDC_BASE_LABEL = 1453,
        IDC_COUNT_LABEL = 1454,
        IDC_STEP_LABEL = 1455,
        IDC_PORTS_LABEL = 1479,
    };

    // The ports checked on opening, and after OK the ports checked, in list order.
    std::vector<int32_t> ports;
    MulticastVlanRun vlans;

protected:
    explicit MulticastPortsDialog(Setup& setup);
    // The port list with every IGMP-enabled port, the preset ones checked.
    void FillPorts();
    // The checked ports; refuses with a message when none is checked.
    bool ReadPorts();
    void ExchangeVlans(tbxui::DataExchange& dx);
    void AddVlanControls(const char* baseLabel, const char* stepLabel, const char* countLabel,
                         const char* untaggedLabel);
    void EnableVlanControls(bool on, bool withUntagged);

    Setup& setup_;
};

class CMulticastWizardDlg final : public MulticastPortsDialog {
public:
    enum Control : tbxui::ControlId {
        IDC_VLANS_PER_PORT = 309,
        IDC_INCREMENT_WITHIN = 333,
        IDC_INCREMENT_ACROSS = 334,
        IDC_GROUP_COUNT = 452,
        IDC_START_GROUP = 605,
        IDC_INCREMENT_NONE = 606,
        IDC_END_GROUP = 607,
    };
    enum Increment : int32_t { kIncrementNone = 0, kIncrementWithin = 1, kIncrementAcross = 2 };
    static constexpr int32_t kDialogId = 365;

    explicit CMulticastWizardDlg(Setup& setup);

    uint32_t startGroup = kFirstWizardGroup;
    uint32_t endGroup = kFirstWizardGroup;
    int32_t groupCount = 1;
    int32_t vlansPerPort = 0;
    int32_t increment = kIncrementWithin;

    // The base VLAN of the group after one made with `base`.
    int32_t NextBase(int32_t base) const;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnStartEdited(int32_t field);
    void OnEndEdited(int32_t field);
    void OnCountEdited();
    // End and count from the start and count, the end held at the top of the range.
    void LinkEndToStart();
    void ShowAddresses();
    void OnVlanBox();

    bool updating_ = false; // the handlers' own writes raise no handler
};

class CMulticastVLANDlg final : public MulticastPortsDialog {
public:
    enum Control : tbxui::ControlId {
        IDC_GROUP_ADDRESS = 615,
        IDC_VLANS = 656,
    };
    static constexpr int32_t kDialogId = 371;

    explicit CMulticastVLANDlg(Setup& setup);

    uint32_t groupAddress = 0;
    int32_t vlansOn = 1;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnVlanBox();
};

class CMulticastProperties final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_SPACING = 452,
        IDC_JOIN_DELAY = 653,
        IDC_SEND_LEAVES = 654,
    };
    static constexpr int32_t kDialogId = 379;
    static constexpr int32_t kMaxJoinDelay = 3600; // seconds
    static constexpr int32_t kMaxSpacing = 10000;  // milliseconds

    CMulticastProperties();

    int32_t joinDelaySeconds = 0;
    int32_t spacingMs = 0;
    int32_t sendLeaves = 1;

protected:
    void doExchange(tbxui::DataExchange& dx) override;
};

} // namespace wickmere
