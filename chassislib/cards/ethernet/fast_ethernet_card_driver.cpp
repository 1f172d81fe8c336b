#include "cards/ethernet/fast_ethernet_card_driver.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"

#include <cstring>

namespace qvtbx {
namespace {

constexpr uint16_t kMii100Mb = 0x2000, kMiiFullDuplex = 0x0100, kMiiAutoNegotiate = 0x1000;
constexpr int32_t kMiiSize = 6, kLinkSize = 2048;
constexpr int32_t kMaxPhyAddress = 31;

// Info iTypes whose upload this family decodes as they stand.
bool DecodedAsTheyStand(int32_t iType) {
    return (iType >= ETH_CARD_INFO && iType <= ETH_LATENCY_INFO) ||
           iType == ETH_EXTENDED_COUNTER_INFO || iType == ETH_FIND_MII_ADDR_INFO ||
           iType == ETH_READ_MII_INFO;
}

} // namespace

int32_t FastEthernetCardDriver::Initialize() {
    // The link keeps the PHY address and control word the card reports for each port (and
    // with them its speed and duplex); a port whose PHY does not answer keeps none.
    for (int32_t port = 0; port < GetPortCount(); ++port) {
        int32_t address = 0;
        uint16_t control = 0;
        PortFindMii(port, &address, &control);
    }
    return 0;
}

int32_t FastEthernetCardDriver::GetPortSpeed(int32_t port) const {
    int32_t speed = 0;
    const int32_t found = PortSpeedConfig(port, &speed, nullptr);
    return found < 0 ? found : speed;
}

int32_t FastEthernetCardDriver::FastStructureSize(int32_t iType) {
    switch (iType) {
    case ETH_WRITE_MII:
    case ETH_FIND_MII_ADDR_INFO:
    case ETH_READ_MII_INFO:
        return kMiiSize;
    case ETH_LINK_INIT:
    case ETH_LINK_VERIFY:
        return kLinkSize;
    default:
        return EthernetStructureSize(iType);
    }
}

int32_t FastEthernetCardDriver::GetStructureSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return FastStructureSize(iType1);
}

int32_t FastEthernetCardDriver::DecodeStructure(int32_t, void*, const uint8_t*, int32_t record_size,
                                                int32_t iType1, int32_t, int32_t, int32_t) {
    return DecodedAsTheyStand(iType1) ? record_size : rc::kNotSupported;
}

bool FastEthernetCardDriver::IsFastPort(int32_t port) const {
    if (!IsPort(port)) {
        return false;
    }
    uint16_t control = 0;
    return ports_[static_cast<size_t>(port)].speed == SPEED_100MHZ ||
           (GetMiiControl(port, &control) >= 0 && (control & kMii100Mb) != 0);
}

int32_t FastEthernetCardDriver::GetMinAcceptableGap(int32_t port) {
    return IsFastPort(port) ? 960 : 9600;
}
int32_t FastEthernetCardDriver::GetMaxAcceptableGap(int32_t) { return 1600000000; }
int32_t FastEthernetCardDriver::GetMinAllowableGap(int32_t port) {
    return IsFastPort(port) ? 40 : 400;
}
int32_t FastEthernetCardDriver::GetMaxAllowableGap(int32_t) { return 1600000000; }
int32_t FastEthernetCardDriver::GetMinGapIncrement(int32_t port) {
    const int32_t speed = GetPortSpeed(port);
    if (speed >= 0) {
        SetPortSpeed(port, static_cast<int16_t>(speed));
    }
    return IsFastPort(port) ? 40 : 400;
}

int32_t FastEthernetCardDriver::SetSpeed(int32_t port, int32_t speed) {
    int32_t address = 0;
    uint16_t word = 0;
    int32_t result = GetMiiAddress(port, &address);
    if (result >= 0) {
        result = GetMiiControl(port, &word);
    }
    if (result < 0) {
        return result;
    }
    if (address < 0 || address > kMaxPhyAddress) {
        return 0;
    }
    if (speed == SPEED_100MHZ && GetModelCode() != CM_Kappa_420A) {
        word = static_cast<uint16_t>(word | kMii100Mb);
    } else if (speed == SPEED_10MHZ) {
        word = static_cast<uint16_t>(word & ~kMii100Mb);
    } else {
        return rc::kBadArgument;
    }
    SetMiiControl(port, word);
    // The card gets the duplex the port is configured for and no auto-negotiation; the kept
    // word does not.
    int32_t duplex = -1;
    if (PortSpeedConfig(port, nullptr, &duplex) >= 0 && duplex == 0) {
        word = static_cast<uint16_t>(word | kMiiFullDuplex);
    }
    word = static_cast<uint16_t>(word & ~kMiiAutoNegotiate);
    result = PortWriteMii(address, 0, word, port);
    return result < 0 ? result : 0;
}

int32_t FastEthernetCardDriver::SendStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4, const void* record, int32_t size,
                                              int32_t port) {
    return SendFastStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t FastEthernetCardDriver::SendFastStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                                  int32_t iType4, const void* record, int32_t size,
                                                  int32_t port) {
    switch (iType1) {
    case ETH_WRITE_MII: {
        if (record == nullptr || size < kMiiSize) {
            return rc::kBadArgument;
        }
        ETHMII mii;
        std::memcpy(&mii, record, sizeof mii);
        const int32_t result = PortWriteMii(mii.uiAddress, mii.uiRegister, mii.uiValue, port);
        return result < 0 ? result : 0;
    }
    case ETH_LINK_INIT:
    case ETH_LINK_VERIFY:
        if (record == nullptr || size < kLinkSize) {
            return rc::kBadArgument;
        }
        return PortLinkConfig(iType1 == ETH_LINK_INIT, record, port);
    case ETH_TRANSMIT:
    case ETH_TRIGGER:
    case ETH_LATENCY:
    case ETH_COLLISION:
    case ETH_FILL_PATTERN:
    case ETH_SET_SPEED:
    case BK_TRIGGER_CONFIG:
        return EthernetCardDriver::SendStructure(iType1, iType2, iType3, iType4, record, size,
                                                 port);
    default:
        return rc::kBadArgument;
    }
}

int32_t FastEthernetCardDriver::ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                                 int32_t iType4, void* record, int32_t size,
                                                 int32_t port) {
    return ReceiveFastInfo(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t FastEthernetCardDriver::ReceiveFastInfo(int32_t iType1, int32_t iType2, int32_t iType3,
                                                int32_t, void* record, int32_t size, int32_t port) {
    if (iType1 == ETH_FIND_MII_ADDR_INFO || iType1 == ETH_READ_MII_INFO) {
        if (record == nullptr || size < kMiiSize) {
            return rc::kBadArgument;
        }
        ETHMII mii;
        std::memcpy(&mii, record, sizeof mii);
        int32_t result = 0;
        if (iType1 == ETH_FIND_MII_ADDR_INFO) {
            int32_t address = 0;
            result = PortFindMii(port, &address, &mii.uiValue);
            mii.uiAddress = static_cast<uint16_t>(address);
            mii.uiRegister = 0;
        } else {
            uint16_t address = 0, reg = 0;
            SelectTransferLengths(iType2, iType3, mii.uiAddress, mii.uiRegister, &address, &reg);
            mii = ETHMII{address, reg, 0};
            result = PortReadMii(address, reg, &mii.uiValue, port);
        }
        if (result < 0) {
            return result;
        }
        std::memcpy(record, &mii, sizeof mii);
        return result;
    }
    return IsEthernetInfo(iType1) ? ReceiveEthernetInfo(iType1, record, size, port)
                                  : rc::kBadArgument;
}

} // namespace qvtbx
