#include "cards/processor/stream_extensions.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/processor/stream_definition.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/igmp_ipv6_structs.h"
#include "catalogue/structs/mpls_structs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

// Operation kinds of CardDriver::GetStreamOperationKind (0 is a plain define).
constexpr int32_t kModify = 2, kMultiDefine = 4;

struct ExtensionRow {
    int32_t iType;
    int32_t structure_size;
    int32_t kind;
};

constexpr ExtensionRow kExtensionRows[] = {
    {L3_DEFINE_MPLS, sizeof(BKMPLSList), kExtensionLabelStack},
    {L3_MOD_MPLS, sizeof(BKMPLSList), kExtensionLabelStack},
    {BK_DEFINE_IPV6_EXT_HOP_BY_HOP, sizeof(BKIPv6ExtHopByHop), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_HOP_BY_HOP, sizeof(BKIPv6ExtHopByHop), kExtensionIPv6},
    {BK_DEFINE_IPV6_EXT_ROUTING, sizeof(BKIPv6ExtRouting), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_ROUTING, sizeof(BKIPv6ExtRouting), kExtensionIPv6},
    {BK_DEFINE_IPV6_EXT_FRAGMENT, sizeof(BKIPv6ExtFragment), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_FRAGMENT, sizeof(BKIPv6ExtFragment), kExtensionIPv6},
    {BK_DEFINE_IPV6_EXT_DESTINATION, sizeof(BKIPv6ExtDestination), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_DESTINATION, sizeof(BKIPv6ExtDestination), kExtensionIPv6},
    {BK_DEFINE_IPV6_EXT_AUTHENTICATION, sizeof(BKIPv6ExtAuthentication), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_AUTHENTICATION, sizeof(BKIPv6ExtAuthentication), kExtensionIPv6},
    {BK_DEFINE_IPV6_EXT_ESP, sizeof(BKIPv6ExtESP), kExtensionIPv6},
    {BK_MOD_IPV6_EXT_ESP, sizeof(BKIPv6ExtESP), kExtensionIPv6},
    {BK_DEFINE_IPV6_OVER_IPV4_TUNNELING, sizeof(BKIPv6OverIPv4Tunneling), kExtensionTunnel},
    {BK_MOD_IPV6_OVER_IPV4_TUNNELING, sizeof(BKIPv6OverIPv4Tunneling), kExtensionTunnel},
    {BK_DEFINE_MULTI_IPV6_OVER_IPV4_TUNNELING, sizeof(BKIPv6OverIPv4Tunneling), kExtensionTunnel},
};

