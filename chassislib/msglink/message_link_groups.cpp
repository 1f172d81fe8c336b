// The TBX-50 link's port groups and runs: the controller keeps the current group itself (its
// members listed slot by slot), runs it with one message, and takes one message for every port
// of the group; a single port runs through its card.
#include "base/result_codes.h"
#include "link/port_group.h"
#include "msglink/message_link_port.h"

#include <array>
#include <cstring>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kSynchronisedMode = 3;
constexpr int32_t kBehaviorReplySize = 255;

// Run messages of the group by action (0 stop, 1 step, 2 start) and of the armed slaves in
// synchronised mode (no step).
constexpr uint16_t kGroupRunCodes[] = {tbx50::kGroupStop, tbx50::kGroupStep, tbx50::kGroupStart};
constexpr uint16_t kSlaveRunCodes[] = {tbx50::kSlaveStop, 0, tbx50::kSlaveStart};

} // namespace

std::vector<MessageAddress> MessageLinkPort::GroupAddresses() {
    std::vector<MessageAddress> addresses;
    PortGroup& group = *CurrentGroup();
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t slot = 0; slot < kTbx50Slots; ++slot) {
            uint16_t mask = 0;
            for (int32_t port = 0; port < GetMaxPorts(); ++port) {
                if (group.Contains(hub, slot, port) != 0) {
                    mask = static_cast<uint16_t>(mask | PortMask(port));
                }
            }
            if (mask != 0) {
                addresses.push_back({static_cast<uint16_t>(hub * kTbx50Slots + slot), mask});
            }
        }
    }
    return addresses;
}

int32_t MessageLinkPort::CommitGroup() {
    if (IsGroupCommitted() != 0) {
        return 0;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t result = Exchange(tbx50::kClearGroup);
    if (result < 0) {
        return result;
    }
    const std::vector<MessageAddress> members = GroupAddresses();
    if (!members.empty()) {
        std::vector<uint16_t> list{static_cast<uint16_t>(members.size())};
        for (const MessageAddress& member : members) {
            list.push_back(member.slot);
            list.push_back(member.port_mask);
        }
        result = Exchange(tbx50::kGroupMembers, list.data(),
                          static_cast<int32_t>(list.size() * sizeof(uint16_t)));
        if (result < 0) {
            return result;
        }
    }
    MarkGroupCommitted();
    return 0;
}

int32_t MessageLinkPort::SetGroupBehavior(int32_t behavior) {
    if (GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    int32_t result = CheckRemote();
    if (result < 0) {
        return result;
    }
    if (behavior != 0 && behavior != 1) {
        return rc::kBadArgument;
    }
    result = CommitPendingSettings();
    if (result >= 0) {
        result = CommitGroup();
    }
    if (result < 0) {
        return result;
    }
    const uint8_t request[] = {0, 128};
    std::array<uint8_t, kBehaviorReplySize> reply{};
    return ControllerFunction(behavior == 1 ? tbx50::kSetGroupBehavior : tbx50::kClearGroupBehavior,
                              kRouteController, 0, 0, 0, request, sizeof request, reply.data(),
                              kBehaviorReplySize);
}

int32_t MessageLinkPort::GroupRun(int32_t action) {
    if (GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const bool synchronised = GetSeparateHubCommandsMode() == kSynchronisedMode;
    if (synchronised ? GetSyncCapability() != 3 : CurrentGroup()->GetCount() == 0) {
        return 0;
    }
    const uint16_t code = action >= 0 && action <= 2
                              ? (synchronised ? kSlaveRunCodes : kGroupRunCodes)[action]
                              : uint16_t{0};
    if (code == 0) {
        return rc::kBadArgument;
    }
    int32_t result = CommitPendingSettings();
    if (result >= 0) {
        result = CommitGroup();
    }
    if (result >= 0) {
        result = Exchange(code);
    }
    return result < 0 ? result : 0;
}

int32_t MessageLinkPort::GroupRunFixedTime(uint32_t seconds) {
    if (GetSyncCapability() == 4) {
        return 0;
    }
    const int32_t result = Exchange(tbx50::kTimedStart, &seconds, sizeof seconds);
    return result < 0 ? result : 0;
}

int32_t MessageLinkPort::GroupStart(int32_t) { return rc::kBadArgument; }
int32_t MessageLinkPort::GroupStep(int32_t) { return rc::kBadArgument; }
int32_t MessageLinkPort::GroupStop(int32_t) { return rc::kBadArgument; }

namespace {

// The usable card of a slot: -17 without one, -25 when it could not read its version record.
int32_t GroupCard(CardTable& cards, int32_t hub, int32_t slot, CardDriver** card) {
    *card = cards.FindCard(hub, slot);
    if (*card == nullptr) {
        return rc::kNoSuchPort;
    }
    return (*card)->GetStatus() != 0 ? rc::kCardUnusable : 0;
}

} // namespace

int32_t MessageLinkPort::GroupSetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4, void* data, int32_t size) {
    CardDriver* first = nullptr;
    int32_t first_port = 0;
    PortGroup& group = *CurrentGroup();
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t slot = 0; slot < kTbx50Slots; ++slot) {
            int32_t port = 0;
            while (port < GetMaxPorts() && group.Contains(hub, slot, port) == 0) {
                ++port;
            }
            if (port == GetMaxPorts()) {
                continue;
            }
            CardDriver* card = nullptr;
            const int32_t usable = GroupCard(Cards(), hub, slot, &card);
            if (usable < 0) {
                return usable;
            }
            if (first == nullptr) {
                first = card;
                first_port = port;
            }
        }
    }
    if (first == nullptr) {
        return rc::kNoSuchPort;
    }
    SetGroupCall(1);
    const int32_t result =
        first->SetStructure(iType1, iType2, iType3, iType4, data, size, first_port);
    SetGroupCall(0);
    return result;
}

int32_t MessageLinkPort::GroupSetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, void* data) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t hub = 0, slot = 0, port = 0;
    const int32_t found = CurrentGroup()->GetFirstMember(&hub, &slot, &port);
    if (found < 0) {
        return found;
    }
    CardDriver* card = nullptr;
    const int32_t usable = GroupCard(Cards(), hub, slot, &card);
    if (usable < 0) {
        return usable;
    }
    SetGroupCall(1);
    const int32_t result = card->SetCommand(iType1, iType2, iType3, iType4, data, port);
    SetGroupCall(0);
    return PendingErrorOr(Session(), result);
}

int32_t MessageLinkPort::Run(int32_t action, int32_t hub, int32_t slot, int32_t port) {
    if (GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t result = CommitPendingSettings();
    if (result < 0) {
        return result;
    }
    if (action < 0 || action > 2) {
        return rc::kBadArgument;
    }
    CardDriver* card = Cards().FindCard(hub, slot);
    return card != nullptr ? card->Run(action, port) : rc::kNoSuchPort;
}

} // namespace qvtbx
