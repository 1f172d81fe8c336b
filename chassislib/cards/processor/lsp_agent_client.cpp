#include "cards/processor/lsp_agent_client.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/mpls_structs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace qvtbx {
namespace {

// How the encoder measures the caller's size against the record size.
enum class SizeRule : uint8_t { kNone, kExact, kMultiple };

struct AgentRow {
    int32_t iType;
    int32_t record_size;
    uint16_t message; // 0: no daemon message
    SizeRule rule;
};

constexpr AgentRow kAgentRows[] = {
    {MPLS_START, 12, 0xC201, SizeRule::kExact},
    {MPLS_LSP_NOT_COMPLETE, 4, 0xC202, SizeRule::kNone},
    {MPLS_OBJECT_POOL_CONFIG, 4, 0xC204, SizeRule::kMultiple},
    {MPLS_ROUTING_DOMAIN_CREATE, 240, 0xC241, SizeRule::kExact},
    {MPLS_ROUTING_DOMAIN_DELETE_ALL, 12, 0xC242, SizeRule::kNone},
    {MPLS_ROUTING_DOMAIN_DESTROY, 12, 0xC242, SizeRule::kExact},
    {MPLS_LSP_CREATE, 68, 0, SizeRule::kNone},
    {MPLS_CREATE_SINGLE_LSP, 68, 0xC281, SizeRule::kExact},
    {MPLS_LSP_DELETE_ALL, 0, 0, SizeRule::kNone},
    {MPLS_UNNAMED_OBJECT_CREATE, 0, 0xC205, SizeRule::kNone},
    {MPLS_LSP_BIND_OBJECTS, 4, 0xC285, SizeRule::kExact},
    {MPLS_SERVICE_OBJECT_CREATE, 68, 0xC205, SizeRule::kMultiple},
    {MPLS_OPAQUE_OBJECT_CREATE, 168, 0xC205, SizeRule::kMultiple},
    {MPLS_ATTRIBUTE_OBJECT_CREATE, 140, 0xC205, SizeRule::kMultiple},
    {MPLS_FILTER_OBJECT_CREATE, 44, 0xC205, SizeRule::kMultiple},
    {MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, 60, 0xC205, SizeRule::kMultiple},
    {MPLS_LSP_COPY_DELTA, 60, 0xC284, SizeRule::kExact},
    {MPLS_LABEL_DATA_INFO, 8, 0xC243, SizeRule::kMultiple},
    {MPLS_RSVP_COUNT_INFO, 112, 0xC244, SizeRule::kExact},
    {MPLS_LSP_INFO, 12, 0xC286, SizeRule::kMultiple},
    {MPLS_LSP_BIND_STREAMS, 2, 0xC287, SizeRule::kMultiple},
    {MPLS_OBJECT_DELETE, 6, 0xC206, SizeRule::kMultiple},
    {MPLS_RANGE_OBJECT_CREATE, 60, 0xC205, SizeRule::kMultiple},
    {MPLS_LSP_COUNT_INFO, 4, 0xC245, SizeRule::kExact},
    {MPLS_LDP_TEST, 4, 0xC246, SizeRule::kExact},
    {MPLS_LSP_TEARDOWN, 8, 0xC283, SizeRule::kExact},
};

// iTypes of the range that the set path refuses: the get-path queries and the unnamed create.
constexpr int32_t kRefusedOnSet[] = {
    MPLS_LSP_NOT_COMPLETE, MPLS_UNNAMED_OBJECT_CREATE, MPLS_LABEL_DATA_INFO, MPLS_RSVP_COUNT_INFO,
    MPLS_LSP_INFO,         MPLS_OBJECT_DELETE,         MPLS_LSP_COUNT_INFO,
};

// The four queries whose messages address the port of the link's get call.
constexpr int32_t kGetPortITypes[] = {MPLS_LABEL_DATA_INFO, MPLS_RSVP_COUNT_INFO, MPLS_LSP_INFO,
                                      MPLS_LSP_COUNT_INFO};

const AgentRow* FindRow(int32_t iType) {
    for (const AgentRow& row : kAgentRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

template <size_t N> bool Contains(const int32_t (&list)[N], int32_t iType) {
    return std::find(std::begin(list), std::end(list), iType) != std::end(list);
}

// --- Object creates -----------------------------------------------------------------------

constexpr int32_t kObjectHeader = 8;
constexpr int32_t kRangeObjectType = 6;
constexpr int32_t kRangeEntry = 44;
constexpr int32_t kLargestIndex = 0xFFFF; // object indexes travel as 16 bits

using EntryWriter = void (*)(uint8_t* entry, const uint8_t* record);

void WriteServiceEntry(uint8_t* entry, const uint8_t* record) {
    const uint16_t kind = ReadHostU16(record, offsetof(MPLSServiceObject, uiObjectType));
    const uint16_t largest = ReadHostU16(record, offsetof(MPLSServiceObject, uiMaxPacketSize));
    WriteU16BE(entry, 2, kind);
    if (kind == MPLS_RSVP_SERVICE_COS_OBJECT) {
        WriteU16BE(entry, 4, largest);
        entry[6] = record[offsetof(MPLSServiceObject, ucCOS)];
        return;
    }
    if (kind != MPLS_RSVP_SERVICE_CONTROLLED_LOAD_OBJECT &&
        kind != MPLS_RSVP_SERVICE_GUARANTEED_OBJECT) {
        return; // an unknown kind keeps its zero-filled entry, so the body matches its count
    }
    // The single-precision values travel as their 32-bit patterns.
    WriteU32BE(entry, 4, ReadHostU32(record, offsetof(MPLSServiceObject, fTokenBucketRate)));
    WriteU32BE(entry, 8, ReadHostU32(record, offsetof(MPLSServiceObject, fTokenBucketSize)));
    WriteU32BE(entry, 12, ReadHostU32(record, offsetof(MPLSServiceObject, fPeakDataRate)));
    WriteU32BE(entry, 16, ReadHostU32(record, offsetof(MPLSServiceObject, ulMinPoliceUnit)));
    WriteU32BE(entry, 20, largest);
    if (kind == MPLS_RSVP_SERVICE_GUARANTEED_OBJECT) {
        WriteU32BE(entry, 24, ReadHostU32(record, offsetof(MPLSServiceObject, fRate)));
        WriteU32BE(entry, 28, ReadHostU32(record, offsetof(MPLSServiceObject, ulSlackTerm)));
    }
}

void WriteOpaqueEntry(uint8_t* entry, const uint8_t* record) {
    WriteU16BE(entry, 2, 1);
    WriteU16BE(entry, 4, ReadHostU16(record, offsetof(MPLSOpaqueObject, uiLength)));
    entry[6] = record[offsetof(MPLSOpaqueObject, ucClassNumber)];
    entry[7] = record[offsetof(MPLSOpaqueObject, ucClassType)];
    std::memcpy(entry + 8, record + offsetof(MPLSOpaqueObject, ucContents), 128);
}

void WriteAttributeEntry(uint8_t* entry, const uint8_t* record) {
    WriteU16BE(entry, 2, 1);
    std::memcpy(entry + 4, record + offsetof(MPLSAttributeObject, ucSetupPriority), 4);
    std::memcpy(entry + 8, record + offsetof(MPLSAttributeObject, ucName), 100);
}

void WriteFilterEntry(uint8_t* entry, const uint8_t* record) {
    WriteU16BE(entry, 2, 1);
    std::memcpy(entry + 4, record, 4);
    entry[8] = record[4];
    std::memcpy(entry + 9, record + 12, 3);
}

void WriteExplicitRouteEntry(uint8_t* entry, const uint8_t* record) {
    const uint16_t hop = ReadHostU16(record, offsetof(MPLSExplicitObject, uiExplicitRouteType));
    const uint8_t* address = record + offsetof(MPLSExplicitObject, ucIPAddress);
    WriteU16BE(entry, 2, hop);
    entry[4] = record[offsetof(MPLSExplicitObject, ucLoose)];
    const int32_t width = hop == MPLS_EXPLICIT_ROUTE_IPV4   ? 4
                          : hop == MPLS_EXPLICIT_ROUTE_IPV6 ? 16
                                                            : 0;
    if (width == 0) {
        return; // another hop type keeps its zero-filled entry
    }
    std::memcpy(entry + 8, address, static_cast<size_t>(width));
    entry[8 + width] = record[offsetof(MPLSExplicitObject, ucPrefix)];
    entry[9 + width] = record[offsetof(MPLSExplicitObject, ucFlags)];
}

struct ObjectRow {
    int32_t iType;
    uint16_t object_type;
    int32_t record_size;
    int32_t entry_size;
    int32_t id_offset; // the record's identifier field, which receives the object's index
    EntryWriter write;
};

constexpr ObjectRow kObjectRows[] = {
    {MPLS_SERVICE_OBJECT_CREATE, MPLS_SERVICE_OBJECT, 68, 32,
     offsetof(MPLSServiceObject, ulServiceObjectID), WriteServiceEntry},
    {MPLS_OPAQUE_OBJECT_CREATE, MPLS_OPAQUE_OBJECT, 168, 136,
     offsetof(MPLSOpaqueObject, ulOpaqueObjectID), WriteOpaqueEntry},
    {MPLS_ATTRIBUTE_OBJECT_CREATE, MPLS_ATTRIBUTE_OBJECT, 140, 108,
     offsetof(MPLSAttributeObject, ulAttributeObjectID), WriteAttributeEntry},
    {MPLS_FILTER_OBJECT_CREATE, MPLS_FILTER_OBJECT, 44, 12, 8, WriteFilterEntry},
    {MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, MPLS_EXPLICIT_ROUTE_OBJECT, 60, 28,
     offsetof(MPLSExplicitObject, ulExplicitObjectID), WriteExplicitRouteEntry},
};

const ObjectRow* FindObjectRow(int32_t iType) {
    for (const ObjectRow& row : kObjectRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

// Object types whose identifiers a delete can release.
constexpr uint16_t kDeletableTypes[] = {MPLS_EXPLICIT_ROUTE_OBJECT, MPLS_SERVICE_OBJECT,
                                        MPLS_OPAQUE_OBJECT, MPLS_ATTRIBUTE_OBJECT};

// Default pool sizes, object types 0 to 6.
constexpr uint16_t kPoolDefaults[LspAgentClient::kObjectTypes] = {100, 2000, 1, 500, 1000, 1, 2000};
constexpr int32_t kPoolBlockSize = 2 * 2 * LspAgentClient::kObjectTypes;

// Room of the largest teardown body: its header and a full batch of handles.
constexpr int32_t kTeardownBodyRoom = 16 + 4 * LspAgentClient::kTeardownBatch;
// Entries of an object list held by an LSP record.
constexpr int32_t kObjectListEntries = 10;
constexpr int32_t kObjectListBytes = kObjectListEntries * 4;

bool AnyNonZero(const uint8_t* bytes, int32_t count) {
    return std::any_of(bytes, bytes + count, [](uint8_t b) { return b != 0; });
}

} // namespace

LspAgentClient::LspAgentClient(LspAgentOwner& owner) : owner_(owner) { Reset(); }

// --- Message map ----------------------------------------------------------------------------

int32_t LspAgentClient::MapITypeToAgentMessage(int32_t iType, int32_t, int32_t, int32_t,
                                               uint16_t* code) const {
    const AgentRow* row = FindRow(iType);
    if (row == nullptr || row->message == 0 || code == nullptr) {
        return rc::kUnsupported;
    }
    *code = row->message;
    return 0;
}

int32_t LspAgentClient::GetRecordSize(int32_t iType, int32_t, int32_t, int32_t) const {
    const AgentRow* row = FindRow(iType);
    return row != nullptr ? row->record_size : 0;
}

// --- Set path -------------------------------------------------------------------------------

int32_t LspAgentClient::Send(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                             void* record, int32_t size, void* reply, int32_t reply_size) {
    return owner_.SendAgentMessage(iType, iType2, iType3, iType4, record, size, reply, reply_size,
                                   current_port_);
}

int32_t LspAgentClient::SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port) {
    if (Port(port) == nullptr) {
        return rc::kBadArgument;
    }
    current_port_ = port;
    const AgentRow* row = FindRow(iType);
    if (row == nullptr || Contains(kRefusedOnSet, iType)) {
        return rc::kUnsupported;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    if (bytes == nullptr || size <= 0) {
        return rc::kBadArgument;
    }
    switch (iType) {
    case MPLS_ROUTING_DOMAIN_CREATE:
        return CreateRoutingDomains(bytes, size);
    case MPLS_ROUTING_DOMAIN_DELETE_ALL:
        return DeleteAllRoutingDomains(bytes, size);
    case MPLS_LSP_CREATE:
        return CreateLsps(bytes, size, iType2, iType3, iType4);
    case MPLS_LSP_DELETE_ALL:
        return DeleteAllLsps(bytes, size);
    case MPLS_CREATE_SINGLE_LSP:
    case MPLS_LSP_COPY_DELTA:
        return Send(iType, iType2, iType3, iType4, record, size, record, size);
    case MPLS_ROUTING_DOMAIN_DESTROY: {
        const int32_t result = Send(iType, iType2, iType3, iType4, record, size, nullptr, 0);
        if (result >= 0) {
            DropLspsOf(iType2);
        }
        return result;
    }
    case MPLS_LSP_TEARDOWN:
        // No answer is read; the room only sizes the message for a full batch of handles.
        return Send(iType, iType2, iType3, iType4, record, size, nullptr, kTeardownBodyRoom);
    default:
        return Send(iType, iType2, iType3, iType4, record, size, nullptr, 0);
    }
}

int32_t LspAgentClient::CreateRoutingDomains(uint8_t* record, int32_t size) {
    constexpr int32_t kSize = sizeof(MPLSRoutingDomain);
    if (size % kSize != 0) {
        return rc::kBadArgument;
    }
    if (size == kSize) {
        return Send(MPLS_ROUTING_DOMAIN_CREATE, 0, 0, 0, record, size, record, size);
    }
    int32_t result = 0;
    for (int32_t at = 0; at < size; at += kSize) {
        result =
            SetStructure(MPLS_ROUTING_DOMAIN_CREATE, 0, 0, 0, record + at, kSize, current_port_);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

int32_t LspAgentClient::DeleteAllRoutingDomains(uint8_t* record, int32_t size) {
    constexpr int32_t kSize = sizeof(MPLSRoutingDomainDeleteAll);
    if (size < kSize) {
        return rc::kBadArgument;
    }
    const int32_t port = current_port_;
    int32_t result = 0;
    for (int32_t i = 0; i < TableCount(kRoutingDomains, port); ++i) {
        result = SetStructure(MPLS_ROUTING_DOMAIN_DESTROY, i, 0, 0, record, kSize, port);
        if (result < 0) {
            return result;
        }
    }
    ClearTable(kRoutingDomains, port);
    if (ReadHostU32(record, offsetof(MPLSRoutingDomainDeleteAll, ulLeaveLSPs)) == 0) {
        ClearTable(kLsps, port);
    }
    return result;
}

int32_t LspAgentClient::CreateLsps(uint8_t* record, int32_t size, int32_t iType2, int32_t iType3,
                                   int32_t iType4) {
    constexpr int32_t kSize = sizeof(MPLSLSP);
    if (size % kSize != 0) {
        return rc::kBadArgument;
    }
    int32_t result = 0;
    for (int32_t at = 0; at < size; at += kSize) {
        std::memcpy(pending_objects_.data(), record + at + offsetof(MPLSLSP, ObjectList),
                    kObjectListBytes);
        result = SetStructure(MPLS_CREATE_SINGLE_LSP, iType2, iType3, iType4, record + at, kSize,
                              current_port_);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

int32_t LspAgentClient::DeleteAllLsps(uint8_t* record, int32_t size) {
    constexpr int32_t kSize = sizeof(MPLSLSPDeleteAll);
    if (size < kSize) {
        return rc::kBadArgument;
    }
    const int32_t port = current_port_;
    const int32_t count = std::max(TableCount(kLsps, port), 2);
    int32_t result = 0;
    for (int32_t batch = 0; batch <= (count - 1) / kTeardownBatch; ++batch) {
        result = SetStructure(MPLS_LSP_TEARDOWN, batch, 0, 0, record, kSize, port);
        if (result < 0) {
            return result;
        }
    }
    ClearTable(kLsps, port);
    return result;
}

int32_t LspAgentClient::SendPoolDefaults() {
    uint8_t block[kPoolBlockSize];
    for (int32_t type = 0; type < kObjectTypes; ++type) {
        WriteHostU16(block, 4 * type, static_cast<uint16_t>(type));
        WriteHostU16(block, 4 * type + 2, kPoolDefaults[type]);
    }
    return SetStructure(MPLS_OBJECT_POOL_CONFIG, 0, 0, 0, block, kPoolBlockSize, current_port_);
}

int32_t LspAgentClient::CountRangeObjects(const uint8_t* copy_delta) {
    const uint32_t extended =
        ReadHostU32(copy_delta, offsetof(MPLSLSPCopyDelta, ulExtendedTunnelID));
    const uint16_t tunnel = ReadHostU16(copy_delta, offsetof(MPLSLSPCopyDelta, uiTunnelID));
    return (AnyNonZero(copy_delta + offsetof(MPLSLSPCopyDelta, ucEgressIp), 4) ? 1 : 0) +
           (extended != 0 ? 1 : 0) + (tunnel != 0 ? 1 : 0);
}

// --- Encoding -------------------------------------------------------------------------------

int32_t LspAgentClient::EncodeMessage(int32_t* length, uint8_t* body, void* record, int32_t size,
                                      int32_t iType, int32_t iType2, int32_t iType3,
                                      int32_t get_port) {
    if (length == nullptr || body == nullptr) {
        return rc::kNoMemory;
    }
    *length = 0;
    const AgentRow* row = FindRow(iType);
    if (row == nullptr || row->message == 0 || iType == MPLS_UNNAMED_OBJECT_CREATE) {
        return rc::kUnsupported;
    }
    const bool exact_wrong = row->rule == SizeRule::kExact && size != row->record_size;
    const bool multiple_wrong =
        row->rule == SizeRule::kMultiple && (size <= 0 || size % row->record_size != 0);
    if (exact_wrong || multiple_wrong) {
        return rc::kLengthMismatch;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    if (bytes == nullptr && iType != MPLS_LSP_NOT_COMPLETE) {
        return rc::kBadArgument;
    }
    const int32_t port = Contains(kGetPortITypes, iType) ? get_port : current_port_;
    if (Port(port) == nullptr) {
        return rc::kBadArgument;
    }
    int32_t written = 0;
    switch (iType) {
    case MPLS_START:
        WriteU32BE(body, 0, ReadHostU32(bytes, offsetof(MPLSStart, ulPacketRate)));
        WriteU32BE(body, 4, 1);
        std::memcpy(body + 8, bytes + offsetof(MPLSStart, ucReserved), 8);
        written = 16;
        break;
    case MPLS_LSP_NOT_COMPLETE:
        break;
    case MPLS_OBJECT_POOL_CONFIG:
        if (size < kPoolBlockSize) {
            return rc::kLengthMismatch;
        }
        for (int32_t at = 0; at < kPoolBlockSize; at += 2) {
            WriteU16BE(body, at, ReadHostU16(bytes, at));
        }
        written = kPoolBlockSize;
        break;
    case MPLS_ROUTING_DOMAIN_CREATE: {
        using D = MPLSRoutingDomain;
        WriteU32BE(body, 0, 1);
        WriteU32BE(body, 4, ReadHostU32(bytes, offsetof(D, ulOptions)));
        WriteU32BE(body, 8, 0); // lowest and highest outgoing label: the daemon's defaults
        std::memcpy(body + 12, bytes + offsetof(D, ucLocalIPAddress), 4);
        std::memcpy(body + 16, bytes + offsetof(D, ucPeerIPAddress), 4);
        std::memcpy(body + 20, bytes + offsetof(D, ucLocalNetMask), 4);
        WriteU32BE(body, 24, ReadHostU32(bytes, offsetof(D, ulMaxLSPRequest)));
        WriteU32BE(body, 28, ReadHostU32(bytes, offsetof(D, ulMaxLSPDistribution)));
        WriteU32BE(body, 32, ReadHostU32(bytes, offsetof(D, ulMeanRefreshInterval)));
        WriteU16BE(body, 36, ReadHostU16(bytes, offsetof(D, uiRSVPRetransmitDelay)));
        WriteU16BE(body, 38, ReadHostU16(bytes, offsetof(D, uiRSVPRetransmitDelta)));
        WriteU16BE(body, 40, ReadHostU16(bytes, offsetof(D, uiRSVPMaxRetransmitCount)));
        WriteU32BE(body, 42, ReadHostU32(bytes, offsetof(D, ulSummaryMessageTime)));
        WriteU32BE(body, 46, ReadHostU32(bytes, offsetof(D, ulBundleMessageTime)));
        // The daemon reads 104 bytes: the reserved words as stored fill the rest.
        std::memcpy(body + 50, bytes + offsetof(D, ulReserved), 54);
        written = 104;
        break;
    }
    case MPLS_ROUTING_DOMAIN_DESTROY:
        WriteU32BE(body, 0, HandleAt(iType2, kRoutingDomains, port));
        WriteU32BE(body, 4, ReadHostU32(bytes, offsetof(MPLSRoutingDomainDeleteAll, ulPacketRate)));
        WriteU32BE(body, 8, ReadHostU32(bytes, offsetof(MPLSRoutingDomainDeleteAll, ulLeaveLSPs)));
        written = 12;
        break;
    case MPLS_CREATE_SINGLE_LSP: {
        const auto domain =
            static_cast<int32_t>(ReadHostU32(bytes, offsetof(MPLSLSP, ulRoutingDomainIndex)));
        WriteU32BE(body, 0, HandleAt(domain, kRoutingDomains, port));
        WriteU16BE(body, 4, 0);
        WriteU16BE(body, 6, ReadHostU16(bytes, offsetof(MPLSLSP, uiIngressLSPOptions)));
        std::memcpy(body + 8, bytes + offsetof(MPLSLSP, ucEgressIP), 4);
        WriteU32BE(body, 12, ReadHostU32(bytes, offsetof(MPLSLSP, ulExtendedTunnelID)));
        WriteU16BE(body, 16, ReadHostU16(bytes, offsetof(MPLSLSP, uiTunnelID)));
        WriteU16BE(body, 18, 0);
        std::memcpy(body + 20, bytes + offsetof(MPLSLSP, ucReserved), 4);
        written = 24;
        break;
    }
    case MPLS_LSP_BIND_OBJECTS: {
        // The record is the pending object list; it holds at most ten entries.
        if (iType2 < 0 || iType2 > kObjectListEntries) {
            return rc::kBadArgument;
        }
        WriteU32BE(body, 0, static_cast<uint32_t>(iType3));
        WriteU16BE(body, 4, static_cast<uint16_t>(iType2));
        std::memset(body + 6, 0, 6);
        for (int32_t i = 0; i < iType2; ++i) {
            WriteU16BE(body, 12 + 4 * i, ReadHostU16(bytes, 4 * i));
            WriteU16BE(body, 14 + 4 * i, ReadHostU16(bytes, 4 * i + 2));
        }
        written = 12 + 4 * iType2;
        break;
    }
    case MPLS_SERVICE_OBJECT_CREATE:
    case MPLS_OPAQUE_OBJECT_CREATE:
    case MPLS_ATTRIBUTE_OBJECT_CREATE:
    case MPLS_FILTER_OBJECT_CREATE:
    case MPLS_EXPLICIT_ROUTE_OBJECT_CREATE:
        written = EncodeObjects(body, bytes, size, iType, iType2);
        break;
    case MPLS_RANGE_OBJECT_CREATE:
        ConfigurePools();
        written = EncodeRanges(body, bytes, iType3);
        break;
    case MPLS_LSP_COPY_DELTA:
        written = EncodeCopyDelta(body, bytes, size, iType2, iType3);
        break;
    case MPLS_LABEL_DATA_INFO:
        WriteU32BE(body, 0, HandleAt(iType2, kRoutingDomains, port));
        WriteU32BE(body, 4, static_cast<uint32_t>(size / 8));
        written = 8;
        break;
    case MPLS_RSVP_COUNT_INFO:
    case MPLS_LSP_COUNT_INFO:
        WriteU32BE(body, 0, HandleAt(iType2, kRoutingDomains, port));
        WriteU32BE(body, 4, 0);
        written = 8;
        break;
    case MPLS_LSP_INFO:
        written = EncodeLspInfo(body, size, iType2, iType3, port);
        break;
    case MPLS_LSP_BIND_STREAMS: {
        const int32_t count = size / 2;
        WriteU32BE(body, 0, HandleAt(iType2, kLsps, port));
        WriteU16BE(body, 4, static_cast<uint16_t>(count));
        std::memset(body + 6, 0, 6);
        for (int32_t i = 0; i < count; ++i) {
            WriteU16BE(body, 12 + 2 * i, ReadHostU16(bytes, 2 * i));
        }
        written = 12 + 2 * count;
        break;
    }
    case MPLS_OBJECT_DELETE:
        written = EncodeObjectDelete(body, bytes);
        break;
    case MPLS_LDP_TEST:
        WriteU32BE(body, 0, ReadHostU32(bytes, 0));
        written = 4;
        break;
    case MPLS_LSP_TEARDOWN:
        written = EncodeTeardown(body, bytes, iType2);
        break;
    default:
        return rc::kUnsupported;
    }
    if (written < 0) {
        return written;
    }
    *length = written;
    return 0;
}

void LspAgentClient::ConfigurePools() {
    PortState& state = ports_[static_cast<size_t>(current_port_)];
    if (!state.pools_configured) {
        SendPoolDefaults(); // its result does not decide the create's
        state.pools_configured = true;
    }
}

int32_t LspAgentClient::EncodeObjects(uint8_t* body, uint8_t* record, int32_t size, int32_t iType,
                                      int32_t iType2) {
    const ObjectRow* row = FindObjectRow(iType);
    const int32_t count = size / row->record_size;
    int32_t& counter = ports_[static_cast<size_t>(current_port_)].next_index[row->object_type];
    const int32_t first = iType2 > 0 ? iType2 : counter;
    if (count > kLargestIndex || first + count - 1 > kLargestIndex) {
        return rc::kBadArgument;
    }
    ConfigurePools();
    WriteU16BE(body, 0, row->object_type);
    WriteU16BE(body, 2, static_cast<uint16_t>(count));
    std::memset(body + 4, 0, 4);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* entry = body + kObjectHeader + i * row->entry_size;
        uint8_t* source = record + i * row->record_size;
        std::memset(entry, 0, static_cast<size_t>(row->entry_size));
        const int32_t index = first + i;
        WriteU16BE(entry, 0, static_cast<uint16_t>(index));
        WriteHostU32(source, row->id_offset, static_cast<uint32_t>(index));
        row->write(entry, source);
    }
    if (iType2 <= 0) {
        counter += count;
    }
    return kObjectHeader + count * row->entry_size;
}

int32_t LspAgentClient::EncodeRanges(uint8_t* body, const uint8_t* record, int32_t iType3) {
    int32_t& counter = ports_[static_cast<size_t>(current_port_)].next_index[kRangeObjectType];
    const int32_t count = CountRangeObjects(record);
    if (counter + count - 1 > kLargestIndex) {
        return rc::kBadArgument;
    }
    WriteU16BE(body, 0, kRangeObjectType);
    WriteU16BE(body, 2, static_cast<uint16_t>(count));
    std::memset(body + 4, 0, 4 + static_cast<size_t>(count) * kRangeEntry);
    uint8_t* entry = body + kObjectHeader;
    const auto start = static_cast<uint32_t>(iType3);
    auto next_entry = [&](uint16_t kind) {
        WriteU16BE(entry, 0, static_cast<uint16_t>(counter++));
        WriteU16BE(entry, 2, kind);
        uint8_t* written = entry;
        entry += kRangeEntry;
        return written;
    };
    const uint8_t* egress = record + offsetof(MPLSLSPCopyDelta, ucEgressIp);
    if (AnyNonZero(egress, 4)) {
        uint8_t* range = next_entry(7);
        WriteU32BE(range, 4, 1);
        std::memset(range + 8, 1, 4);
        std::memcpy(range + 12, egress, 4);
        WriteU32BE(range, 16, start);
    }
    if (const uint32_t extended =
            ReadHostU32(record, offsetof(MPLSLSPCopyDelta, ulExtendedTunnelID));
        extended != 0) {
        uint8_t* range = next_entry(6);
        WriteU32BE(range, 4, 3);
        WriteU32BE(range, 8, 1);
        WriteU32BE(range, 12, extended);
        WriteU32BE(range, 16, start);
    }
    if (const uint16_t tunnel = ReadHostU16(record, offsetof(MPLSLSPCopyDelta, uiTunnelID));
        tunnel != 0) {
        uint8_t* range = next_entry(4);
        WriteU32BE(range, 4, 2);
        WriteU16BE(range, 8, 1);
        WriteU16BE(range, 10, tunnel);
        WriteU16BE(range, 12, static_cast<uint16_t>(start));
    }
    return kObjectHeader + count * kRangeEntry;
}

int32_t LspAgentClient::EncodeCopyDelta(uint8_t* body, uint8_t* record, int32_t size,
                                        int32_t iType2, int32_t iType3) {
    if (iType3 < 0 || iType3 > kLargestIndex) {
        return rc::kBadArgument; // the copy count travels as 16 bits
    }
    const int32_t port = current_port_;
    const int32_t first_range = ports_[static_cast<size_t>(port)].next_index[kRangeObjectType];
    SetStructure(MPLS_RANGE_OBJECT_CREATE, iType2, iType3, 0, record, size, port);
    const int32_t count = CountRangeObjects(record);
    WriteU32BE(body, 0, HandleAt(iType2, kLsps, port));
    WriteU32BE(body, 4, 1);
    WriteU16BE(body, 8, static_cast<uint16_t>(iType3));
    WriteU16BE(body, 10, static_cast<uint16_t>(count));
    std::memset(body + 12, 0, 4);
    for (int32_t i = 0; i < count; ++i) {
        WriteU16BE(body, 16 + 2 * i, static_cast<uint16_t>(first_range + i));
    }
    return 16 + 2 * count;
}

int32_t LspAgentClient::EncodeLspInfo(uint8_t* body, int32_t size, int32_t iType2, int32_t iType3,
                                      int32_t port) const {
    // One 8-byte request per LSP index iType2 to iType3; the answers must fit the records.
    const int64_t count = std::max<int64_t>(int64_t{iType3} - iType2 + 1, 0);
    if (count > size / 12) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < count; ++i) {
        WriteU32BE(body, 8 * i, HandleAt(iType2 + i, kLsps, port));
        WriteU32BE(body, 8 * i + 4, 0);
    }
    return static_cast<int32_t>(8 * count);
}

int32_t LspAgentClient::EncodeObjectDelete(uint8_t* body, const uint8_t* record) {
    const uint16_t type = ReadHostU16(record, offsetof(MPLSObjectDelete, uiObjectType));
    if (std::find(std::begin(kDeletableTypes), std::end(kDeletableTypes), type) ==
        std::end(kDeletableTypes)) {
        return rc::kBadArgument;
    }
    int32_t& counter = ports_[static_cast<size_t>(current_port_)].next_index[type];
    WriteU16BE(body, 0, type);
    WriteU16BE(body, 2, static_cast<uint16_t>(counter));
    std::memset(body + 4, 0, 4);
    for (int32_t i = 0; i < counter; ++i) {
        WriteU16BE(body, 8 + 2 * i, static_cast<uint16_t>(i));
    }
    const int32_t written = 8 + 2 * counter;
    counter = 0;
    return written;
}

int32_t LspAgentClient::EncodeTeardown(uint8_t* body, const uint8_t* record, int32_t batch) const {
    const int32_t total = TableCount(kLsps, current_port_);
    const int64_t from = int64_t{batch} * kTeardownBatch;
    int32_t count = total;
    if (total >= kTeardownBatch) {
        count =
            from + kTeardownBatch < total
                ? kTeardownBatch
                : static_cast<int32_t>(std::max<int64_t>(total - std::max<int64_t>(from, 0), 0));
    }
    WriteU32BE(body, 0, static_cast<uint32_t>(count));
    WriteU32BE(body, 4, ReadHostU32(record, offsetof(MPLSLSPDeleteAll, ulPacketRate)));
    WriteU32BE(body, 8, 0);
    std::memset(body + 12, 0, 4);
    const auto start = static_cast<int32_t>(std::max<int64_t>(from, 0));
    for (int32_t i = 0; i < count; ++i) {
        WriteU32BE(body, 16 + 4 * i, HandleAt(start + i, kLsps, current_port_));
    }
    return 16 + 4 * count;
}

// --- Decoding -------------------------------------------------------------------------------

int32_t LspAgentClient::DecodeMessage(int32_t answer_length, void* record, const uint8_t* answer,
                                      int32_t size, int32_t iType, int32_t iType2, int32_t iType3,
                                      int32_t get_port) {
    if (answer == nullptr) {
        return rc::kNoMemory;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    if (bytes == nullptr) {
        return rc::kBadArgument;
    }
    const AgentRow* row = FindRow(iType);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    const bool multiple = row->rule == SizeRule::kMultiple;
    if (multiple ? size <= 0 || size % row->record_size != 0 : size != row->record_size) {
        return rc::kBadArgument;
    }
    auto needs = [answer_length](int32_t bytes_needed) { return answer_length >= bytes_needed; };
    switch (iType) {
    case MPLS_LSP_NOT_COMPLETE:
        if (!needs(4)) {
            return rc::kBadReply;
        }
        WriteHostU32(bytes, 0, ReadU32BE(answer, 0));
        return 4;
    case MPLS_ROUTING_DOMAIN_CREATE: {
        if (!needs(4)) {
            return rc::kBadReply;
        }
        const int32_t index = AddHandle(ReadU32BE(answer, 0), kRoutingDomains, current_port_);
        WriteHostU32(bytes, offsetof(MPLSRoutingDomain, ulRoutingDomainIndex),
                     static_cast<uint32_t>(index));
        return size;
    }
    case MPLS_CREATE_SINGLE_LSP:
        return DecodeLspCreate(bytes, answer, answer_length);
    case MPLS_LSP_COPY_DELTA:
        return DecodeCopyDelta(answer, answer_length, iType2, iType3);
    case MPLS_LABEL_DATA_INFO:
        return DecodeLabelData(bytes, answer, answer_length, size, get_port);
    case MPLS_RSVP_COUNT_INFO:
        if (!needs(80)) {
            return rc::kBadReply;
        }
        for (int32_t i = 0; i < 20; ++i) {
            WriteHostU32(bytes, 4 * i, ReadU32BE(answer, 4 * i));
        }
        return size;
    case MPLS_LSP_INFO:
        return DecodeLspInfo(bytes, answer, answer_length, size);
    case MPLS_LSP_COUNT_INFO:
        if (!needs(8)) {
            return rc::kBadReply;
        }
        WriteHostU32(bytes, 0, ReadU32BE(answer, 4));
        return 4;
    default:
        return rc::kUnsupported;
    }
}

int32_t LspAgentClient::DecodeLspCreate(uint8_t* record, const uint8_t* answer,
                                        int32_t answer_length) {
    if (answer_length < 4) {
        return rc::kBadReply;
    }
    const uint32_t handle = ReadU32BE(answer, 0);
    const auto domain =
        static_cast<int32_t>(ReadHostU32(record, offsetof(MPLSLSP, ulRoutingDomainIndex)));
    const int32_t index = AddLsp(handle, domain);
    WriteHostU32(record, offsetof(MPLSLSP, ulLSPIndex), static_cast<uint32_t>(index));
    const uint16_t objects = ReadHostU16(record, offsetof(MPLSLSP, uiNumberOfObjects));
    if (objects > 0) {
        // Its result does not decide the create's; a count beyond the list is refused there.
        SetStructure(MPLS_LSP_BIND_OBJECTS, objects, static_cast<int32_t>(handle), 0,
                     pending_objects_.data(), 4, current_port_);
    }
    return static_cast<int32_t>(sizeof(MPLSLSP));
}

int32_t LspAgentClient::DecodeCopyDelta(const uint8_t* answer, int32_t answer_length,
                                        int32_t source, int32_t copies) {
    if (answer_length < 8) {
        return rc::kBadReply;
    }
    const uint32_t first = ReadU32BE(answer, 0);
    const uint32_t last = ReadU32BE(answer, 4);
    // The copies belong to the interface of the path they copy.
    const HandleTable* lsps = Table(kLsps, current_port_);
    const uint32_t owner = source >= 0 && source < static_cast<int32_t>(lsps->owners.size())
                               ? lsps->owners[static_cast<size_t>(source)]
                               : 0;
    const int32_t domain = owner == 0 || owner == kGone ? -1 : static_cast<int32_t>(owner) - 1;
    if (copies > 0) {
        const int32_t count = std::min(copies, kLargestIndex);
        for (int32_t i = 0; i + 1 < count; ++i) {
            AddLsp(first + static_cast<uint32_t>(i), domain);
        }
        AddLsp(last, domain);
    }
    return 8;
}

int32_t LspAgentClient::DecodeLabelData(uint8_t* record, const uint8_t* answer,
                                        int32_t answer_length, int32_t size, int32_t port) const {
    if (answer_length < 8) {
        return rc::kBadReply;
    }
    // The daemon's count, bounded by the entries that arrived and the caller's records.
    const int64_t count =
        std::min<int64_t>({int64_t{ReadU32BE(answer, 0)}, (answer_length - 8) / 8, size / 8});
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t handle = ReadU32BE(answer, 8 + 8 * i);
        WriteHostU32(record, 8 * i, static_cast<uint32_t>(IndexOfHandle(handle, kLsps, port)));
        WriteHostU32(record, 8 * i + 4, ReadU32BE(answer, 12 + 8 * i));
    }
    return static_cast<int32_t>(8 * count);
}

int32_t LspAgentClient::DecodeLspInfo(uint8_t* record, const uint8_t* answer, int32_t answer_length,
                                      int32_t size) {
    const int32_t count = std::min(size / 12, answer_length / 16);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = answer + 16 * i;
        uint8_t* target = record + 12 * i;
        WriteHostU32(target, 0, ReadU32BE(entry, 4));
        std::memcpy(target + 4, entry + 8, 8);
    }
    return 12 * count;
}

// --- State ----------------------------------------------------------------------------------

int32_t LspAgentClient::Reset() {
    for (int32_t port = 0; port < kPorts; ++port) {
        PortState& state = ports_[static_cast<size_t>(port)];
        state.next_index.fill(0);
        state.pools_configured = false;
        ClearTable(kRoutingDomains, port);
        ClearTable(kLsps, port);
    }
    daemon_handle_ = 0;
    daemon_started_ = false;
    return 0;
}

void LspAgentClient::NoteCreate(const uint8_t* command, int32_t length) {
    constexpr int32_t kNameLength = sizeof(kDaemonName) - 1;
    if (command != nullptr && length >= kNameLength &&
        std::memcmp(command, kDaemonName, kNameLength) == 0) {
        daemon_started_ = true;
    }
}

void LspAgentClient::NoteCreateAnswer(uint32_t handle) {
    if (daemon_started_) {
        daemon_handle_ = handle;
    }
}

void LspAgentClient::NoteDestroy(uint32_t handle) {
    if (daemon_started_ && handle == daemon_handle_) {
        Reset();
    }
}

int32_t LspAgentClient::SetCurrentPort(int32_t port) {
    if (Port(port) == nullptr) {
        return rc::kBadArgument;
    }
    current_port_ = port;
    return 0;
}

LspAgentClient::PortState* LspAgentClient::Port(int32_t port) {
    return port >= 0 && port < kPorts ? &ports_[static_cast<size_t>(port)] : nullptr;
}

LspAgentClient::HandleTable* LspAgentClient::Table(int32_t kind, int32_t port) {
    return const_cast<HandleTable*>(std::as_const(*this).Table(kind, port));
}

const LspAgentClient::HandleTable* LspAgentClient::Table(int32_t kind, int32_t port) const {
    if (port < 0 || port >= kPorts) {
        return nullptr;
    }
    const PortState& state = ports_[static_cast<size_t>(port)];
    return kind == kRoutingDomains ? &state.domains : kind == kLsps ? &state.lsps : nullptr;
}

int32_t LspAgentClient::AddHandle(uint32_t handle, int32_t kind, int32_t port) {
    HandleTable* table = Table(kind, port);
    if (table == nullptr) {
        return 0;
    }
    if (static_cast<int32_t>(table->handles.size()) == table->room) {
        // A full table grows a hundredfold, so that long runs of creates reallocate rarely.
        table->room =
            static_cast<int32_t>(std::min<int64_t>(int64_t{table->room} * 100, int64_t{1} << 26));
        table->handles.reserve(static_cast<size_t>(table->room));
        table->owners.reserve(static_cast<size_t>(table->room));
    }
    table->handles.push_back(handle);
    table->owners.push_back(0);
    return static_cast<int32_t>(table->handles.size()) - 1;
}

int32_t LspAgentClient::AddLsp(uint32_t handle, int32_t domain_index) {
    const bool known =
        domain_index >= 0 && domain_index < TableCount(kRoutingDomains, current_port_);
    const int32_t index = AddHandle(handle, kLsps, current_port_);
    Table(kLsps, current_port_)->owners.back() =
        known ? static_cast<uint32_t>(domain_index) + 1 : 0;
    return index;
}

void LspAgentClient::DropLspsOf(int32_t domain_index) {
    HandleTable* lsps = Table(kLsps, current_port_);
    for (uint32_t& owner : lsps->owners) {
        if (owner == static_cast<uint32_t>(domain_index) + 1) {
            owner = kGone;
        }
    }
}

uint32_t LspAgentClient::HandleAt(int32_t index, int32_t kind, int32_t port) const {
    const HandleTable* table = Table(kind, port);
    if (table == nullptr || index < 0 || index >= static_cast<int32_t>(table->handles.size()) ||
        table->owners[static_cast<size_t>(index)] == kGone) {
        return 0;
    }
    return table->handles[static_cast<size_t>(index)];
}

int32_t LspAgentClient::IndexOfHandle(uint32_t handle, int32_t kind, int32_t port) const {
    const HandleTable* table = Table(kind, port);
    if (table == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < table->handles.size(); ++i) {
        if (table->handles[i] == handle && table->owners[i] != kGone) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t LspAgentClient::TableCount(int32_t kind, int32_t port) const {
    const HandleTable* table = Table(kind, port);
    return table != nullptr ? static_cast<int32_t>(table->handles.size()) : 0;
}

int32_t LspAgentClient::TableRoom(int32_t kind, int32_t port) const {
    const HandleTable* table = Table(kind, port);
    return table != nullptr ? table->room : 0;
}

void LspAgentClient::ClearTable(int32_t kind, int32_t port) {
    HandleTable* table = Table(kind, port);
    if (table != nullptr && !table->handles.empty()) {
        *table = HandleTable{};
    }
}

int32_t LspAgentClient::NextObjectIndex(int32_t type, int32_t port) const {
    if (port < 0 || port >= kPorts || type < 0 || type >= kObjectTypes) {
        return 0;
    }
    return ports_[static_cast<size_t>(port)].next_index[static_cast<size_t>(type)];
}

} // namespace qvtbx
