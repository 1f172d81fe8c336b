#include "api/port_exports.h"

#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/group_sync.h"
#include "session/link_table.h"
#include "session/nonblocking.h"

namespace qvtbx {
namespace {

constexpr int32_t kNoCardPath = 0;

// What a card that takes the per-port commands itself receives: the code and up to three
// pointers (the export's 32-bit arguments in their order, or the caller's record).
struct CardCommand {
    int32_t code = kNoCardPath;
    void* first = nullptr;
    void* second = nullptr;
    void* third = nullptr;
};

// One per-port command on the native port: the card's own handling when it takes the command
// as a structure, else the link's text operation.
template <typename Operation>
int32_t CardOrText(LinkPort& link, int32_t hub, int32_t slot, int32_t port,
                   const CardCommand& command, Operation operation) {
    int32_t result = 0;
    if (command.code != kNoCardPath) {
        result = link.UsesStructurePath(hub, slot, port);
    }
    if (result > 0) {
        return link.DispatchToCard(hub, slot, port, command.code, command.first, command.second,
                                   command.third);
    }
    return result == 0 ? operation(link, hub, slot, port) : result;
}

// The frame of a per-port export: the hub's link, the caller's port mapped to the native port,
// the card's own handling when it takes the command as a structure, else the link's text
// operation, and the cards' held-back settings committed after a success while the link's
// command-check flag is set. This part runs after the frame start.
template <typename Operation>
int32_t MappedPortCall(int32_t hub, int32_t slot, int32_t port, const CardCommand& command,
                       Operation operation) {
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    const int32_t mapped = MapUserPort(hub, slot, port, &native_hub, &native_slot, &native_port);
    if (mapped < 0) {
        return mapped; // the mapping has released the call
    }
    LinkPort& link = *GetLinkForHub(hub);
    int32_t result = CardOrText(link, native_hub, native_slot, native_port, command, operation);
    if (result >= 0 && Row(HubToLinkIndex(hub)).command_check != 0) {
        const int32_t committed = link.CommitPendingSettings();
        if (committed < 0) {
            result = committed;
        }
    }
    ClearBusyFlag();
    return result;
}

// A per-port export from its frame start on.
template <typename Operation>
int32_t PortCall(int32_t hub, int32_t slot, int32_t port, const CardCommand& command,
                 Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    return MappedPortCall(hub, slot, port, command, operation);
}

// A per-port export whose text path is one link operation taking the value first.
using ValueOperation = int32_t (LinkPort::*)(int32_t, int32_t, int32_t, int32_t);
int32_t ValueCall(int32_t code, ValueOperation operation, int32_t value, int32_t hub, int32_t slot,
                  int32_t port) {
    int32_t args[] = {value, hub, slot, port};
    return PortCall(hub, slot, port, {code, args},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return (link.*operation)(value, h, s, p);
                    });
}

using PairOperation = int32_t (LinkPort::*)(int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t PairCall(int32_t code, PairOperation operation, int32_t first, int32_t second, int32_t hub,
                 int32_t slot, int32_t port) {
    int32_t args[] = {first, second, hub, slot, port};
    return PortCall(hub, slot, port, {code, args, args + 1},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return (link.*operation)(first, second, h, s, p);
                    });
}

using RecordOperation = int32_t (LinkPort::*)(const int32_t*, int32_t, int32_t, int32_t);
int32_t RecordCall(int32_t code, RecordOperation operation, int32_t* record, int32_t hub,
                   int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {code, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return (link.*operation)(record, h, s, p);
                    });
}

// An export that goes straight to one link operation on the caller's mapped port.
template <typename Operation>
int32_t MappedCall(int32_t hub, int32_t slot, int32_t port, Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    const int32_t mapped = MapUserPort(hub, slot, port, &native_hub, &native_slot, &native_port);
    if (mapped < 0) {
        return mapped;
    }
    return EndCall(operation(*GetLinkForHub(hub), native_hub, native_slot, native_port));
}

// An export that names a hub: the operation on the hub's link with the hub within it.
template <typename Operation> int32_t HubCall(int32_t hub, Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    return begun < 0 ? begun : EndCall(operation(*GetLinkForHub(hub), HubWithinLink(hub)));
}

template <typename Operation> int32_t CurrentLinkCall(Operation operation) {
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(operation(*CurrentLink()));
}

} // namespace

