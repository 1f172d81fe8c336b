// The link's port commands as the Ethernet families send them: during a group structure call
// the group form, which reaches every port of the link's current group, else the command for
// this card's hub and slot and the given port.
#include "api/result_codes.h"
#include "cards/ethernet/ethernet_card_driver.h"
#include "link/link_port.h"

namespace qvtbx {

bool EthernetCardDriver::InGroupCall() const { return GetLink()->IsGroupCall() != 0; }

int32_t EthernetCardDriver::PortTransmitMode(int32_t mode, int32_t port) {
    return GetLink()->TransmitMode(mode, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortDataLength(int32_t length, int32_t port) {
    return GetLink()->DataLength(length, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortDuplexMode(int32_t, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortSetSpeed(int32_t, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortCollisionBackoffAggr(int32_t value, int32_t port) {
    return GetLink()->CollisionBackoffAggr(value, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortBurstCount(int32_t count, int32_t port) {
    return GetLink()->BurstCount(count, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortMultiBurstCount(int32_t count, int32_t port) {
    return GetLink()->MultiBurstCount(count, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortGap(int32_t gap, int32_t scale, int32_t port) {
    LinkPort* link = GetLink();
    return scale != 0 ? link->GapAndScale(gap, scale, GetHub(), GetSlot(), port)
                      : link->Gap(gap, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortBurstGap(int32_t gap, int32_t scale, int32_t port) {
    LinkPort* link = GetLink();
    return scale != 0 ? link->BurstGapAndScale(gap, scale, GetHub(), GetSlot(), port)
                      : link->BurstGap(gap, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortRandomBackground(int32_t flag, int32_t port) {
    return GetLink()->SetRandomData(flag, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortCrc(int32_t mode, int32_t port) {
    return GetLink()->CRC(mode, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortAlign(int32_t bits, int32_t port) {
    return GetLink()->Align(bits, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortDribble(int32_t bits, int32_t port) {
    return GetLink()->Dribble(bits, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortSymbol(int32_t flag, int32_t port) {
    return GetLink()->Symbol(flag, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortVfd(int32_t, const EthVfdArgs&, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::PortTrigger(int32_t, int32_t, const EthTriggerArgs&, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::PortLatency(int32_t, EthLatencyArgs*, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::PortCollision(const void*, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortFillPattern(int32_t size, const int32_t* words, int32_t port) {
    return GetLink()->FillPattern(size, words, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortClear(int32_t port) {
    return GetLink()->ClearPort(GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortReset(int32_t, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortSelectReceive(int32_t, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortSelectTransmit(int32_t, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortFindMii(int32_t, uint16_t*, uint16_t*) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortReadMii(uint16_t, uint16_t, uint16_t*, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::PortWriteMii(uint16_t, uint16_t, uint16_t, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::PortLinkConfig(bool apply, const void* record, int32_t port) {
    // The link sets the port's PHY up (apply) or checks that it came up so; the record is only
    // read in both.
    void* link_record = const_cast<void*>(record);
    return apply ? GetLink()->ConfigurePortSpeed(link_record, GetHub(), GetSlot(), port)
                 : GetLink()->ValidatePortSpeedConfig(link_record, 0, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortSpeedConfig(int32_t port, int32_t* speed, int32_t* duplex) const {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    if (speed != nullptr) {
        *speed = ports_[static_cast<size_t>(port)].speed;
    }
    if (duplex != nullptr) {
        *duplex = -1;
    }
    return 0;
}

int32_t EthernetCardDriver::PortLayer3SetAddress(uint8_t*, int32_t) { return rc::kUnsupported; }

int32_t EthernetCardDriver::PortSendHex(const uint8_t*, int32_t) { return rc::kUnsupported; }

} // namespace qvtbx
