#include "api/group_command_exports.h"

#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "link/host_hooks.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/group_sync.h"
#include "session/link_table.h"

#include <array>
#include <optional>
#include <vector>

namespace qvtbx {
namespace {

// What a card that takes the per-port commands itself receives for each member port.
struct CardCommand {
    int32_t code = 0;
    void* first = nullptr;
    void* second = nullptr;
    void* third = nullptr;
};

// One link's pass of a split export: the members on cards that take the command themselves get
// it through their card, one by one, while they are out of the group; the rest of the group gets
// the link's group text command; then the taken members go back, so the group is as before.
template <typename TextOperation>
int32_t DispatchOnLink(LinkPort& link, const CardCommand& command, TextOperation text) {
    std::vector<std::array<int32_t, 3>> marked;
    int32_t result = 0;
    for (int32_t hub = 0; hub < link.GetNumHubs() && result >= 0; ++hub) {
        for (int32_t slot = 0; slot < link.GetNumSlots(hub) && result >= 0; ++slot) {
            for (int32_t port = 0; port < link.GetNumPorts(hub, slot) && result >= 0; ++port) {
                const int32_t path = link.UsesStructurePath(hub, slot, port);
                if (path <= 0 || link.IsPortInGroup(hub, slot, port) <= 0) {
                    result = path < 0 ? path : 0;
                    continue;
                }
                link.RemoveFromGroup(hub, slot, port);
                marked.push_back({hub, slot, port});
                result = link.DispatchToCard(hub, slot, port, command.code, command.first,
                                             command.second, command.third);
            }
        }
    }
    if (result >= 0 && link.GetGroupCount() > 0) {
        const int32_t sent = text(link);
        result = sent < 0 ? sent : result;
    }
    for (const auto& [hub, slot, port] : marked) {
        link.AddToGroup(hub, slot, port);
    }
    if (result >= 0) {
        const int32_t committed = CommitSettingsForHub(-2);
        result = committed < 0 ? committed : result;
    }
    return result;
}

// The common body of the split exports.
template <typename TextOperation>
int32_t DispatchGroupCommand(const CardCommand& command, TextOperation text) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    int32_t result = 0;
    const int32_t mode = State().hub_access_mode.load();
    if (mode == 1) {
        result = text(*CurrentLink());
    } else if (mode == 0) {
        for (LinkPort* link : AllLinks()) {
            result = DispatchOnLink(*link, command, text);
            if (result < 0) {
                break;
            }
        }
    }
    ClearBusyFlag();
    return result;
}

// A split export with one integer argument.
using ValueOperation = int32_t (LinkPort::*)(int32_t);
int32_t GroupValue(int32_t code, ValueOperation operation, int32_t value) {
    int32_t args[] = {value};
    return DispatchGroupCommand({code, args},
                                [&](LinkPort& link) { return (link.*operation)(value); });
}

using PairOperation = int32_t (LinkPort::*)(int32_t, int32_t);
int32_t GroupPair(int32_t code, PairOperation operation, int32_t first, int32_t second) {
    int32_t args[] = {first, second};
    return DispatchGroupCommand({code, args, args + 1},
                                [&](LinkPort& link) { return (link.*operation)(first, second); });
}

using RecordOperation = int32_t (LinkPort::*)(const int32_t*);
int32_t GroupRecord(int32_t code, RecordOperation operation, int32_t* record) {
    return DispatchGroupCommand({code, record},
                                [&](LinkPort& link) { return (link.*operation)(record); });
}

// The per-link part of a group export, inside a call that holds the busy flag: the operation
// on every visited link (only those whose group has members, unless every_link holds or the
// hub-access mode is 1), up to the first failure; after success the cards of the links commit
// what they hold back.
template <typename Operation>
int32_t RunOnLinks(bool every_link, int32_t start, Operation operation) {
    const bool current_only = State().hub_access_mode.load() == 1;
    int32_t result = start;
    for (LinkPort* link : VisitedLinks()) {
        if (!every_link && !current_only && link->GetGroupCount() <= 0) {
            continue;
        }
        result = operation(*link);
        if (result < 0) {
            break;
        }
    }
    if (result >= 0) {
        CommitSettingsForHub(-2);
    }
    return result;
}

template <typename Operation>
int32_t OnGroupLinks(bool every_link, int32_t start, Operation operation) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    const int32_t result = RunOnLinks(every_link, start, operation);
    ClearBusyFlag();
    return result;
}

