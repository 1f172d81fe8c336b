// The physical layer of Ethernet ports: the PHY's address on the MII bus, the active medium of
// dual-media cards, and the LAN or WAN physical layer of 10-gigabit modules.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "ports/ethernet_phy_mode.h"
#include "ports/ethernet_port.h"

#include <array>

namespace RillwayApi {

namespace {

// The dual-media card that takes no active medium.
constexpr int32_t kCardWithoutMediaSetting = 73;

// The XENPAK profile (read only; its module types at byte 7) and the XFP profile (byte 4).
constexpr size_t kXenpakProfileSize = 188;
constexpr size_t kXenpakTypesAt = 7;
constexpr uint8_t kXenpakLanPhyBits = 0x07; // 10GBASE-SR, -LR, -ER
constexpr uint8_t kXenpakWanPhyBits = 0x70; // 10GBASE-SW, -LW, -EW
constexpr size_t kXfpTypesAt = 4;
constexpr uint8_t kXfpLanPhyBits = 0xE0; // 10GBASE-SR, -LR, -ER
constexpr uint8_t kXfpWanPhyBits = 0x0E; // 10GBASE-SW, -LW, -EW

} // namespace

void SetPhyMode(uint32_t mode, uint32_t hub, uint32_t slot, uint32_t port) {
    XENPAKPhyConfig mXENPAKPhyConfig{};
    mXENPAKPhyConfig.ulMode = mode;
    ChassisCall("HTSetStructure(XENPAK_PHY_CONFIG, 0, 0, 0, (void *)&mXENPAKPhyConfig, "
                "sizeof(XENPAKPhyConfig), mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(XENPAK_PHY_CONFIG, 0, 0, 0, &mXENPAKPhyConfig,
                                          sizeof(XENPAKPhyConfig), static_cast<int32_t>(hub),
                                          static_cast<int32_t>(slot), static_cast<int32_t>(port));
                });
}

void CEthernetPort::ClearPort() {
    RW_CPort::ClearPort();
    ResetWanLineStatus();
}

void CEthernetPort::FindMiiAddress() {
    mMiiAddr = 0;
    int32_t address = 0;
    uint16_t tmp = 0;
    const int32_t result =
        ChassisCall("HTFindMIIAddress(&mMiiAddr, &tmp, mHub, mSlot, mPort)", [&] {
            return HTFindMIIAddress(&address, &tmp, static_cast<int32_t>(mHub),
                                    static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort));
        });
    if (result >= 0) {
        mMiiAddr = static_cast<uint32_t>(address);
    }
}

void CEthernetPort::ConfigureActiveMedia() {
    if (!IsDualMediaCard() || mCardType == kCardWithoutMediaSetting) {
        return;
    }
    BKPhyConfig cfg{};
    cfg.ucActiveMedia = static_cast<uint8_t>(MediaSelection());
    ChassisCall("HTSetStructure(BK_PHY_CONFIG, 0, 0, 0, (void*)&cfg, sizeof(BKPhyConfig), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_PHY_CONFIG, 0, 0, 0, &cfg, sizeof(BKPhyConfig), mHub,
                                          mSlot, mPort);
                });
}

uint32_t CEthernetPort::ReadPhyMode() {
    XENPAKPhyConfig mXENPAKPhyConfig{};
    const int32_t result =
        ChassisCall("HTGetStructure(XENPAK_PHY_CONFIG_INFO, 0, 0, 0, (void *)&mXENPAKPhyConfig, "
                    "sizeof(XENPAKPhyConfig), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(XENPAK_PHY_CONFIG_INFO, 0, 0, 0, &mXENPAKPhyConfig,
                                              sizeof(XENPAKPhyConfig), mHub, mSlot, mPort);
                    });
    return result >= 0 ? mXENPAKPhyConfig.ulMode : 0;
}

bool CEthernetPort::ModuleHasBothPhys() {
    if (!IsLaterTenGigabitCard()) {
        std::array<uint8_t, kXenpakProfileSize> myXENPAKProfile{};
        ChassisCall("HTGetStructure(XENPAK_PROFILE_INFO, 0, 0, 0, &myXENPAKProfile, "
                    "sizeof(myXENPAKProfile), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(XENPAK_PROFILE_INFO, 0, 0, 0, myXENPAKProfile.data(),
                                              kXenpakProfileSize, mHub, mSlot, mPort);
                    });
        const uint8_t types = myXENPAKProfile[kXenpakTypesAt];
        return (types & kXenpakLanPhyBits) != 0 && (types & kXenpakWanPhyBits) != 0;
    }
    XFPProfile myXFPProfile{};
    ChassisCall("HTGetStructure(XFP_PROFILE_INFO, 0, 0, 0, &myXFPProfile, sizeof(XFPProfile), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTGetStructure(XFP_PROFILE_INFO, 0, 0, 0, &myXFPProfile,
                                          sizeof(XFPProfile), mHub, mSlot, mPort);
                });
    const uint8_t types = myXFPProfile.ucProfile[kXfpTypesAt];
    return (types & kXfpWanPhyBits) != 0 && (types & kXfpLanPhyBits) != 0;
}

void CEthernetPort::CheckPhyMode() { CheckPhyModeFor(kPhyModeLan); }

void CEthernetPort::CheckPhyModeFor(uint32_t wanted) {
    if (!IsTenGigabitCard()) {
        return;
    }
    const uint32_t other = wanted == kPhyModeLan ? kPhyModeWan : kPhyModeLan;
    const uint32_t mode = ReadPhyMode();
    if (mode != other) {
        return; // already the wanted layer, or a mode that changes nothing
    }
    if (ModuleHasBothPhys()) {
        SetPhyMode(wanted, mHub, mSlot, mPort);
        return;
    }
    RaiseFlowError(wanted == kPhyModeLan
                       ? "The port:" + mName + " has only a WAN Phy. Unable to run in LAN mode."
                       : "The port:" + mName + " has only a LAN Phy. Unable to run in WAN mode.",
                   kSeverityError, kErrorConfiguration, true);
}

} // namespace RillwayApi
