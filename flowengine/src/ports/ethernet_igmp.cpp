// IGMP on Ethernet ports: memberships per group and VLAN, joins tagged for a VLAN (as IGMPv2 group
// records on the high-speed cards), and leaves of all groups at once or of one
// group, tagged where the card and its firmware take it.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint16_t kFirstVlan = 1;
constexpr uint16_t kLastVlan = 4095;
constexpr uint16_t kVlanTpid = 0x8100;
// Cards 40 and 68 leave tagged from a library and firmware version on.
constexpr int32_t kVersionedTaggedLeaveCards[] = {40, 68};
constexpr double kMinorVersionUnit = 0.01;

bool IsTagged(uint16_t vlan) { return vlan >= kFirstVlan && vlan <= kLastVlan; }

BKIGMPAddressVLAN TaggedAddress(uint32_t group, uint16_t vlan) {
    BKIGMPAddressVLAN igmpAddr{};
    WriteBigEndian32(igmpAddr.ucIPAddress, group);
    igmpAddr.uiTPID = kVlanTpid;
    igmpAddr.uiVID = vlan;
    return igmpAddr;
}

} // namespace

static_assert(sizeof(BKIGMPAddressVLAN) == 14 && offsetof(BKIGMPAddressVLAN, uiVID) == 8);
static_assert(sizeof(BKIGMPv2GroupID) == 76 && offsetof(BKIGMPv2GroupID, ucVLANEnable) == 4 &&
              offsetof(BKIGMPv2GroupID, uiVID) == 8);

bool CEthernetPort::AddIgmpMembership(uint32_t group, uint16_t vlan) {
    if (!SupportsIgmp()) {
        return false;
    }
    const uint16_t kept = IsTagged(vlan) ? vlan : kNoIgmpVlan;
    const auto [first, last] = mIgmpMemberships.equal_range(group);
    for (auto it = first; it != last; ++it) {
        if (it->second == kept) {
            return false;
        }
    }
    mIgmpMemberships.emplace(group, kept);
    NoteMulticastGroup(group);
    return true;
}

void CEthernetPort::SendMembershipJoin(uint32_t group, uint16_t vlan) {
    if (!IsTagged(vlan)) {
        SendIgmpJoin(group);
        return;
    }
    BKIGMPAddressVLAN igmpAddr = TaggedAddress(group, vlan);
    ChassisCall("HTSetStructure(BK_IGMP_JOIN_VLAN, 0, 0, 0, &igmpAddr, sizeof(BKIGMPAddressVLAN), "
                "mHub, mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_IGMP_JOIN_VLAN, 0, 0, 0, &igmpAddr, sizeof igmpAddr,
                                          mHub, mSlot, mPort);
                });
}

// The chassis library carries one IGMPv2 group record per request (the first of a longer array
// would reach the card alone), so each membership goes in a request of its own.
void CEthernetPort::SendIgmpV2Joins() {
    for (const auto& [group, vlan] : mIgmpMemberships) {
        if (StopRequested()) {
            return;
        }
        BKIGMPv2GroupID igmpv2GroupId{};
        WriteBigEndian32(igmpv2GroupId.ucGroupIPAddress, group);
        if (IsTagged(vlan)) {
            igmpv2GroupId.ucVLANEnable = 1;
            igmpv2GroupId.uiVID = vlan;
        }
        ChassisCall("HTSetStructure(BK_IGMPV2_JOIN, 0, 0, 0, &igmpv2GroupId[0], "
                    "sizeof(BKIGMPv2GroupID) * SIZE, mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(BK_IGMPV2_JOIN, 0, 0, 0, &igmpv2GroupId,
                                              sizeof igmpv2GroupId, mHub, mSlot, mPort);
                    });
    }
}

uint32_t CEthernetPort::JoinIgmpGroups() {
    if (!SupportsIgmp()) {
        return 0;
    }
    if (IsGigaloftEthernetCard()) {
        SendIgmpV2Joins();
    } else {
        for (const auto& [group, vlan] : mIgmpMemberships) {
            SendMembershipJoin(group, vlan);
        }
    }
    return static_cast<uint32_t>(mIgmpMemberships.size());
}

int32_t CEthernetPort::JoinIgmpGroupAt(uint32_t index) {
    const auto* membership = MembershipAt(index);
    if (membership == nullptr) {
        return 0;
    }
    SendMembershipJoin(membership->first, membership->second);
    return 1;
}

uint32_t CEthernetPort::LeaveAllIgmpGroups() {
    if (!SupportsIgmp() || !mIgmpConfigured) {
        return 0;
    }
    ChassisCallToEnd("HTSetCommand(BK_IGMPV3_LEAVE_ALL, 0, 0, 0, NULL, mHub, mSlot, mPort)", [&] {
        return HTSetCommand(BK_IGMPV3_LEAVE_ALL, 0, 0, 0, nullptr, mHub, mSlot, mPort);
    });
    return static_cast<uint32_t>(mIgmpMemberships.size());
}

bool CEthernetPort::TakesTaggedLeave() const {
    if (std::ranges::find(kVersionedTaggedLeaveCards, mCardType) ==
        std::end(kVersionedTaggedLeaveCards)) {
        return IsGigaloftCard();
    }
    const CTestCore* test = CurrentTest();
    const double firmware = mFwVersion.major + mFwVersion.minor * kMinorVersionUnit;
    return test != nullptr && test->MultiVlanIgmpSupport() &&
           firmware >= FlowOptions().Delta110FwVerSupportIgmpMultiVlan;
}

int32_t CEthernetPort::LeaveIgmpGroupAt(uint32_t index) {
    const auto* membership = MembershipAt(index);
    if (!SupportsIgmp() || !mIgmpConfigured || membership == nullptr) {
        return 0;
    }
    const auto [group, vlan] = *membership;
    if (!IsTagged(vlan) || !TakesTaggedLeave()) {
        SendIgmpLeave(group);
        return 1;
    }
    BKIGMPAddressVLAN igmpAddr = TaggedAddress(group, vlan);
    ChassisCallToEnd("HTSetStructure(BK_IGMP_LEAVE_VLAN, 0, 0, 0, &igmpAddr, "
                     "sizeof(BKIGMPAddressVLAN), mHub, mSlot, mPort)",
                     [&] {
                         return HTSetStructure(BK_IGMP_LEAVE_VLAN, 0, 0, 0, &igmpAddr,
                                               sizeof igmpAddr, mHub, mSlot, mPort);
                     });
    return 1;
}

} // namespace RillwayApi