// The run exports: the synchronised start first when the current link asks for it, then the
// group run of every link.
int32_t GroupRunExport(int32_t flags, bool check_gps, std::optional<int32_t> gps_delay = {}) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    if (gps_delay) {
        CurrentLink()->SetGPSDelay(*gps_delay);
    }
    int32_t result = 0;
    if (CurrentLink()->GetSeparateHubCommandsMode() == 3) {
        result = check_gps ? CheckGpsStatus() : 0;
        if (result >= 0) {
            result = SyncGroupAction(flags, 0);
        }
    }
    if (result >= 0) {
        result = RunOnLinks(true, -1, [&](LinkPort& link) { return link.GroupRun(flags & 0xFF); });
    }
    ClearBusyFlag();
    return result;
}

} // namespace
} // namespace qvtbx

using namespace qvtbx;

extern "C" {

int32_t HGAlign(int32_t bits) { return GroupValue(kHtAlign, &LinkPort::GroupAlign, bits); }

int32_t HGBurstCount(int32_t count) {
    return GroupValue(kHtBurstCount, &LinkPort::GroupBurstCount, count);
}

int32_t HGBurstGap(int32_t gap) { return GroupValue(kHtBurstGap, &LinkPort::GroupBurstGap, gap); }

int32_t HGBurstGapAndScale(int32_t gap, int32_t unit) {
    return GroupPair(kHtBurstGapAndScale, &LinkPort::GroupBurstGapAndScale, gap, unit);
}

int32_t HGClearPort(void) {
    return DispatchGroupCommand({kHtClearPort},
                                [](LinkPort& link) { return link.GroupClearPort(); });
}

int32_t HGCollision(HTCollisionArgs* record) {
    return DispatchGroupCommand({kHtCollision, record}, [&](LinkPort& link) {
        return link.GroupCollision(reinterpret_cast<const uint32_t*>(record));
    });
}

int32_t HGCollisionBackoffAggressiveness(int32_t value) {
    return GroupValue(kHtCollisionBackoffAggressiveness, &LinkPort::GroupCollisionBackoffAggr,
                      value);
}

int32_t HGCRC(int32_t mode) { return GroupValue(kHtCrc, &LinkPort::GroupCRC, mode); }

int32_t HGDataLength(int32_t length) {
    return GroupValue(kHtDataLength, &LinkPort::GroupDataLength, length);
}

int32_t HGDribble(int32_t bits) { return GroupValue(kHtDribble, &LinkPort::GroupDribble, bits); }

int32_t HGDuplexMode(int32_t mode) {
    return GroupValue(kHtDuplexMode, &LinkPort::GroupDuplexMode, mode);
}

int32_t HGSetSpeed(int32_t speed) {
    return GroupValue(kHtSetSpeed, &LinkPort::GroupSetSpeed, speed);
}

int32_t HGFillPattern(int32_t length, int32_t* pattern) {
    int32_t args[] = {length};
    return DispatchGroupCommand({kHtFillPattern, args, pattern}, [&](LinkPort& link) {
        return link.GroupFillPattern(length, pattern);
    });
}

int32_t HGModifyFillPattern(int32_t first, int32_t count, int32_t* data) {
    int32_t args[] = {first, count};
    return DispatchGroupCommand({kHtModifyFillPattern, args, args + 1, data}, [&](LinkPort& link) {
        return link.GroupModifyFillPattern(first, count, data);
    });
}

int32_t HGGap(int32_t gap) { return GroupValue(kHtGap, &LinkPort::GroupGap, gap); }

int32_t HGGapAndScale(int32_t gap, int32_t unit) {
    return GroupPair(kHtGapAndScale, &LinkPort::GroupGapAndScale, gap, unit);
}

int32_t HGMultiBurstCount(int32_t count) {
    return GroupValue(kHtMultiBurstCount, &LinkPort::GroupMultiBurstCount, count);
}

int32_t HGSetTokenRingProperty(int32_t* record) {
    return GroupRecord(kHtSetTokenRingProperty, &LinkPort::GroupSetTokenRingProperty, record);
}

int32_t HGSetTokenRingErrors(int32_t count, int32_t flags) {
    return GroupPair(kHtSetTokenRingErrors, &LinkPort::GroupSetTokenRingErrors, count, flags);
}

int32_t HGSetTokenRingLLC(int32_t* record) {
    return GroupRecord(kHtSetTokenRingLlc, &LinkPort::GroupSetTokenRingLLC, record);
}

int32_t HGSetTokenRingMAC(int32_t* record) {
    return GroupRecord(kHtSetTokenRingMac, &LinkPort::GroupSetTokenRingMAC, record);
}

int32_t HGSetTokenRingSrcRouteAddr(int32_t flag, int32_t* route) {
    int32_t args[] = {flag};
    return DispatchGroupCommand({kHtSetTokenRingSrcRouteAddr, args, route}, [&](LinkPort& link) {
        return link.GroupSetTokenRingSrcRouteAddr(flag, route);
    });
}

int32_t HGSetTokenRingAdvancedControl(int32_t* record) {
    return GroupRecord(kHtSetTokenRingAdvancedControl, &LinkPort::GroupSetTokenRingAdvancedControl,
                       record);
}

int32_t HGSetVGProperty(int32_t* record) {
    return GroupRecord(kHtSetVgProperty, &LinkPort::GroupSetVGProperty, record);
}

int32_t HGSymbol(int32_t flag) { return GroupValue(kHtSymbol, &LinkPort::GroupSymbol, flag); }

int32_t HGTransmitMode(int32_t mode) {
    return GroupValue(kHtTransmitMode, &LinkPort::GroupTransmitMode, mode);
}

int32_t HGTrigger(int32_t trigger, int32_t mode, HTTriggerArgs* record) {
    int32_t args[] = {trigger, mode};
    return DispatchGroupCommand({kHtTrigger, args, args + 1, record}, [&](LinkPort& link) {
        return link.GroupTrigger(trigger, mode, reinterpret_cast<const int32_t*>(record));
    });
}

int32_t HGVFD(int32_t number, HTVfdArgs* record) {
    int32_t args[] = {number};
    return DispatchGroupCommand({kHtVfd, args, record},
                                [&](LinkPort& link) { return link.GroupVFD(number, record); });
}

int32_t HGWriteMII(int32_t address, int32_t reg, int32_t value) {
    int32_t args[] = {address, reg, value};
    return DispatchGroupCommand({kHtWriteMii, args, args + 1, args + 2}, [&](LinkPort& link) {
        return link.GroupWriteMII(address, reg, value);
    });
}

int32_t HGBurst(int32_t count) { return GroupValue(kHtBurst, &LinkPort::GroupBurst, count); }

int32_t HGResetPort(int32_t kind) {
    return GroupValue(kHtResetPort, &LinkPort::GroupResetPort, kind);
}

int32_t HGScheduleMode(int32_t mode) {
    return GroupValue(kHtScheduleMode, &LinkPort::GroupScheduleMode, mode);
}

int32_t HGClear(void) {
    return DispatchGroupCommand({kHgClear}, [](LinkPort& link) { return link.GroupClear(); });
}

int32_t HGSetLED(int32_t colour) { return GroupValue(kHgSetLed, &LinkPort::GroupSetLED, colour); }

int32_t HGEcho(int32_t on) { return GroupValue(kHtEcho, &LinkPort::GroupEcho, on); }

int32_t HGGetLEDs(int32_t* words) {
    int32_t* position = words;
    return OnGroupLinks(false, 0, [&](LinkPort& link) {
        const int32_t result = link.GroupGetLEDs(position);
        if (result >= 0 && position != nullptr) {
            position += link.GetGroupCount();
        }
        return result;
    });
}

int32_t HGSelectReceivePort(int32_t number) {
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(CurrentLink()->GroupSelectReceivePort(number));
}

int32_t HGSendCardData(uint16_t code, const void* data, int32_t length, uint32_t start_offset,
                       uint32_t total) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    for (LinkPort* link : AllLinks()) {
        if (link->GetProductFamily() == 2) {
            return EndCall(rc::kNotSupported);
        }
    }
    const int32_t result = RunOnLinks(false, 0, [&](LinkPort& link) {
        return link.GroupSendCardData(code, data, length, start_offset, total);
    });
    ClearBusyFlag();
    return result;
}

