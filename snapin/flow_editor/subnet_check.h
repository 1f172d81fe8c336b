// The check of a flow's IPv4 address against the networks of its port, and the "Subnet Error"
// dialog that moves an address outside all of them into a network the user picks.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {
class CPortData;
}

namespace wickmere::flow_editor {

using Ipv4Address = std::array<uint8_t, 4>; // network order

enum class SubnetVerdict : uint8_t {
    Accepted,
    SpecialAddress, // the network's broadcast or network address
    NoNetwork,      // in none of the port's networks
};

// Widest network first; ATM ports take every address, WAN ports one outside their networks.
SubnetVerdict JudgeSubnet(const Ipv4Address& address, const CPortData& port);

class CRestrictIp : public tbxui::Dialog {
public:
    static constexpr const char* kTitle = "Subnet Error";
    static constexpr tbxui::DialogUnits kDialogSize{190, 96};
    enum Control : tbxui::ControlId {
        IDC_RESTRICT_ICON = 1301,
        IDC_RESTRICT_TEXT,
        IDC_RESTRICT_PICK,
        IDC_RESTRICT_LIST,
        IDC_RESTRICT_NOTE,
    };
    static constexpr int32_t kWarningIcon = 32515; // the system's exclamation icon

    // The host part is kept under the mask of the port's first network.
    CRestrictIp(const CPortData& port, const Ipv4Address& offending);
    const Ipv4Address& Corrected() const { return corrected_; }
    int32_t Picked() const { return picked_; }

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    const CPortData& port_;
    int32_t picked_ = -1;
    uint32_t hostPart_ = 0;
    Ipv4Address corrected_;
};

} // namespace wickmere::flow_editor
