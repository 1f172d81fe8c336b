// Card, slot and port information exports: each runs one link operation in the call frame.
// Those that read what discovery recorded go on with the mapped numbers even when the port is
// not mapped, so the link answers for a port that does not exist.
#include "api/info_exports.h"

#include "api/port_call.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <array>
#include <cstring>
#include <vector>

using namespace qvtbx;

namespace {

constexpr int32_t kHubs = 4, kSlots = 20, kPorts = 4;
constexpr int32_t kFamilyMappedHubs = 3; // product family whose links cover four hubs each

using CardLimit = int32_t (CardTable::*)(int32_t, int32_t, int32_t) const;

int32_t PortLimit(CardLimit limit, int32_t hub, int32_t slot, int32_t port) {
    return OnPort(hub, slot, port, [limit](const NativePort& n) {
        return (n.link->Cards().*limit)(n.hub, n.slot, n.port);
    });
}

// A TCP table record and where its two small values sit.
struct TcpTableRecord {
    int32_t iType;
    int32_t size;
    int32_t count_offset; // 16-bit value read for selector 1
    int32_t byte_offset;  // byte read for other selectors; -1: none (0)
};

constexpr TcpTableRecord kTcpTables[] = {
    {0x7007, 97, 0, 96},  {0x7009, 18, 2, -1}, {0x700A, 37, 20, 36}, {0x700B, 16, 0, 2},
    {0x7011, 165, 0, 96}, {0x7021, 11, 0, 10}, {0x7048, 24, 2, 0},
};

// Hub numbers of a link of the family that maps four caller hubs onto one link.
bool HubsMappedByFamily(const LinkPort& link) {
    const LinkPort* current = CurrentLink();
    return !link.UsesNativeNumbering() && current != nullptr &&
           current->GetProductFamily() == kFamilyMappedHubs;
}

} // namespace

extern "C" {

int32_t HTGetHWVersion(void* record, int32_t hub, int32_t slot, int32_t port) {
    return OnPort(hub, slot, port, [record](const NativePort& n) {
        return n.link->GetHWVersion(static_cast<uint8_t*>(record), n.hub, n.slot, n.port);
    });
}

int32_t HTGetStandardFWVersion(void* record, int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [record](const NativePort& n) {
        return n.link->GetCardFWVersionRecord(static_cast<int32_t*>(record), n.hub, n.slot, 0);
    });
}

int32_t HTGetCardFWVersion(void* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return OnPortLenient(hub, slot, port, [record](const NativePort& n) {
        // A failed read leaves the parts zero.
        std::array<int32_t, 5> words{};
        const int32_t result = n.link->GetCardFWVersionRecord(words.data(), n.hub, n.slot, 0);
        std::array<uint8_t, 24> out{};
        for (size_t i = 0; i < 4; ++i) {
            const auto part = static_cast<uint16_t>(words[i]);
            std::memcpy(out.data() + 2 * i, &part, sizeof part);
        }
        std::memcpy(record, out.data(), out.size());
        return result;
    });
}

int32_t HTPortType(int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [](const NativePort& n) {
        return n.link->PortType(n.hub, n.slot, n.port);
    });
}

int32_t HTPortTypeChar(char* letter, int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [letter](const NativePort& n) {
        return n.link->PortTypeChar(letter, n.hub, n.slot, n.port);
    });
}

int32_t HTPortProperty(uint32_t* word, int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [word](const NativePort& n) {
        return n.link->PortProperty(word, n.hub, n.slot, n.port);
    });
}

int32_t HTPortAttribute(int32_t attribute, int32_t hub, int32_t slot, int32_t port) {
    return OnPortLenient(hub, slot, port, [attribute](const NativePort& n) {
        return n.link->PortAttribute(attribute, n.hub, n.slot, n.port);
    });
}

int32_t HTMinAcceptableLength(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMinAcceptableLength, hub, slot, port);
}
int32_t HTMaxAcceptableLength(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMaxAcceptableLength, hub, slot, port);
}
int32_t HTMinAllowableLength(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMinAllowableLength, hub, slot, port);
}
int32_t HTMaxAllowableLength(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMaxAllowableLength, hub, slot, port);
}
int32_t HTMinAcceptableGap(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMinAcceptableGap, hub, slot, port);
}
int32_t HTMaxAcceptableGap(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMaxAcceptableGap, hub, slot, port);
}
int32_t HTMinAllowableGap(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMinAllowableGap, hub, slot, port);
}
int32_t HTMaxAllowableGap(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMaxAllowableGap, hub, slot, port);
}
int32_t HTMinGapIncrement(int32_t hub, int32_t slot, int32_t port) {
    return PortLimit(&CardTable::GetMinGapIncrement, hub, slot, port);
}