const ExtensionRow* FindExtension(int32_t iType) {
    for (const ExtensionRow& row : kExtensionRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

// Card record sizes by extension kind.
constexpr int32_t kLabelStackRecord = sizeof(stream_definition::LabelListHeader);
constexpr int32_t kIPv6Record = kIPv6ExtensionRecordSize;
constexpr int32_t kTunnelRecord = 32;

int32_t RecordSize(int32_t kind) {
    return kind == kExtensionLabelStack ? kLabelStackRecord
           : kind == kExtensionIPv6     ? kIPv6Record
                                        : kTunnelRecord;
}

// Protocol codes of the header's bytes 9 and 10, and of the code lists.
constexpr uint8_t kCodeEthernet = 32;
constexpr uint8_t kCodeStdPpp = PROTOCOL_ENCAP_TYPE_STD_PPP;
constexpr uint8_t kCodeAtmSignalling = 42;
constexpr uint8_t kCodeMplsStack = PROTOCOL_ENCAP_TYPE_MPLS_STACK;
constexpr uint8_t kCodeIPv6Extension = 54;
constexpr uint8_t kCodeTunnelOuter = 49;
constexpr uint8_t kCodeTunnelInner = 48;
constexpr uint16_t kCodeAfterIPv4 = 53;
constexpr uint16_t kCodeIPv4 = 48;
constexpr uint8_t kIPv6InIPv4 = 41;

// Longest IPv6 extension header a card carries.
int32_t LongestIPv6Header(int32_t card_type) { return card_type == CT_POS ? 84 : 74; }

int32_t RoundUpTo8(int32_t length) { return (length + 7) & ~7; }

// --- IPv6 extension records ---------------------------------------------------------------

// Each writes the record of one header (already zero) and answers 0 or -5.
int32_t OptionsRecord(uint8_t* record, const uint8_t* header, uint8_t protocol, int32_t longest) {
    // Hop-by-hop and destination options share their layout.
    using H = BKIPv6ExtHopByHop;
    const uint8_t data_length = header[offsetof(H, ucOptionDataLength)];
    const int32_t length = RoundUpTo8(data_length + 2);
    if (length > longest) {
        return rc::kBadArgument;
    }
    record[0] = protocol;
    WriteU16BE(record, 2, static_cast<uint16_t>(length));
    record[4] = header[offsetof(H, ucNextHeader)];
    record[5] = static_cast<uint8_t>(header[offsetof(H, ucHeaderExtensionLength)] - 1);
    std::memcpy(record + 6, header + offsetof(H, ucOptionData), data_length);
    return 0;
}

int32_t HopByHopRecord(uint8_t* record, const uint8_t* header, int32_t longest) {
    return OptionsRecord(record, header, IPV6_EXT_HOP_BY_HOP, longest);
}

int32_t DestinationRecord(uint8_t* record, const uint8_t* header, int32_t longest) {
    return OptionsRecord(record, header, IPV6_EXT_DESTINATION, longest);
}

int32_t RoutingRecord(uint8_t* record, const uint8_t* header, int32_t longest) {
    using R = BKIPv6ExtRouting;
    const uint8_t addresses = header[offsetof(R, ucNumAddress)];
    const int32_t length = addresses * 16 + 8;
    if (addresses == 0 || length > longest) {
        return rc::kBadArgument;
    }
    record[0] = IPV6_EXT_ROUTING_TYPE_0;
    WriteU16BE(record, 2, static_cast<uint16_t>(length));
    record[4] = header[offsetof(R, ucNextHeader)];
    record[5] = static_cast<uint8_t>(header[offsetof(R, ucHeaderExtensionLength)] - 1);
    record[6] = 0; // routing type 0
    record[7] = header[offsetof(R, ucSegmentsLeft)];
    std::memcpy(record + 12, header + offsetof(R, IPAddress), static_cast<size_t>(addresses) * 16);
    return 0;
}

int32_t FragmentRecord(uint8_t* record, const uint8_t* header, int32_t) {
    using F = BKIPv6ExtFragment;
    record[0] = IPV6_EXT_FRAGMENT;
    WriteU16BE(record, 2, 8);
    record[4] = header[offsetof(F, ucNextHeader)];
    const uint16_t offset = ReadHostU16(header, offsetof(F, uiFragmentOffset));
    WriteU16BE(record, 6,
               static_cast<uint16_t>((offset << 3) | (header[offsetof(F, ucMFlag)] & 1)));
    WriteU32BE(record, 8, ReadHostU32(header, offsetof(F, ulIdentification)));
    return 0;
}

int32_t AuthenticationRecord(uint8_t* record, const uint8_t* header, int32_t longest) {
    using A = BKIPv6ExtAuthentication;
    const uint8_t data_length = header[offsetof(A, ucAuthenticationDataLength)];
    const int32_t length = RoundUpTo8(data_length + 12);
    if (length > longest || length < 16) {
        return rc::kBadArgument;
    }
    record[0] = IPV6_EXT_AUTHENTICATION;
    WriteU16BE(record, 2, static_cast<uint16_t>(length));
    record[4] = header[offsetof(A, ucNextHeader)];
    record[5] = static_cast<uint8_t>(header[offsetof(A, ucHeaderExtensionLength)] - 2);
    WriteU32BE(record, 8, ReadHostU32(header, offsetof(A, ulSPI)));
    WriteU32BE(record, 12, ReadHostU32(header, offsetof(A, ulSeqNumber)));
    std::memcpy(record + 16, header + offsetof(A, ucAuthenticationData), data_length);
    return 0;
}

int32_t EspRecord(uint8_t* record, const uint8_t* header, int32_t longest) {
    using E = BKIPv6ExtESP;
    const uint8_t payload = header[offsetof(E, ucPayloadDataLength)];
    const uint8_t padding = header[offsetof(E, ucPaddingLength)];
    const uint8_t authentication = header[offsetof(E, ucAuthenticationDataLength)];
    const int32_t length = RoundUpTo8(payload + padding + authentication + 10);
    if (length > longest || length < 16) {
        return rc::kBadArgument;
    }
    record[0] = IPV6_EXT_ESP;
    record[1] = static_cast<uint8_t>((payload + padding + 9) % 256); // the next-header byte
    WriteU16BE(record, 2, static_cast<uint16_t>(length));
    WriteU32BE(record, 4, ReadHostU32(header, offsetof(E, ulSPI)));
    WriteU32BE(record, 8, ReadHostU32(header, offsetof(E, ulSeqNumber)));
    uint8_t* at = record + 12;
    at = std::copy_n(header + offsetof(E, ucPayloadData), payload, at);
    at = std::copy_n(header + offsetof(E, ucPadding), padding, at);
    *at++ = padding;
    *at++ = header[offsetof(E, ucNextHeader)];
    std::copy_n(header + offsetof(E, ucAuthenticationData), authentication, at);
    return 0;
}

using HeaderRecord = int32_t (*)(uint8_t* record, const uint8_t* header, int32_t longest);

struct IPv6Row {
    int32_t define;
    int32_t modify;
    int32_t structure_size;
    HeaderRecord write;
};

constexpr IPv6Row kIPv6Rows[] = {
    {BK_DEFINE_IPV6_EXT_HOP_BY_HOP, BK_MOD_IPV6_EXT_HOP_BY_HOP, sizeof(BKIPv6ExtHopByHop),
     HopByHopRecord},
    {BK_DEFINE_IPV6_EXT_ROUTING, BK_MOD_IPV6_EXT_ROUTING, sizeof(BKIPv6ExtRouting), RoutingRecord},
    {BK_DEFINE_IPV6_EXT_FRAGMENT, BK_MOD_IPV6_EXT_FRAGMENT, sizeof(BKIPv6ExtFragment),
     FragmentRecord},
    {BK_DEFINE_IPV6_EXT_DESTINATION, BK_MOD_IPV6_EXT_DESTINATION, sizeof(BKIPv6ExtDestination),
     DestinationRecord},
    {BK_DEFINE_IPV6_EXT_AUTHENTICATION, BK_MOD_IPV6_EXT_AUTHENTICATION,
     sizeof(BKIPv6ExtAuthentication), AuthenticationRecord},
    {BK_DEFINE_IPV6_EXT_ESP, BK_MOD_IPV6_EXT_ESP, sizeof(BKIPv6ExtESP), EspRecord},
};

// --- Tunnels --------------------------------------------------------------------------------

void TunnelRecord(uint8_t* record, const uint8_t* tunnel) {
    using T = BKIPv6OverIPv4Tunneling;
    std::memset(record, 0, kTunnelRecord);
    record[0] = tunnel[offsetof(T, ucTypeOfService)];
    record[1] = tunnel[offsetof(T, ucTimeToLive)];
    WriteU16BE(record, 2, ReadHostU16(tunnel, offsetof(T, uiInitialSequenceNumber)));
    std::memcpy(record + 4, tunnel + offsetof(T, ucDestinationIP), 4);
    std::memcpy(record + 8, tunnel + offsetof(T, ucSourceIP), 4);
    std::memcpy(record + 12, tunnel + offsetof(T, ucNetmask), 4);
    std::memcpy(record + 16, tunnel + offsetof(T, ucGateway), 4);
    record[21] = tunnel[offsetof(T, ucIgnoreTunneling)];
    record[23] = kIPv6InIPv4;
}

// --- Counter groups -------------------------------------------------------------------------

struct CounterGroup {
    int32_t iType;
    uint32_t selector;
};

constexpr CounterGroup kCounterGroups[] = {
    {BK_COUNTER_INFO, 0x201},          {BK_ETH_PHY_COUNTERS, 0x202},
    {BK_PROTOCOL_COUNTER_INFO, 0x203}, {BK_PROT_COUNTERS, 0x203},
    {BK_IPV4_COUNTERS, 0x204},         {BK_RATE_INFO, 0x10000201},
    {BK_ETH_PHY_RATES, 0x10000202},    {BK_PROTOCOL_RATE_INFO, 0x10000203},
    {BK_PROT_RATES, 0x10000203},       {BK_IPV4_RATES, 0x10000204},
};

// --- Protocol code lists --------------------------------------------------------------------

// Protocol types of a signalling ATM card's stream record and what they do to its list.
constexpr int32_t kReplaceOutermost[] = {2, 4, 11, 16, 17, 18};
constexpr int32_t kPppThenSignalling[] = {23, 24, 25};
constexpr int32_t kSignallingInFront[] = {26, 27, 28};
// Ethernet frames bridged over a VC (LLC and VC-multiplexed): the cell header goes in front of
// the Ethernet header, which stays.
constexpr int32_t kBridgedFrames[] = {32, 33};

template <size_t N> bool Contains(const int32_t (&list)[N], int32_t value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace

int32_t StreamExtensionKind(int32_t iType) {
    const ExtensionRow* row = FindExtension(iType);
    return row != nullptr ? row->kind : 0;
}

int32_t EncodeStreamExtension(int32_t iType, int32_t iType2, int32_t iType3, const void* record,
                              int32_t size, int32_t card_type, uint8_t* body, int32_t capacity) {
    const ExtensionRow* row = FindExtension(iType);
    if (row == nullptr || size <= 0 || size % row->structure_size != 0) {
        return rc::kLengthMismatch;
    }
    if (record == nullptr || body == nullptr) {
        return rc::kNoMemory;
    }
    const int32_t count = size / row->structure_size;
    // The tunnel's modify and multi define use only the first structure.
    const int64_t records =
        row->kind == kExtensionTunnel && iType != BK_DEFINE_IPV6_OVER_IPV4_TUNNELING
            ? 3
            : int64_t{count} + 2;
    if (kExtensionHeaderSize + records * RecordSize(row->kind) > capacity) {
        return rc::kBadArgument;
    }
    const auto* input = static_cast<const uint8_t*>(record);
    EncodeExtensionHeader(iType, body, iType2, iType3, count, row->kind, card_type);
    int32_t written = 0;
    switch (row->kind) {
    case kExtensionLabelStack:
        written = EncodeLabelStackRecords(body, kExtensionHeaderSize, input, count);
        break;
    case kExtensionIPv6:
        written =
            EncodeIPv6ExtensionRecords(iType, body, kExtensionHeaderSize, input, count, card_type);
        break;
    default:
        written = EncodeTunnelRecords(iType, body, kExtensionHeaderSize, input, count);
        break;
    }
    return written < 0 ? written : kExtensionHeaderSize + written;
}

int32_t EncodeExtensionHeader(int32_t iType, uint8_t* body, int32_t iType2, int32_t iType3,
                              int32_t count, int32_t extension_kind, int32_t card_type) {
    std::memset(body, 0, kExtensionHeaderSize);
    const int32_t operation = CardDriver::GetStreamOperationKind(iType);
    uint32_t first = 1, second = static_cast<uint32_t>(count);
    uint8_t code = 2;
    if (operation == kModify) {
        first = second = static_cast<uint32_t>(iType2);
        code = 4;
    } else if (operation == kMultiDefine) {
        first = static_cast<uint32_t>(iType2);
        second = static_cast<uint32_t>(iType2) + static_cast<uint32_t>(iType3);
        code = 3;
    }
    WriteU32BE(body, 0, first);
    WriteU32BE(body, 4, second);
    body[8] = 1;
    if (extension_kind == kExtensionLabelStack) {
        body[9] = card_type == CT_POS             ? kCodeStdPpp
                  : card_type == CT_ATM_SIGNALING ? kCodeAtmSignalling
                                                  : kCodeEthernet;
        body[10] = kCodeMplsStack;
    } else if (extension_kind == kExtensionIPv6) {
        body[9] = body[10] = kCodeIPv6Extension;
    } else {
        body[9] = kCodeTunnelOuter;
        body[10] = kCodeTunnelInner;
        body[12] = 1;
    }
    body[11] = code;
    return kExtensionHeaderSize;
}

int32_t EncodeLabelStackRecords(uint8_t* body, int32_t offset, const uint8_t* lists,
                                int32_t count) {
    uint8_t* record = body + offset;
    std::memset(record, 0, 2 * kLabelStackRecord);
    record += 2 * kLabelStackRecord;
    for (int32_t i = 0; i < count; ++i, record += kLabelStackRecord) {
        BKMPLSList list;
        std::memcpy(&list, lists + static_cast<ptrdiff_t>(i) * sizeof list, sizeof list);
        EncodeLabelListHeader(list, record);
    }
    return (count + 2) * kLabelStackRecord;
}

int32_t EncodeIPv6ExtensionRecords(int32_t iType, uint8_t* body, int32_t offset,
                                   const uint8_t* headers, int32_t count, int32_t card_type) {
    const auto row =
        std::find_if(std::begin(kIPv6Rows), std::end(kIPv6Rows),
                     [iType](const IPv6Row& r) { return r.define == iType || r.modify == iType; });
    if (row == std::end(kIPv6Rows)) {
        return rc::kBadArgument;
    }
    uint8_t* record = body + offset;
    std::memset(record, 0, 2 * kIPv6Record);
    record[0] = 0xFF;
    record += 2 * kIPv6Record;
    const int32_t longest = LongestIPv6Header(card_type);
    for (int32_t i = 0; i < count; ++i, record += kIPv6Record) {
        std::memset(record, 0, kIPv6Record);
        const int32_t result =
            row->write(record, headers + static_cast<ptrdiff_t>(i) * row->structure_size, longest);
        if (result < 0) {
            return result;
        }
    }
    return (count + 2) * kIPv6Record;
}

int32_t EncodeTunnelRecords(int32_t iType, uint8_t* body, int32_t offset, const uint8_t* tunnels,
                            int32_t count) {
    uint8_t* record = body + offset;
    if (iType == BK_DEFINE_MULTI_IPV6_OVER_IPV4_TUNNELING) {
        std::memset(record, 0, 3 * kTunnelRecord);
        record[0] = record[1] = 1;
        WriteU16BE(record, 2, 1);
        std::memset(record + 4, 1, 16);
        TunnelRecord(record + kTunnelRecord, tunnels);
        return 3 * kTunnelRecord;
    }
    const int32_t used = iType == BK_MOD_IPV6_OVER_IPV4_TUNNELING ? std::min(count, 1) : count;
    std::memset(record, 0, 2 * kTunnelRecord);
    record += 2 * kTunnelRecord;
    for (int32_t i = 0; i < used; ++i, record += kTunnelRecord) {
        TunnelRecord(record, tunnels + static_cast<ptrdiff_t>(i) * sizeof(BKIPv6OverIPv4Tunneling));
    }
    return (used + 2) * kTunnelRecord;
}

int32_t EncodeCounterRequest(uint8_t* body, int32_t iType) {
    for (const CounterGroup& group : kCounterGroups) {
        if (group.iType == iType) {
            WriteU32BE(body, 0, 1);
            WriteU32BE(body, 4, group.selector);
            return 8;
        }
    }
    return rc::kBadArgument;
}

int32_t InsertProtocolCode(uint16_t* codes, int32_t* count, uint16_t code) {
    int32_t position = -1;
    if (code == kCodeMplsStack) {
        position = 1;
    } else if (code == kCodeAtmSignalling) {
        position = 0;
    } else if (code == kCodeAfterIPv4) {
        const uint16_t* found = std::find(codes, codes + *count, kCodeIPv4);
        position = found == codes + *count ? -1 : static_cast<int32_t>(found - codes) + 1;
    }
    if (position < 0) {
        return 0;
    }
    if (*count >= kProtocolCodeRoom) {
        return rc::kBadArgument;
    }
    position = std::min(position, *count);
    std::copy_backward(codes + position, codes + *count, codes + *count + 1);
    codes[position] = code;
    ++*count;
    return 0;
}

int32_t HasLabelStackCode(const uint8_t* description) {
    return ReadU16BE(description, 6) == kCodeMplsStack ? 1 : 0;
}

int32_t AdjustProtocolCodes(int32_t header_kind, uint16_t* codes, int32_t* count,
                            int32_t protocol_type, bool plain_single_stream) {
    if (header_kind == kPlainStreamHeaderKind || header_kind == kPlain128StreamHeaderKind ||
        Contains(kSignallingInFront, protocol_type) || Contains(kBridgedFrames, protocol_type)) {
        return InsertProtocolCode(codes, count, kCodeAtmSignalling);
    }
    if (Contains(kReplaceOutermost, protocol_type) && *count > 0) {
        codes[0] = kCodeAtmSignalling;
        return 0;
    }
    if (Contains(kPppThenSignalling, protocol_type) && *count > 0) {
        codes[0] = kCodeStdPpp;
        return InsertProtocolCode(codes, count, kCodeAtmSignalling);
    }
    return plain_single_stream ? rc::kBadArgument : 0;
}

} // namespace qvtbx