int32_t PortDataLength(const PortCommandTarget& target, int32_t length) {
    int32_t args[] = {length, target.hub, target.slot, target.port};
    return CardOrText(*target.link, target.native_hub, target.native_slot, target.native_port,
                      {kHtDataLength, args}, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                          return link.DataLength(length, h, s, p);
                      });
}

int32_t PortFillPattern(const PortCommandTarget& target, int32_t length, int32_t* pattern) {
    int32_t args[] = {length, target.hub, target.slot, target.port};
    return CardOrText(*target.link, target.native_hub, target.native_slot, target.native_port,
                      {kHtFillPattern, args, pattern},
                      [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                          return link.FillPattern(length, pattern, h, s, p);
                      });
}

} // namespace qvtbx

using namespace qvtbx;

extern "C" {

int32_t HTAlign(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtAlign, &LinkPort::Align, bits, hub, slot, port);
}

int32_t HTCRC(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtCrc, &LinkPort::CRC, mode, hub, slot, port);
}

int32_t HTDribble(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtDribble, &LinkPort::Dribble, bits, hub, slot, port);
}

int32_t HTSymbol(int32_t flag, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtSymbol, &LinkPort::Symbol, flag, hub, slot, port);
}

int32_t HTBurst(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtBurst, &LinkPort::Burst, count, hub, slot, port);
}

int32_t HTClearPort(int32_t hub, int32_t slot, int32_t port) {
    return PortCall(
        hub, slot, port, {kHtClearPort},
        [](LinkPort& link, int32_t h, int32_t s, int32_t p) { return link.ClearPort(h, s, p); });
}

int32_t HTGetCounters(HTCountStructure* record, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {kHtGetCounters, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.GetCounters(reinterpret_cast<uint32_t*>(record), h, s, p);
                    });
}

int32_t HTGetEnhancedCounters(HTEnhancedCountStructure* record, int32_t hub, int32_t slot,
                              int32_t port) {
    return PortCall(hub, slot, port, {kHtGetEnhancedCounters, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.GetEnhancedCounters(reinterpret_cast<uint32_t*>(record), h, s,
                                                        p);
                    });
}

int32_t HTFillPattern(int32_t length, int32_t* pattern, int32_t hub, int32_t slot, int32_t port) {
    int32_t args[] = {length, hub, slot, port};
    return PortCall(hub, slot, port, {kHtFillPattern, args, pattern},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.FillPattern(length, pattern, h, s, p);
                    });
}

int32_t HTLayer3SetAddress(void* record, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {kHtLayer3SetAddress, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.Layer3SetAddress(static_cast<uint8_t*>(record), h, s, p);
                    });
}

int32_t HTLayer3GetAddress(void* record, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {kHtLayer3GetAddress, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.Layer3GetAddress(static_cast<uint8_t*>(record), h, s, p);
                    });
}

int32_t HTModifyFillPattern(int32_t first, int32_t count, int32_t* data, int32_t hub, int32_t slot,
                            int32_t port) {
    int32_t args[] = {first, count, hub, slot, port};
    return PortCall(hub, slot, port, {kHtModifyFillPattern, args, args + 1, data},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.ModifyFillPattern(first, count, data, h, s, p);
                    });
}

int32_t HTGap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    // Alone among the per-port commands, the gap keeps an error record for the error reports.
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    ErrorContext context = ErrorContext::Begin(hub, slot, port, 0);
    int32_t args[] = {gap, hub, slot, port};
    const int32_t result = MappedPortCall(
        hub, slot, port, {kHtGap, args},
        [&](LinkPort& link, int32_t h, int32_t s, int32_t p) { return link.Gap(gap, h, s, p); });
    context.End();
    return result;
}

int32_t HTGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    return PairCall(kHtGapAndScale, &LinkPort::GapAndScale, gap, unit, hub, slot, port);
}

int32_t HTGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub, int32_t slot,
                          int32_t port) {
    // Sent as text on every card.
    return PortCall(hub, slot, port, {}, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.GapScaleAndMode(gap, unit, mode, h, s, p);
    });
}

int32_t HTTransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtTransmitMode, &LinkPort::TransmitMode, mode, hub, slot, port);
}

int32_t HTScheduleMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    // The text commands have no schedule mode: only cards that take typed structures have one.
    int32_t args[] = {mode, hub, slot, port};
    return PortCall(hub, slot, port, {kHtScheduleMode, args},
                    [](LinkPort&, int32_t, int32_t, int32_t) { return rc::kUnsupported; });
}

