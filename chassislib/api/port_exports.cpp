#include "api/port_exports.h"

#include "api/call_state.h"
#include "api/link_table.h"
#include "api/result_codes.h"
#include "link/link_port.h"

namespace qvtbx {
namespace {

constexpr int32_t kInvalidSyncConfiguration = -31;

// HT command codes by which a card that takes the per-port commands itself knows them.
enum HTCode : int32_t {
    kNoCardPath = 0,
    kHTAlign = 81,
    kHTBurstCount = 82,
    kHTBurstGap = 83,
    kHTBurstGapAndScale = 84,
    kHTClearPort = 86,
    kHTCollisionBackoff = 88,
    kHTCRC = 89,
    kHTDataLength = 90,
    kHTDribble = 91,
    kHTFillPattern = 94,
    kHTModifyFillPattern = 95,
    kHTGap = 97,
    kHTGapAndScale = 98,
    kHTGetCounters = 101,
    kHTGetEnhancedCounters = 102,
    kHTMultiBurstCount = 113,
    kHTSymbol = 143,
    kHTTransmitMode = 144,
    kHTBurst = 215,
    kHTScheduleMode = 230,
};

// What a card that takes the per-port commands itself receives: the code and up to three
// pointers (the export's 32-bit arguments in their order, or the caller's record).
struct CardCommand {
    HTCode code = kNoCardPath;
    void* first = nullptr;
    void* second = nullptr;
    void* third = nullptr;
};

// The frame of a per-port export: the hub's link, the caller's port mapped to the native port,
// the card's own handling when it takes the command as a structure, else the link's text
// operation, and the cards' held-back settings committed after a success while the link's
// command-check flag is set.
template <typename Operation>
int32_t PortCall(int32_t hub, int32_t slot, int32_t port, const CardCommand& command,
                 Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    const int32_t mapped = MapUserPort(hub, slot, port, &native_hub, &native_slot, &native_port);
    if (mapped < 0) {
        return mapped; // the mapping has released the call
    }
    LinkPort& link = *GetLinkForHub(hub);
    int32_t result = 0;
    if (command.code != kNoCardPath) {
        result = link.UsesStructurePath(native_hub, native_slot, native_port);
    }
    if (result > 0) {
        result = link.DispatchToCard(native_hub, native_slot, native_port, command.code,
                                     command.first, command.second, command.third);
    } else if (result == 0) {
        result = operation(link, native_hub, native_slot, native_port);
    }
    if (result >= 0 && Row(HubToLinkIndex(hub)).command_check != 0) {
        const int32_t committed = link.CommitPendingSettings();
        if (committed < 0) {
            result = committed;
        }
    }
    ClearBusyFlag();
    return result;
}

// A per-port export whose text path is one link operation taking the value first.
using ValueOperation = int32_t (LinkPort::*)(int32_t, int32_t, int32_t, int32_t);
int32_t ValueCall(HTCode code, ValueOperation operation, int32_t value, int32_t hub, int32_t slot,
                  int32_t port) {
    int32_t args[] = {value, hub, slot, port};
    return PortCall(hub, slot, port, {code, args},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return (link.*operation)(value, h, s, p);
                    });
}

using PairOperation = int32_t (LinkPort::*)(int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t PairCall(HTCode code, PairOperation operation, int32_t first, int32_t second, int32_t hub,
                 int32_t slot, int32_t port) {
    int32_t args[] = {first, second, hub, slot, port};
    return PortCall(hub, slot, port, {code, args, args + 1},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return (link.*operation)(first, second, h, s, p);
                    });
}

} // namespace
} // namespace qvtbx

using namespace qvtbx;

extern "C" {

int32_t HTAlign(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTAlign, &LinkPort::Align, bits, hub, slot, port);
}

int32_t HTCRC(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTCRC, &LinkPort::CRC, mode, hub, slot, port);
}

int32_t HTDribble(int32_t bits, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTDribble, &LinkPort::Dribble, bits, hub, slot, port);
}