int32_t HTCardModels(int32_t* models) {
    if (models == nullptr) {
        return rc::kBadArgument;
    }
    // The link's own table: a TBX-50 link lists the native slot behind each user slot.
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(CurrentLink()->GetCardModels(models));
}

int32_t HTHubSlotPorts(int32_t* types) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *CurrentLink();
    std::array<char, kHubs * kSlots * kPorts> letters{};
    const int32_t read = link.GetHubSlotPorts(letters.data());
    if (read < 0) {
        return EndCall(read);
    }
    if (types == nullptr) {
        return EndCall(rc::kBadArgument);
    }
    for (int32_t hub = 0; hub < kHubs; ++hub) {
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            for (int32_t port = 0; port < kPorts; ++port) {
                types[hub * kSlots * kPorts + slot * kPorts + port] =
                    link.PortType(hub, slot, port);
            }
        }
    }
    return EndCall(0);
}

int32_t HTGetHubLEDs(int32_t hub, int32_t* words) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    return EndCall(GetLinkForHub(hub)->GetHubLEDs(HubWithinLink(hub), words));
}

int32_t HTTcpRecordCount(int32_t iType, int32_t /*unused1*/, int32_t /*unused2*/, int32_t selector,
                         int32_t hub, int32_t slot, int32_t port) {
    const TcpTableRecord* table = nullptr;
    for (const TcpTableRecord& entry : kTcpTables) {
        if (entry.iType == iType) {
            table = &entry;
        }
    }
    if (table == nullptr) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> record(static_cast<size_t>(table->size), 0);
    const int32_t read =
        HTGetStructure(iType, 0, 1, 1, record.data(), table->size, hub, slot, port);
    if (read < 0) {
        return read;
    }
    if (selector == 1) {
        uint16_t count = 0;
        std::memcpy(&count, record.data() + table->count_offset, sizeof count);
        return count;
    }
    return table->byte_offset < 0 ? 0 : record[static_cast<size_t>(table->byte_offset)];
}

int32_t HTGetBuiltInAddress(int32_t* record, int32_t hub, int32_t slot, int32_t port) {
    return OnPort(hub, slot, port, [record](const NativePort& n) {
        return n.link->GetBuiltInAddress(record, n.hub, n.slot, n.port);
    });
}

int32_t HTSlotReboot(int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0,
                         [](const NativePort& n) { return n.link->RebootSlot(n.hub, n.slot); });
}

int32_t HTSlotSharingInfo(void* info, int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0, [info](const NativePort& n) {
        return n.link->GetSlotSharingInfo(info, n.hub, n.slot, n.port);
    });
}

int32_t HTGetSlotUserInfo(void* info, int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0, [info](const NativePort& n) {
        return n.link->GetSlotUserInfo(n.hub, n.slot, info);
    });
}

int32_t HTIPForwardLink(const void* record, int32_t hub, int32_t slot) {
    return OnPortLenient(hub, slot, 0, [record](const NativePort& n) {
        return n.link->IPForwardLink(static_cast<const uint8_t*>(record), n.hub, n.slot);
    });
}

int32_t HTIPForwardUnLink(int32_t hub, int32_t slot) {
    return OnPortLenient(
        hub, slot, 0, [](const NativePort& n) { return n.link->IPForwardUnLink(n.hub, n.slot); });
}

int32_t HTMapUserToNative(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                          int32_t* native_slot, int32_t* native_port) {
    if (native_hub == nullptr || native_slot == nullptr || native_port == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *GetLinkForHub(hub);
    const int32_t result =
        link.MapUserToNative(HubWithinLink(hub), slot, port, native_hub, native_slot, native_port);
    if (HubsMappedByFamily(link)) {
        *native_hub = hub / 4 * 4;
    }
    ClearBusyFlag();
    return result;
}

int32_t HTMapNativeToUser(int32_t native_hub, int32_t native_slot, int32_t native_port,
                          int32_t* user_hub, int32_t* user_slot, int32_t* user_port) {
    if (user_hub == nullptr || user_slot == nullptr || user_port == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t begun = BeginHubCall(native_hub);
    if (begun < 0) {
        return begun;
    }
    LinkPort& link = *GetLinkForHub(native_hub);
    const int32_t result = link.MapNativeToUser(HubWithinLink(native_hub), native_slot, native_port,
                                                user_hub, user_slot, user_port);
    if (HubsMappedByFamily(link)) {
        *user_hub += native_hub / 4 * 4;
    }
    ClearBusyFlag();
    return result;
}

} // extern "C"