int32_t HTBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtBurstCount, &LinkPort::BurstCount, count, hub, slot, port);
}

int32_t HTMultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtMultiBurstCount, &LinkPort::MultiBurstCount, count, hub, slot, port);
}

int32_t HTBurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtBurstGap, &LinkPort::BurstGap, gap, hub, slot, port);
}

int32_t HTBurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    return PairCall(kHtBurstGapAndScale, &LinkPort::BurstGapAndScale, gap, unit, hub, slot, port);
}

int32_t HTDataLength(int32_t length, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtDataLength, &LinkPort::DataLength, length, hub, slot, port);
}

int32_t HTCollisionBackoffAggressiveness(int32_t value, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtCollisionBackoffAggressiveness, &LinkPort::CollisionBackoffAggr, value, hub,
                     slot, port);
}

int32_t HTGetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {}, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.GetEnhancedStatus(word, h, s, p);
    });
}

int32_t HTRun(int32_t action, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kNoCardPath, &LinkPort::Run, action, hub, slot, port);
}

int32_t HTDuplexMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtDuplexMode, &LinkPort::DuplexMode, mode, hub, slot, port);
}

int32_t HTSetSpeed(int32_t speed, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtSetSpeed, &LinkPort::SetSpeed, speed, hub, slot, port);
}

int32_t HTResetPort(int32_t kind, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtResetPort, &LinkPort::ResetPort, kind, hub, slot, port);
}

int32_t HTLatency(int32_t mode, HTLatencyArgs* record, int32_t hub, int32_t slot, int32_t port) {
    int32_t args[] = {mode, hub, slot, port};
    return PortCall(hub, slot, port, {kHtLatency, args, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.Latency(mode, reinterpret_cast<int32_t*>(record), h, s, p);
                    });
}

int32_t HTTrigger(int32_t trigger, int32_t mode, HTTriggerArgs* record, int32_t hub, int32_t slot,
                  int32_t port) {
    int32_t args[] = {trigger, mode, hub, slot, port};
    return PortCall(hub, slot, port, {kHtTrigger, args, args + 1, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.Trigger(trigger, mode, reinterpret_cast<int32_t*>(record), h, s,
                                            p);
                    });
}

int32_t HTVFD(int32_t number, HTVfdArgs* record, int32_t hub, int32_t slot, int32_t port) {
    int32_t args[] = {number, hub, slot, port};
    return PortCall(hub, slot, port, {kHtVfd, args, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.VFD(number, record, h, s, p);
                    });
}

int32_t HTFindMIIAddress(int32_t* address, uint16_t* control, int32_t hub, int32_t slot,
                         int32_t port) {
    return PortCall(hub, slot, port, {kHtFindMiiAddress, address, control},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.FindMIIAddress(address, control, h, s, p);
                    });
}

int32_t HTWriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                   int32_t port) {
    int32_t args[] = {address, reg, value, hub, slot, port};
    return PortCall(hub, slot, port, {kHtWriteMii, args, args + 1, args + 2},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.WriteMII(address, reg, value & 0xFFFF, h, s, p);
                    });
}

int32_t HTReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub, int32_t slot,
                  int32_t port) {
    int32_t args[] = {address, reg, hub, slot, port};
    return PortCall(hub, slot, port, {kHtReadMii, args, args + 1, value},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.ReadMII(address, reg, value, h, s, p);
                    });
}

int32_t HTCollision(HTCollisionArgs* record, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {kHtCollision, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.Collision(reinterpret_cast<uint32_t*>(record), h, s, p);
                    });
}

int32_t HTSetVGProperty(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return RecordCall(kHtSetVgProperty, &LinkPort::SetVGProperty, record, hub, slot, port);
}

int32_t HTSetTokenRingProperty(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return RecordCall(kHtSetTokenRingProperty, &LinkPort::SetTokenRingProperty, record, hub, slot,
                      port);
}

int32_t HTSetTokenRingErrors(int32_t count, int32_t flags, int32_t hub, int32_t slot,
                             int32_t port) {
    return PairCall(kHtSetTokenRingErrors, &LinkPort::SetTokenRingErrors, count, flags, hub, slot,
                    port);
}

int32_t HTSetTokenRingLLC(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return RecordCall(kHtSetTokenRingLlc, &LinkPort::SetTokenRingLLC, record, hub, slot, port);
}

