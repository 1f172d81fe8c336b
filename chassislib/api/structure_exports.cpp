// The typed-structure exports: the call frame, the choice of link and card, long table reads
// split into pieces on the ATM signalling cards, the defaults fill and the iType names.
#include "api/structure_exports.h"

#include "api/port_call.h"
#include "base/result_codes.h"
#include "catalogue/catalogue_itypes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/nonblocking.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using namespace qvtbx;

namespace {

// How a long table read of an ATM signalling card is split.
struct PiecewiseReadRule {
    int32_t card_type;
    int32_t iType;
    int32_t max_entries;
    uint16_t piece_size;
    uint16_t header_size;
    uint16_t entry_size; // 0: by the selector of the caller's record
    uint16_t first_size, first_offset;
    uint16_t count_size, count_offset;
};

constexpr PiecewiseReadRule kPiecewiseRules[] = {
    {CT_ATM_SIGNALING, 87, 2048, 49156, 4, 24, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 82, 2050, 32804, 4, 16, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 117, 2050, 8268, 4, 36, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 120, 2050, 32804, 4, 16, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 123, 2050, 8268, 4, 36, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 718, 2050, 24604, 4, 12, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 126, 2050, 24604, 4, 12, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 129, 2050, 32804, 4, 16, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 719, 512, 26632, 8, 52, 4, 0, 4, 4},
    {CT_ATM_SIGNALING, 79, 512, 57356, 12, 112, 4, 0, 4, 8},
    {CT_ATM_SIGNALING, 112, 512, 10248, 8, 148, 4, 0, 2, 6},
    {CT_ATM_SIGNALING, 89, 2048, 8212, 20, 0, 2, 0, 0, 0},
    {CT_ATM_SIGNALING, 20996, 2048, 3000, 0, 100, 0, 0, 0, 0},
    {CT_ATM_SIGNALING, 21000, 2048, 57348, 4, 252, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 21001, 2048, 32772, 4, 16, 2, 0, 2, 2},
    {CT_ATM_SIGNALING, 21012, 2048, 16412, 28, 0, 2, 0, 0, 0},
};

const PiecewiseReadRule* FindRule(int32_t card_type, int32_t iType) {
    for (const PiecewiseReadRule& rule : kPiecewiseRules) {
        if (rule.card_type == card_type && rule.iType == iType) {
            return &rule;
        }
    }
    return nullptr;
}

uint16_t ReadNative16(const uint8_t* at) {
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t ReadNative32(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Entry size of the search iTypes by the 16-bit selector at offset 4 of the caller's record.
int32_t SelectorEntrySize(int32_t iType, const uint8_t* record) {
    const uint16_t selector = ReadNative16(record + 4);
    if (iType == 89) {
        if (selector <= 1) {
            return 2;
        }
        const bool single = selector == 3 || selector == 4 || (selector >= 6 && selector <= 8);
        return single ? 1 : 4;
    }
    if ((selector >= 1 && selector <= 4) || selector == 13 || selector == 14) {
        return 1;
    }
    if (selector == 10 || selector == 11 || selector == 15) {
        return 2;
    }
    return selector == 12 || selector == 16 || selector == 17 ? 8 : 4;
}

int32_t PieceBudget(int32_t iType) {
    return iType == 89 || iType == 20996 || iType == 21012 ? 3036 : 2048;
}

// Reads iType3 entries from entry iType2 in pieces the card can answer; 1 when done.
int32_t ReadInPieces(const PiecewiseReadRule& rule, const NativePort& native, int32_t iType1,
                     int32_t iType2, int32_t iType3, int32_t iType4, uint8_t* record,
                     int32_t size) {
    const int32_t entry_size =
        rule.entry_size != 0 ? rule.entry_size : SelectorEntrySize(iType1, record);
    const int32_t budget = PieceBudget(iType1);
    // The caller's record must hold the header and every entry asked for.
    if (int64_t{size} < int64_t{rule.header_size} + int64_t{iType3} * entry_size) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> piece;
    try {
        piece.resize(rule.piece_size);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    int32_t remaining = iType3, next = iType2, received = 0;
    for (bool first = true; remaining > 0; first = false) {
        std::fill(piece.begin(), piece.end(), uint8_t{0});
        std::copy_n(record, rule.header_size, piece.begin());
        const int32_t entries =
            remaining * entry_size <= budget ? remaining : (budget - rule.header_size) / entry_size;
        const int32_t result =
            native.link->GetStructure(iType1, next, entries, iType4, piece.data(), rule.piece_size,
                                      native.hub, native.slot, native.port);
        if (result < 0) {
            std::copy_n(piece.begin() + 2, 2, record + 2);
            return result;
        }
        if (first) {
            std::copy_n(piece.begin() + rule.first_offset, rule.first_size,
                        record + rule.first_offset);
        }
        const int32_t copied = std::min(entries, remaining);
        std::copy_n(piece.begin() + rule.header_size, entry_size * copied,
                    record + rule.header_size + entry_size * received);
        int32_t brought = copied;
        if (rule.count_size == 2) {
            brought = ReadNative16(piece.data() + rule.count_offset);
        } else if (rule.count_size == 4) {
            brought = static_cast<int32_t>(ReadNative32(piece.data() + rule.count_offset));
        }
        if (brought <= 0) {
            break;
        }
        brought = std::min(brought, remaining);
        received += brought;
        next += brought;
        remaining -= brought;
    }
    if (rule.count_size == 2) {
        const auto count = static_cast<uint16_t>(received);
        std::memcpy(record + rule.count_offset, &count, sizeof count);
    } else if (rule.count_size == 4) {
        const auto count = static_cast<uint32_t>(received);
        std::memcpy(record + rule.count_offset, &count, sizeof count);
    }
    return 1;
}

// The get of a typed structure on a mapped port; long table reads of the ATM signalling cards go
// in pieces. Ends the frame.
int32_t GetStructureOnPort(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                           void* data, int32_t size, const NativePort& native) {
    const auto whole = [&] {
        return EndCall(native.link->GetStructure(iType1, iType2, iType3, iType4, data, size,
                                                 native.hub, native.slot, native.port));
    };
    if (iType3 == 0) {
        return whole();
    }
    int32_t card_type = 0;
    native.link->Cards().PortInfo().GetCardType(&card_type, native.hub, native.slot, native.port);
    const PiecewiseReadRule* rule = FindRule(card_type, iType1);
    if (rule == nullptr) {
        return whole();
    }
    if (iType2 < 0 || iType2 > rule->max_entries || iType3 < 0 || iType3 > rule->max_entries ||
        data == nullptr || size < 6) {
        ClearBusyFlag();
        return rc::kBadArgument;
    }
    auto* record = static_cast<uint8_t*>(data);
    const int32_t entry_size =
        rule->entry_size != 0 ? rule->entry_size : SelectorEntrySize(iType1, record);
    if (iType3 * entry_size < PieceBudget(iType1)) {
        return whole();
    }
    // A piecewise read clears the busy flag itself: no commit of pending settings follows it.
    const int32_t result =
        ReadInPieces(*rule, native, iType1, iType2, iType3, iType4, record, size);
    ClearBusyFlag();
    return result;
}

// A typed-structure call on a mapped port: marks the call in the non-blocking state, refuses a
// set or command with -42 while a controller error is pending, and keeps
// the call's error record for later reports. The operation ends the frame itself.
template <typename Operation>
int32_t TypedStructureCall(int32_t iType, bool refuse_when_pending, int32_t hub, int32_t slot,
                           int32_t port, Operation operation) {
    NativePort native;
    const int32_t begun = BeginPortCall(hub, slot, port, native);
    if (begun < 0) {
        return begun;
    }
    NonBlockingState& state = GetNonBlockingState();
    state.BeginCall(iType);
    int32_t result = 0;
    // An error of earlier non-blocking commands waits for the caller: a command sent now would
    // take effect although the call reports it failed.
    if (refuse_when_pending && (state.ErrorPending() != 0 || GetErrorQueue().ErrorsFound())) {
        result = EndCall(-42);
    } else {
        ErrorContext context = ErrorContext::Begin(hub, slot, port, iType);
        result = operation(native);
        context.End();
    }
    state.EndCall();
    return result;
}

} // namespace

extern "C" {

int32_t HTSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, int32_t hub, int32_t slot, int32_t port) {
    return TypedStructureCall(iType1, true, hub, slot, port, [&](const NativePort& n) {
        return EndCall(n.link->SetStructure(iType1, iType2, iType3, iType4, data, size, n.hub,
                                            n.slot, n.port));
    });
}

int32_t HTSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                     int32_t hub, int32_t slot, int32_t port) {
    return TypedStructureCall(iType1, true, hub, slot, port, [&](const NativePort& n) {
        return EndCall(
            n.link->SetCommand(iType1, iType2, iType3, iType4, data, n.hub, n.slot, n.port));
    });
}

int32_t HTGetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, int32_t hub, int32_t slot, int32_t port) {
    return TypedStructureCall(iType1, false, hub, slot, port, [&](const NativePort& native) {
        return GetStructureOnPort(iType1, iType2, iType3, iType4, data, size, native);
    });
}

int32_t HTGetStructureSize(int32_t iType, int32_t hub, int32_t slot, int32_t port) {
    return OnPort(hub, slot, port, [&](const NativePort& n) {
        return n.link->GetStructureSize(n.hub, n.slot, n.port, iType, 0, 0, 0);
    });
}

int32_t HTGetStructSize(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, int32_t hub,
                        int32_t slot, int32_t port) {
    return OnPort(hub, slot, port, [&](const NativePort& n) {
        return n.link->GetStructureSize(n.hub, n.slot, n.port, iType1, iType2, iType3, iType4);
    });
}

int32_t HTDefaultStructure(int32_t iType, void* data, int32_t size, int32_t hub, int32_t slot,
                           int32_t port) {
    return OnPort(hub, slot, port, [&](const NativePort& n) {
        return n.link->DefaultStructure(iType, data, size, n.hub, n.slot, n.port);
    });
}

int32_t HTGetTypeStrings(int32_t iType, int32_t hub, int32_t slot, int32_t port, char* command,
                         char* structure) {
    return OnPort(hub, slot, port, [&](const NativePort&) {
        return GetITypeStrings(iType, command, kCommandNameSize, structure, kStructureNameSize);
    });
}

int32_t HTSlotOwnership(int32_t hub, int32_t slot) {
    return OnPortLenient(
        hub, slot, 0, [](const NativePort& n) { return n.link->GetSlotOwnership(n.hub, n.slot); });
}

int32_t HTSlotReserve(int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0,
                         [](const NativePort& n) { return n.link->ReserveSlot(n.hub, n.slot); });
}

int32_t HTSlotRelease(int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0,
                         [](const NativePort& n) { return n.link->ReleaseSlot(n.hub, n.slot); });
}

int32_t HTGetCardModel(char* name, int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [name](const NativePort& n) {
        return n.link->GetCardModel(name, n.hub, n.slot, n.port);
    });
}

} // extern "C"
