// The port's IGMP memberships and their joins and leaves as every port kind sends them (untagged,
// one request per group), the card's IGMP configuration, the ARP configuration and stop of the
// address-resolution requests, and the card's signature detection mode.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <iterator>

namespace RillwayApi {

namespace {

// Cards that take a port command's structure with HTSetCommand.
constexpr int32_t kCommandStructureCards[] = {23, 24, 32, 38, 9876};
constexpr uint8_t kIgmpOptions = 128;
// Card 40 keeps fewer groups while oversized frames are allowed.
constexpr int32_t kJumboGroupLimitCard = 40;
constexpr uint16_t kJumboIgmpGroups = 300;
constexpr uint8_t kArpModeOn = 1;
constexpr uint8_t kArpModeOff = 0;
constexpr uint8_t kSignatureDetectOn = 1;
constexpr uint8_t kSignatureDetectOff = 0;

bool TakesCommandStructures(int32_t cardType) {
    return std::ranges::find(kCommandStructureCards, cardType) != std::end(kCommandStructureCards);
}

BKIGMPAddress UntaggedAddress(uint32_t group) {
    BKIGMPAddress igmpAddr{};
    WriteBigEndian32(igmpAddr.ucIPAddress, group);
    return igmpAddr;
}

} // namespace

static_assert(sizeof(BKIGMPAddress) == 32 && sizeof(BKIGMPConfig) == 4 &&
              sizeof(Layer3IGMPInit) == 4 && sizeof(BKARPConfig) == 21 &&
              sizeof(BKSignatureDetectMode) == 16);

void RW_CPort::NoteMulticastGroup(uint32_t group) {
    if (mMulticastGroups.count(group) != 0) {
        return;
    }
    if (MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Find(group)) {
        mMulticastGroups.emplace(group, entry);
    }
}

const std::pair<const uint32_t, uint16_t>* RW_CPort::MembershipAt(uint32_t index) const {
    if (index >= mIgmpMemberships.size()) {
        return nullptr;
    }
    return &*std::next(mIgmpMemberships.begin(), static_cast<std::ptrdiff_t>(index));
}

bool RW_CPort::AddIgmpMembership(uint32_t group, uint16_t /*vlan*/) {
    if (!SupportsIgmp() || mIgmpMemberships.count(group) != 0) {
        return false;
    }
    mIgmpMemberships.emplace(group, kNoIgmpVlan);
    NoteMulticastGroup(group);
    return true;
}

bool RW_CPort::ConfigureIgmp() {
    if (mIgmpMemberships.empty() || !SupportsIgmp()) {
        return false;
    }
    ChassisCall("HTSetCommand(BK_IGMP_RESET, 0, 0, 0, (void*)NULL, mHub, mSlot, mPort)",
                [&] { return HTSetCommand(BK_IGMP_RESET, 0, 0, 0, nullptr, mHub, mSlot, mPort); });
    if (TakesCommandStructures(mCardType)) {
        BKIGMPConfig cfg{};
        cfg.ucVersion = mIgmpVersion;
        cfg.ucOptions = kIgmpOptions;
        SendPortCommand(BK_IGMP_CONFIG, &cfg, sizeof cfg);
    } else {
        Layer3IGMPInit igmpInit{};
        igmpInit.ucVersion = mIgmpVersion;
        igmpInit.ucOptions = kIgmpOptions;
        igmpInit.uiMaxGroups = IgmpGroupLimit();
        ChassisCall("HTSetStructure(L3_IGMP_INIT, 0, 0, 0, &igmpInit, sizeof(Layer3IGMPInit), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTSetStructure(L3_IGMP_INIT, 0, 0, 0, &igmpInit, sizeof igmpInit,
                                              mHub, mSlot, mPort);
                    });
    }
    mIgmpConfigured = true;
    return true;
}

uint16_t RW_CPort::IgmpGroupLimit() const {
    const CTestCore* test = CurrentTest();
    const bool jumbo = test != nullptr && test->AllowsOversizedFrames();
    return mCardType == kJumboGroupLimitCard && jumbo ? kJumboIgmpGroups
                                                      : static_cast<uint16_t>(MaxIgmpGroups());
}

int32_t RW_CPort::SendPortCommand(int32_t command, void* structure, int32_t size) {
    if (TakesCommandStructures(mCardType)) {
        return ChassisCall(
            "HTSetCommand(cmd, 0, 0, 0, pStruct, p->Hub(), p->Slot(), p->Port())",
            [&] { return HTSetCommand(command, 0, 0, 0, structure, mHub, mSlot, mPort); });
    }
    return ChassisCall(
        "HTSetStructure(cmd, 0, 0, 0, pStruct, iStructSize, p->Hub(), p->Slot(), p->Port())",
        [&] { return HTSetStructure(command, 0, 0, 0, structure, size, mHub, mSlot, mPort); });
}

void RW_CPort::SendIgmpJoin(uint32_t group) {
    BKIGMPAddress igmpAddr = UntaggedAddress(group);
    ChassisCall("HTSetStructure(BK_IGMP_JOIN, 0, 0, 0, &igmpAddr, sizeof(BKIGMPAddress), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(BK_IGMP_JOIN, 0, 0, 0, &igmpAddr, sizeof igmpAddr, mHub,
                                          mSlot, mPort);
                });
}

