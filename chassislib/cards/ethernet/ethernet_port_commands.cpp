// The link's port commands as the Ethernet families send them: during a group structure call
// the group form, which reaches every port of the link's current group, else the command for
// this card's hub and slot and the given port.
#include "base/result_codes.h"
#include "cards/ethernet/ethernet_card_driver.h"
#include "link/link_port.h"

namespace qvtbx {

bool EthernetCardDriver::InGroupCall() const { return GetLink()->IsGroupCall() != 0; }

// The group form of a command during a group call, else its per-port form.
#define QVTBX_PORT_OR_GROUP(group_call, port_call)                                                 \
    LinkPort* link = GetLink();                                                                    \
    const int32_t hub = GetHub(), slot = GetSlot();                                                \
    return InGroupCall() ? link->group_call : link->port_call

int32_t EthernetCardDriver::PortTransmitMode(int32_t mode, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupTransmitMode(mode), TransmitMode(mode, hub, slot, port));
}

int32_t EthernetCardDriver::PortDataLength(int32_t length, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupDataLength(length), DataLength(length, hub, slot, port));
}

int32_t EthernetCardDriver::PortDuplexMode(int32_t mode, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupDuplexMode(mode), DuplexMode(mode, hub, slot, port));
}

int32_t EthernetCardDriver::PortSetSpeed(int32_t speed, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupSetSpeed(speed), SetSpeed(speed, hub, slot, port));
}

int32_t EthernetCardDriver::PortCollisionBackoffAggr(int32_t value, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupCollisionBackoffAggr(value),
                        CollisionBackoffAggr(value, hub, slot, port));
}

int32_t EthernetCardDriver::PortBurstCount(int32_t count, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupBurstCount(count), BurstCount(count, hub, slot, port));
}

int32_t EthernetCardDriver::PortMultiBurstCount(int32_t count, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupMultiBurstCount(count), MultiBurstCount(count, hub, slot, port));
}

int32_t EthernetCardDriver::PortGap(int32_t gap, int32_t scale, int32_t port) {
    if (scale != 0) {
        QVTBX_PORT_OR_GROUP(GroupGapAndScale(gap, scale), GapAndScale(gap, scale, hub, slot, port));
    }
    QVTBX_PORT_OR_GROUP(GroupGap(gap), Gap(gap, hub, slot, port));
}

int32_t EthernetCardDriver::PortBurstGap(int32_t gap, int32_t scale, int32_t port) {
    if (scale != 0) {
        QVTBX_PORT_OR_GROUP(GroupBurstGapAndScale(gap, scale),
                            BurstGapAndScale(gap, scale, hub, slot, port));
    }
    QVTBX_PORT_OR_GROUP(GroupBurstGap(gap), BurstGap(gap, hub, slot, port));
}

int32_t EthernetCardDriver::PortRandomBackground(int32_t flag, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupSetRandomData(flag), SetRandomData(flag, hub, slot, port));
}

int32_t EthernetCardDriver::PortCrc(int32_t mode, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupCRC(mode), CRC(mode, hub, slot, port));
}

int32_t EthernetCardDriver::PortAlign(int32_t bits, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupAlign(bits), Align(bits, hub, slot, port));
}

int32_t EthernetCardDriver::PortDribble(int32_t bits, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupDribble(bits), Dribble(bits, hub, slot, port));
}

int32_t EthernetCardDriver::PortSymbol(int32_t flag, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupSymbol(flag), Symbol(flag, hub, slot, port));
}

int32_t EthernetCardDriver::PortVfd(int32_t number, const HTVfdArgs& vfd, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupVFD(number, &vfd), VFD(number, &vfd, hub, slot, port));
}

int32_t EthernetCardDriver::PortTrigger(int32_t number, int32_t mode, const HTTriggerArgs& trigger,
                                        int32_t port) {
    const auto* record = reinterpret_cast<const int32_t*>(&trigger);
    QVTBX_PORT_OR_GROUP(GroupTrigger(number, mode, record),
                        Trigger(number, mode, record, hub, slot, port));
}

int32_t EthernetCardDriver::PortLatency(int32_t mode, HTLatencyArgs* latency, int32_t port) {
    return GetLink()->Latency(mode, reinterpret_cast<int32_t*>(latency), GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortCollision(const void* record, int32_t port) {
    const auto* words = static_cast<const uint32_t*>(record);
    QVTBX_PORT_OR_GROUP(GroupCollision(words), Collision(words, hub, slot, port));
}

int32_t EthernetCardDriver::PortFillPattern(int32_t size, const int32_t* words, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupFillPattern(size, words), FillPattern(size, words, hub, slot, port));
}

int32_t EthernetCardDriver::PortClear(int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupClearPort(), ClearPort(hub, slot, port));
}

int32_t EthernetCardDriver::PortReset(int32_t kind, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupResetPort(kind), ResetPort(kind, hub, slot, port));
}

// The receive selection names a port by number, not by this card's address: a legacy port
// number, or in the group form a port counted over the link.
int32_t EthernetCardDriver::PortSelectReceive(int32_t number, int32_t /*port*/) {
    LinkPort* link = GetLink();
    return InGroupCall() ? link->GroupSelectReceivePort(number) : link->SelectReceivePort(number);
}

int32_t EthernetCardDriver::PortSelectTransmit(int32_t mode, int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupSelectTransmit(mode), SelectTransmit(mode, hub, slot, port));
}

int32_t EthernetCardDriver::PortFindMii(int32_t port, int32_t* address, uint16_t* control) {
    return GetLink()->FindMIIAddress(address, control, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortReadMii(int32_t address, int32_t reg, uint16_t* value,
                                        int32_t port) {
    return GetLink()->ReadMII(address, reg, value, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortWriteMii(int32_t address, int32_t reg, int32_t value,
                                         int32_t port) {
    QVTBX_PORT_OR_GROUP(GroupWriteMII(address, reg, value),
                        WriteMII(address, reg, value, hub, slot, port));
}

int32_t EthernetCardDriver::PortLinkConfig(bool apply, const void* record, int32_t port) {
    // The link sets the port's PHY up (apply) or checks that it came up so; the record is only
    // read in both.
    void* link_record = const_cast<void*>(record);
    return apply ? GetLink()->ConfigurePortSpeed(link_record, GetHub(), GetSlot(), port)
                 : GetLink()->ValidatePortSpeedConfig(link_record, 0, GetHub(), GetSlot(), port);
}

// The speed class and duplex the card keeps for the port, as its MII control word gave them.
int32_t EthernetCardDriver::PortSpeedConfig(int32_t port, int32_t* speed, int32_t* duplex) const {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    const PortState& state = ports_[static_cast<size_t>(port)];
    if (speed != nullptr) {
        *speed = state.speed;
    }
    if (duplex != nullptr) {
        *duplex = state.half_duplex < 0 ? -1 : state.half_duplex;
    }
    return 0;
}

int32_t EthernetCardDriver::PortLayer3SetAddress(uint8_t* record, int32_t port) {
    return GetLink()->Layer3SetAddress(record, GetHub(), GetSlot(), port);
}

int32_t EthernetCardDriver::PortSendHex(const uint8_t* bytes, int32_t count) {
    return GetLink()->SendHexRecords(bytes, count);
}

#undef QVTBX_PORT_OR_GROUP

} // namespace qvtbx