int32_t HGSelectTMTPort(int32_t mode) {
    return OnGroupLinks(false, 0, [&](LinkPort& link) { return link.GroupSelectTransmit(mode); });
}

int32_t HGSelectTransmit(int32_t mode) { return HGSelectTMTPort(mode); }

int32_t HGGetCounters(HTCountStructure* records) {
    uint8_t* position = reinterpret_cast<uint8_t*>(records);
    return OnGroupLinks(false, 0, [&](LinkPort& link) { return link.GroupGetCounters(&position); });
}

int32_t HGGetEnhancedCounters(HTEnhancedCountStructure* records) {
    uint8_t* position = reinterpret_cast<uint8_t*>(records);
    return OnGroupLinks(false, 0,
                        [&](LinkPort& link) { return link.GroupGetEnhancedCounters(&position); });
}

int32_t HGGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode) {
    return OnGroupLinks(false, 0,
                        [&](LinkPort& link) { return link.GroupGapScaleAndMode(gap, unit, mode); });
}

int32_t HGTriggerAndMask(int32_t count, int32_t* flags, HTTriggerAndMaskArgs* record) {
    return OnGroupLinks(false, 0, [&](LinkPort& link) {
        return link.GroupTriggerAndMask(count, flags, reinterpret_cast<const int32_t*>(record));
    });
}