void RW_CPort::SendIgmpLeave(uint32_t group) {
    BKIGMPAddress igmpAddr = UntaggedAddress(group);
    ChassisCallToEnd("HTSetStructure(BK_IGMP_LEAVE, 0, 0, 0, &igmpAddr, sizeof(BKIGMPAddress), "
                     "mHub, mSlot, mPort)",
                     [&] {
                         return HTSetStructure(BK_IGMP_LEAVE, 0, 0, 0, &igmpAddr, sizeof igmpAddr,
                                               mHub, mSlot, mPort);
                     });
}

uint32_t RW_CPort::JoinIgmpGroups() {
    if (!SupportsIgmp()) {
        return 0;
    }
    for (const auto& [group, vlan] : mIgmpMemberships) {
        SendIgmpJoin(group);
    }
    return static_cast<uint32_t>(mIgmpMemberships.size());
}

uint32_t RW_CPort::LeaveAllIgmpGroups() {
    if (!SupportsIgmp() || !mIgmpConfigured) {
        return 0;
    }
    for (const auto& [group, vlan] : mIgmpMemberships) {
        SendIgmpLeave(group);
    }
    return static_cast<uint32_t>(mIgmpMemberships.size());
}

int32_t RW_CPort::JoinIgmpGroupAt(uint32_t index) {
    const auto* membership = MembershipAt(index);
    if (membership == nullptr) {
        return 0;
    }
    SendIgmpJoin(membership->first);
    return 1;
}

int32_t RW_CPort::LeaveIgmpGroupAt(uint32_t index) {
    const auto* membership = MembershipAt(index);
    if (!SupportsIgmp() || !mIgmpConfigured || membership == nullptr) {
        return 0;
    }
    SendIgmpLeave(membership->first);
    return 1;
}

uint32_t RW_CPort::CountMembershipsForFlow(CFlow* flow) {
    if (!SupportsIgmp()) {
        return 0;
    }
    uint8_t first[4] = {};
    flow->GetDestinationIp(first);
    const uint32_t start = ReadBigEndian32(first);
    const int32_t step = flow->Step(CFlow::kStepDestinationIp);
    const uint32_t further = step != 0 ? flow->VariableCount() : 0;
    uint32_t count = 0;
    for (const auto& [group, entry] : mMulticastGroups) {
        for (uint32_t i = 0; i <= further; ++i) {
            if (start + static_cast<uint32_t>(step) * i == group) {
                count = static_cast<uint32_t>(mIgmpMemberships.count(group));
            }
        }
    }
    return count;
}

// The group comes as the number the flows hold (first octet in the high byte), as every group
// address of the port does.
std::vector<uint16_t> RW_CPort::GetIgmpVlans(uint32_t group) {
    std::vector<uint16_t> vlans;
    if (!SupportsIgmp()) {
        return vlans;
    }
    const auto [first, last] = mIgmpMemberships.equal_range(group);
    for (auto it = first; it != last; ++it) {
        vlans.push_back(it->second);
    }
    return vlans;
}

void RW_CPort::ConfigureArp(bool enable) {
    if (!IsGigaloftEthernetOrDelta110Card() || (enable && mArpConfigured)) {
        return;
    }
    BKARPConfig cfg{};
    cfg.ucARPMode = enable ? kArpModeOn : kArpModeOff;
    cfg.ucReserved[0] = 1;
    ChassisCall("HTSetStructure(BK_ARP_CONFIG, 0, 0, 0, &cfg, sizeof(BKARPConfig), Hub(), Slot(), "
                "Port())",
                [&] {
                    return HTSetStructure(BK_ARP_CONFIG, 0, 0, 0, &cfg, sizeof cfg, mHub, mSlot,
                                          mPort);
                });
    mArpConfigured = enable;
}

void RW_CPort::StopArps() {
    if (ArpStopFlag().load() == 0) {
        return;
    }
    ChassisCallToEnd("HTSetCommand(L3_STOP_ARPS, 0, 0, 0, NULL, mHub, mSlot, mPort)", [&] {
        return HTSetCommand(L3_STOP_ARPS, 0, 0, 0, nullptr, mHub, mSlot, mPort);
    });
}

void RW_CPort::EnableSignatureDetect() {
    if (mSignatureDetect) {
        return;
    }
    mSignatureDetect = true;
    BKSignatureDetectMode signDetectStruct{};
    signDetectStruct.ucMode = kSignatureDetectOn;
    ChassisCall("HTSetStructure(BK_SIGNATURE_DETECT_MODE,0,0,0,&signDetectStruct, "
                "sizeof(BKSignatureDetectMode), mHub,mSlot,mPort)",
                [&] {
                    return HTSetStructure(BK_SIGNATURE_DETECT_MODE, 0, 0, 0, &signDetectStruct,
                                          sizeof signDetectStruct, mHub, mSlot, mPort);
                });
}

void RW_CPort::DisableSignatureDetect() {
    if (!mSignatureDetect) {
        return;
    }
    BKSignatureDetectMode signDetectStruct{};
    signDetectStruct.ucMode = kSignatureDetectOff;
    ChassisCallToEnd("HTSetStructure(BK_SIGNATURE_DETECT_MODE,0,0,0,&signDetectStruct, "
                     "sizeof(BKSignatureDetectMode), mHub,mSlot,mPort)",
                     [&] {
                         return HTSetStructure(BK_SIGNATURE_DETECT_MODE, 0, 0, 0, &signDetectStruct,
                                               sizeof signDetectStruct, mHub, mSlot, mPort);
                     });
}

} // namespace RillwayApi