int32_t HTSetTokenRingMAC(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return RecordCall(kHtSetTokenRingMac, &LinkPort::SetTokenRingMAC, record, hub, slot, port);
}

int32_t HTSetTokenRingSrcRouteAddr(int32_t flag, int32_t* route, int32_t hub, int32_t slot,
                                   int32_t port) {
    int32_t args[] = {flag, hub, slot, port};
    return PortCall(hub, slot, port, {kHtSetTokenRingSrcRouteAddr, args, route},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.SetTokenRingSrcRouteAddr(flag, route, h, s, p);
                    });
}

int32_t HTSetTokenRingAdvancedControl(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return RecordCall(kHtSetTokenRingAdvancedControl, &LinkPort::SetTokenRingAdvancedControl,
                      record, hub, slot, port);
}

int32_t HTSelectTransmit(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    if (hub == -1 || slot == -1 || port == -1) {
        return CurrentLinkCall(
            [&](LinkPort& link) { return link.SelectTransmit(mode, hub, slot, port); });
    }
    return MappedCall(hub, slot, port, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.SelectTransmit(mode, h, s, p);
    });
}

int32_t HTSelectTMTPort(int32_t number, int32_t mode) {
    return CurrentLinkCall([&](LinkPort& link) { return link.SelectTransmitPort(number, mode); });
}

int32_t HTTriggerAndMask(int32_t count, int32_t* flags, HTTriggerAndMaskArgs* record, int32_t hub,
                         int32_t slot, int32_t port) {
    return MappedCall(hub, slot, port, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.TriggerAndMask(count, flags, reinterpret_cast<int32_t*>(record), h, s, p);
    });
}

int32_t HTLatencyTest(HTLatencyTestArgs* record, int32_t* results, int32_t arm) {
    return CurrentLinkCall([&](LinkPort& link) { return link.LatencyTest(record, results, arm); });
}

int32_t HTHubId(char* letters) {
    return CurrentLinkCall([&](LinkPort& link) { return link.GetHubSlotPorts(letters); });
}

int32_t HTGroup(int32_t hub, const char* slots) {
    return HubCall(hub, [&](LinkPort& link, int32_t h) { return link.SetHubGroup(h, slots); });
}

int32_t HTGroupStart(int32_t hub) {
    return HubCall(hub, [](LinkPort& link, int32_t h) { return link.GroupStart(h); });
}

int32_t HTGroupStep(int32_t hub) {
    return HubCall(hub, [](LinkPort& link, int32_t h) { return link.GroupStep(h); });
}

int32_t HTGroupStop(int32_t hub) {
    return HubCall(hub, [](LinkPort& link, int32_t h) { return link.GroupStop(h); });
}

int32_t HTClear(int32_t hub) {
    return HubCall(hub, [](LinkPort& link, int32_t h) { return link.ClearHub(h); });
}

int32_t HTSetLED(int32_t number, int32_t colour) {
    return CurrentLinkCall([&](LinkPort& link) { return link.SetLED(number, colour); });
}

int32_t HTGetLEDs(int32_t hub, int32_t slot, int32_t port) {
    return MappedCall(hub, slot, port, [](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.GetLED(h, s, p);
    });
}

int32_t HTSelectReceive(int32_t hub, int32_t slot, int32_t port) {
    if (hub == -1 || slot == -1 || port == -1) {
        return CurrentLinkCall([&](LinkPort& link) { return link.SelectReceive(hub, slot, port); });
    }
    return MappedCall(hub, slot, port, [](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.SelectReceive(h, s, p);
    });
}

int32_t HTSelectReceivePort(int32_t number) {
    return CurrentLinkCall([&](LinkPort& link) { return link.SelectReceivePort(number); });
}

int32_t HTEcho(int32_t on, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHtEcho, &LinkPort::Echo, on, hub, slot, port);
}

int32_t HTSendCommand(int32_t mode) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    Row(State().current_link.load()).command_check = mode;
    CurrentLink()->SetCommandCheckMode(mode);
    return EndCall(0);
}

int32_t HTSeparateHubCommands(int32_t mode) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    if (mode == 3) {
        for (int32_t index = 0; index < State().total_links.load(); ++index) {
            const LinkRow& row = Row(index);
            if (row.link != nullptr && row.link->GetSyncCapability() == 0) {
                return EndCall(kInvalidSyncConfiguration);
            }
        }
    }
    return EndCall(CurrentLink()->SetSeparateHubCommandsMode(mode));
}

} // extern "C"