int32_t HTSymbol(int32_t flag, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTSymbol, &LinkPort::Symbol, flag, hub, slot, port);
}

int32_t HTBurst(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTBurst, &LinkPort::Burst, count, hub, slot, port);
}

int32_t HTClearPort(int32_t hub, int32_t slot, int32_t port) {
    return PortCall(
        hub, slot, port, {kHTClearPort},
        [](LinkPort& link, int32_t h, int32_t s, int32_t p) { return link.ClearPort(h, s, p); });
}

int32_t HTGetCounters(HTCountStructure* record, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {kHTGetCounters, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.GetCounters(reinterpret_cast<uint32_t*>(record), h, s, p);
                    });
}

int32_t HTGetEnhancedCounters(HTEnhancedCountStructure* record, int32_t hub, int32_t slot,
                              int32_t port) {
    return PortCall(hub, slot, port, {kHTGetEnhancedCounters, record},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.GetEnhancedCounters(reinterpret_cast<uint32_t*>(record), h, s,
                                                        p);
                    });
}

int32_t HTFillPattern(int32_t length, int32_t* pattern, int32_t hub, int32_t slot, int32_t port) {
    int32_t args[] = {length, hub, slot, port};
    return PortCall(hub, slot, port, {kHTFillPattern, args, pattern},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.FillPattern(length, pattern, h, s, p);
                    });
}

int32_t HTModifyFillPattern(int32_t first, int32_t count, int32_t* data, int32_t hub, int32_t slot,
                            int32_t port) {
    int32_t args[] = {first, count, hub, slot, port};
    return PortCall(hub, slot, port, {kHTModifyFillPattern, args, args + 1, data},
                    [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
                        return link.ModifyFillPattern(first, count, data, h, s, p);
                    });
}

int32_t HTGap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTGap, &LinkPort::Gap, gap, hub, slot, port);
}

int32_t HTGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    return PairCall(kHTGapAndScale, &LinkPort::GapAndScale, gap, unit, hub, slot, port);
}

int32_t HTGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub, int32_t slot,
                          int32_t port) {
    // Sent as text on every card.
    return PortCall(hub, slot, port, {}, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.GapScaleAndMode(gap, unit, mode, h, s, p);
    });
}

int32_t HTTransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTTransmitMode, &LinkPort::TransmitMode, mode, hub, slot, port);
}

int32_t HTScheduleMode(int32_t mode, int32_t hub, int32_t slot, int32_t port) {
    // The text commands have no schedule mode: only cards that take typed structures have one.
    int32_t args[] = {mode, hub, slot, port};
    return PortCall(hub, slot, port, {kHTScheduleMode, args},
                    [](LinkPort&, int32_t, int32_t, int32_t) { return rc::kUnsupported; });
}

int32_t HTBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTBurstCount, &LinkPort::BurstCount, count, hub, slot, port);
}

int32_t HTMultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTMultiBurstCount, &LinkPort::MultiBurstCount, count, hub, slot, port);
}

int32_t HTBurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTBurstGap, &LinkPort::BurstGap, gap, hub, slot, port);
}

int32_t HTBurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port) {
    return PairCall(kHTBurstGapAndScale, &LinkPort::BurstGapAndScale, gap, unit, hub, slot, port);
}

int32_t HTDataLength(int32_t length, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTDataLength, &LinkPort::DataLength, length, hub, slot, port);
}

int32_t HTCollisionBackoffAggressiveness(int32_t value, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kHTCollisionBackoff, &LinkPort::CollisionBackoffAggr, value, hub, slot, port);
}

int32_t HTGetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port) {
    return PortCall(hub, slot, port, {}, [&](LinkPort& link, int32_t h, int32_t s, int32_t p) {
        return link.GetEnhancedStatus(word, h, s, p);
    });
}

int32_t HTRun(int32_t action, int32_t hub, int32_t slot, int32_t port) {
    return ValueCall(kNoCardPath, &LinkPort::Run, action, hub, slot, port);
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