int32_t HGSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size) {
    return OnGroupLinks(false, 0, [&](LinkPort& link) {
        return link.GroupSetStructure(iType1, iType2, iType3, iType4, data, size);
    });
}

int32_t HGSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data) {
    return OnGroupLinks(true, -1, [&](LinkPort& link) {
        return link.GroupSetCommand(iType1, iType2, iType3, iType4, data);
    });
}

int32_t HGSetGroupBehavior(int32_t behavior) {
    return OnGroupLinks(true, 0, [&](LinkPort& link) {
        return behavior == 0 || behavior == 1 ? link.SetGroupBehavior(behavior) : rc::kFull;
    });
}

int32_t HGRun(int32_t flags) { return GroupRunExport(flags, true); }

int32_t HGStart(void) { return GroupRunExport(2, true); }

int32_t HGStep(void) { return GroupRunExport(1, true); }

int32_t HGStop(void) { return GroupRunExport(0, false); }

int32_t HGRunGPSDelay(int32_t flags, int32_t delay_seconds) {
    return GroupRunExport(flags, true, delay_seconds);
}

int32_t HGRunFixedTime(uint32_t seconds) {
    if (seconds == 0) {
        return rc::kBadArgument;
    }
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    const int32_t gps = CheckGpsStatus();
    int32_t result = gps;
    if (result >= 0) {
        result = SyncGroupAction(gps == 1 ? kRunPrepareOnly : 2, seconds);
    }
    if (result >= 0) {
        result =
            RunOnLinks(true, -1, [&](LinkPort& link) { return link.GroupRunFixedTime(seconds); });
    }
    ClearBusyFlag();
    return result;
}

int32_t HGAbortSyncAction(void) {
    RequestWaitAbort();
    return 0;
}

} // extern "C"
