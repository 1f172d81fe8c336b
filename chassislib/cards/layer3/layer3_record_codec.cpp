#include "cards/layer3/layer3_record_codec.h"

#include "base/byte_order.h"
#include "cards/card_driver.h"
#include "catalogue/structs/stream_structs.h"
#include "catalogue/structure_layouts.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

namespace qvtbx {
namespace {

#define HOST(Record, field) static_cast<uint8_t>(offsetof(Record, field))

constexpr FieldMap Copy(uint8_t card, uint8_t host, uint8_t count) {
    return {card, host, FieldOp::kCopy, count};
}
constexpr FieldMap U16(uint8_t card, uint8_t host) { return {card, host, FieldOp::kU16, 2}; }
constexpr FieldMap U32(uint8_t card, uint8_t host) { return {card, host, FieldOp::kU32, 4}; }
constexpr FieldMap Tag(uint8_t card, uint8_t host) { return {card, host, FieldOp::kTag, 6}; }
constexpr FieldMap Zero(uint8_t card, uint8_t count) { return {card, 0, FieldOp::kZero, count}; }

// Card bytes 0 to 39, the head of every stream record (host bytes 10, 11, 26 and 27 stay home).
constexpr FieldMap kHead[] = {
    Copy(0, 0, 4),   U16(4, 4),   U16(6, 6),       Copy(8, 8, 2), U32(10, 12),
    Copy(14, 16, 6), U16(20, 22), Copy(22, 24, 2), U32(24, 28),   Copy(28, 32, 6),
    U16(34, 38),     U16(36, 40), Copy(38, 42, 2),
};

// Card bytes 40 to 71 of every IPv4 kind: the MAC addresses, TOS and TTL, the sequence number
// and the four addresses.
#define IPV4_RUN(Record)                                                                           \
    Copy(40, HOST(Record, DestinationMAC), 12), Copy(52, HOST(Record, TypeOfService), 2),          \
        U16(54, HOST(Record, InitialSequenceNumber)), Copy(56, HOST(Record, DestinationIP), 16)
#define ARP_RANGE(Record)                                                                          \
    U32(92, HOST(Record, ulARPStart)), U32(96, HOST(Record, ulARPEnd)),                            \
        U32(100, HOST(Record, ulARPGap))
#define ARP_ROUND(Record)                                                                          \
    U32(92, HOST(Record, ulARPOut)), U32(96, HOST(Record, ulARPBack)),                             \
        U32(100, HOST(Record, ulARPGap))
#define UDP_PORTS(Record)                                                                          \
    U16(72, HOST(Record, UDPSrc)), U16(74, HOST(Record, UDPDest)), U16(76, HOST(Record, UDPLen))

constexpr FieldMap kRawHeader[] = {Copy(40, 44, 64)};
constexpr FieldMap kIp[] = {IPV4_RUN(StreamIP), Copy(72, HOST(StreamIP, Protocol), 18),
                            ARP_RANGE(StreamIP)};
constexpr FieldMap kIpx[] = {
    Copy(40, HOST(StreamIPX, DestinationMAC), 12),
    U16(52, HOST(StreamIPX, IPXlen)),
    Copy(54, HOST(StreamIPX, IPXhop), 12),
    U16(66, HOST(StreamIPX, IPXdstSocket)),
    Copy(68, HOST(StreamIPX, IPXsrc), 10),
    U16(78, HOST(StreamIPX, IPXsrcSocket)),
    Zero(80, 24),
};
constexpr FieldMap kUdp[] = {IPV4_RUN(StreamUDP), UDP_PORTS(StreamUDP),
                             Copy(78, HOST(StreamUDP, ucUDPChecksumEnable), 12),
                             ARP_RANGE(StreamUDP)};
constexpr FieldMap kIpVlan[] = {IPV4_RUN(StreamIPVLAN), Copy(72, HOST(StreamIPVLAN, Protocol), 6),
                                Tag(78, HOST(StreamIPVLAN, VLAN_Pri)),
                                Copy(80, HOST(StreamIPVLAN, extra), 12), ARP_RANGE(StreamIPVLAN)};
constexpr FieldMap kUdpVlan[] = {
    IPV4_RUN(StreamUDPVLAN), UDP_PORTS(StreamUDPVLAN), Tag(78, HOST(StreamUDPVLAN, VLAN_Pri)),
    Copy(80, HOST(StreamUDPVLAN, ucUDPChecksumEnable), 12), ARP_RANGE(StreamUDPVLAN)};
constexpr FieldMap kSockwell[] = {
    IPV4_RUN(StreamSockwell),
    U16(72, HOST(StreamSockwell, SourcePort)),
    U16(74, HOST(StreamSockwell, DestPort)),
    U16(76, HOST(StreamSockwell, TCPLength)),
    U16(78, HOST(StreamSockwell, Sequence_acc)),
    U32(80, HOST(StreamSockwell, PartialChecksum)),
    U32(84, HOST(StreamSockwell, TCPSequence)),
    U16(88, HOST(StreamSockwell, Window)),
    Copy(90, HOST(StreamSockwell, Flags), 2),
    ARP_ROUND(StreamSockwell),
};
constexpr FieldMap kIcmp[] = {IPV4_RUN(StreamICMP), Copy(72, HOST(StreamICMP, ucType), 2),
                              U16(74, HOST(StreamICMP, uiIdentifier)),
                              Copy(76, HOST(StreamICMP, extra), 16), ARP_ROUND(StreamICMP)};
constexpr FieldMap kTcpVlan[] = {
    IPV4_RUN(StreamTCPVLAN),
    U16(72, HOST(StreamTCPVLAN, SourcePort)),
    U16(74, HOST(StreamTCPVLAN, DestPort)),
    U16(76, HOST(StreamTCPVLAN, Window)),
    Tag(78, HOST(StreamTCPVLAN, VLAN_Pri)),
    U32(80, HOST(StreamTCPVLAN, TCPAck)),
    U32(84, HOST(StreamTCPVLAN, TCPSequence)),
    Copy(88, HOST(StreamTCPVLAN, Flags), 4),
    ARP_ROUND(StreamTCPVLAN),
};
constexpr FieldMap kTcp[] = {
    IPV4_RUN(StreamTCP),
    U16(72, HOST(StreamTCP, SourcePort)),
    U16(74, HOST(StreamTCP, DestPort)),
    U16(76, HOST(StreamTCP, Window)),
    Copy(78, HOST(StreamTCP, reserved), 2),
    U32(80, HOST(StreamTCP, TCPAck)),
    U32(84, HOST(StreamTCP, TCPSequence)),
    Copy(88, HOST(StreamTCP, Flags), 4),
    ARP_ROUND(StreamTCP),
};
constexpr FieldMap kRtp[] = {IPV4_RUN(StreamRTP),
                             UDP_PORTS(StreamRTP),
                             Copy(78, HOST(StreamRTP, extra1), 2),
                             U32(80, HOST(StreamRTP, RTPSyncSource)),
                             Copy(84, HOST(StreamRTP, RTPPayloadType), 2),
                             Copy(86, HOST(StreamRTP, extra2), 18)};
constexpr FieldMap kRtpVlan[] = {IPV4_RUN(StreamRTPVLAN),
                                 UDP_PORTS(StreamRTPVLAN),
                                 Tag(78, HOST(StreamRTPVLAN, VLAN_Pri)),
                                 U32(80, HOST(StreamRTPVLAN, RTPSyncSource)),
                                 Copy(84, HOST(StreamRTPVLAN, RTPPayloadType), 1),
                                 Copy(85, HOST(StreamRTPVLAN, ucUDPChecksumEnable), 1),
                                 Zero(86, 18)};
constexpr FieldMap kIcmpVlan[] = {
    IPV4_RUN(StreamICMPVLAN), Copy(72, HOST(StreamICMPVLAN, ucType), 2),
    U16(74, HOST(StreamICMPVLAN, uiIdentifier)), ARP_ROUND(StreamICMPVLAN)};
constexpr FieldMap kUdpDhcp[] = {IPV4_RUN(StreamUDPDHCP), UDP_PORTS(StreamUDPDHCP),
                                 Copy(78, HOST(StreamUDPDHCP, DHCPRelayIP), 6), Zero(84, 8),
                                 ARP_RANGE(StreamUDPDHCP)};

struct StreamKindCodec {
    int32_t kind;
    int32_t host_size;
    std::span<const FieldMap> fields;
    bool decodes_fields; // an information read decodes the fields, else copies 64 bytes
};

// Host sizes as every size lookup of the driver gives them (an ICMP VLAN record is 124 bytes).
const StreamKindCodec kStreamCodecs[] = {
    {0, 108, kRawHeader, false}, {1, 108, kRawHeader, false}, {2, 108, kIp, true},
    {3, 108, kIpx, true},        {4, 108, kUdp, true},        {6, 112, kIpVlan, false},
    {7, 112, kUdpVlan, false},   {8, 108, kSockwell, false},  {9, 108, kIcmp, false},
    {10, 112, kTcpVlan, false},  {11, 108, kTcp, false},      {13, 108, kRtp, true},
    {14, 116, kRtpVlan, true},   {29, 124, kIcmpVlan, false}, {99, 108, kUdpDhcp, true},
};

const StreamKindCodec* FindStreamCodec(int32_t kind) {
    for (const StreamKindCodec& codec : kStreamCodecs) {
        if (codec.kind == kind) {
            return &codec;
        }
    }
    return nullptr;
}

uint16_t HostU16(const uint8_t* host, int32_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, host + offset, sizeof value);
    return value;
}

void SetHostU16(uint8_t* host, int32_t offset, uint16_t value) {
    std::memcpy(host + offset, &value, sizeof value);
}

bool Inside(int32_t offset, int32_t count, int32_t length) {
    return offset >= 0 && count >= 0 && offset + count <= length;
}

// Host bytes of a field (the tag spans its three 16-bit values).
int32_t HostExtent(const FieldMap& field) {
    return field.op == FieldOp::kZero ? 0 : field.op == FieldOp::kWide ? 8 : field.count;
}
int32_t CardExtent(const FieldMap& field) {
    return field.op == FieldOp::kTag ? 2 : field.op == FieldOp::kWide ? 4 : field.count;
}

} // namespace

bool EncodeFields(uint8_t* card, int32_t card_length, const uint8_t* host, int32_t host_length,
                  const FieldMap* fields, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const FieldMap& f = fields[i];
        if (!Inside(f.card, CardExtent(f), card_length) ||
            !Inside(f.host, HostExtent(f), host_length)) {
            return false;
        }
        switch (f.op) {
        case FieldOp::kCopy:
            std::memcpy(card + f.card, host + f.host, f.count);
            break;
        case FieldOp::kU16:
            WriteU16BE(card, f.card, HostU16(host, f.host));
            break;
        case FieldOp::kU32: {
            uint32_t value = 0;
            std::memcpy(&value, host + f.host, sizeof value);
            WriteU32BE(card, f.card, value);
            break;
        }
        case FieldOp::kTag:
            WriteU16BE(card, f.card,
                       PackVlanTag(HostU16(host, f.host), HostU16(host, f.host + 2),
                                   HostU16(host, f.host + 4)));
            break;
        case FieldOp::kZero:
            std::memset(card + f.card, 0, f.count);
            break;
        case FieldOp::kWide: {
            uint32_t low = 0;
            std::memcpy(&low, host + f.host + 4, sizeof low);
            WriteU32BE(card, f.card, low);
            break;
        }
        }
    }
    return true;
}

bool DecodeFields(uint8_t* host, int32_t host_length, const uint8_t* card, int32_t card_length,
                  const FieldMap* fields, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const FieldMap& f = fields[i];
        if (!Inside(f.card, CardExtent(f), card_length) ||
            !Inside(f.host, HostExtent(f), host_length)) {
            return false;
        }
        switch (f.op) {
        case FieldOp::kCopy:
            std::memcpy(host + f.host, card + f.card, f.count);
            break;
        case FieldOp::kU16:
            SetHostU16(host, f.host, ReadU16BE(card, f.card));
            break;
        case FieldOp::kU32: {
            const uint32_t value = ReadU32BE(card, f.card);
            std::memcpy(host + f.host, &value, sizeof value);
            break;
        }
        case FieldOp::kTag: {
            const uint16_t tag = ReadU16BE(card, f.card);
            SetHostU16(host, f.host, static_cast<uint16_t>(tag >> 13));
            SetHostU16(host, f.host + 2, static_cast<uint16_t>((tag >> 12) & 1u));
            SetHostU16(host, f.host + 4, static_cast<uint16_t>(tag & 0xFFFu));
            break;
        }
        case FieldOp::kZero:
            break;
        case FieldOp::kWide: {
            const uint32_t halves[2] = {0, ReadU32BE(card, f.card)};
            std::memcpy(host + f.host, halves, sizeof halves);
            break;
        }
        }
    }
    return true;
}

int32_t EncodeStreamRecord(uint8_t* card, const void* host, int32_t host_length, int32_t kind) {
    const StreamKindCodec* codec = FindStreamCodec(kind);
    if (codec == nullptr || host == nullptr || host_length != codec->host_size) {
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(host);
    EncodeFields(card, kStreamCardSize, bytes, host_length, kHead,
                 static_cast<int32_t>(std::size(kHead)));
    EncodeFields(card, kStreamCardSize, bytes, host_length, codec->fields.data(),
                 static_cast<int32_t>(codec->fields.size()));
    return kStreamCardSize;
}

int32_t DecodeStreamRecord(void* host, int32_t host_length, const uint8_t* card, int32_t kind) {
    const StreamKindCodec* codec = FindStreamCodec(kind);
    const int32_t size = codec != nullptr ? codec->host_size : 108;
    if (host == nullptr || host_length < size) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(host);
    DecodeFields(bytes, size, card, kStreamCardSize, kHead, static_cast<int32_t>(std::size(kHead)));
    if (codec != nullptr && codec->decodes_fields) {
        DecodeFields(bytes, size, card, kStreamCardSize, codec->fields.data(),
                     static_cast<int32_t>(codec->fields.size()));
        if (kind == 2 || kind == 4) {
            // The card's running sequence number, as the card keeps it.
            std::memcpy(bytes + offsetof(StreamIP, uiActualSequenceNumber), card + 90, 2);
        }
    } else {
        std::memcpy(bytes + 44, card + 40, 64);
    }
    return size;
}

namespace {

// How many values a field holds and how wide each is; 0 values for a field the card record
// leaves out (the alignment pads).
void FieldShape(const FieldLayout& field, uint32_t* width, uint32_t* values) {
    *width = ParserWidth(field.code);
    if (field.read == FieldRead::Unread && std::string_view(field.key).starts_with("pad")) {
        *values = 0;
        return;
    }
    if (*width == 0 || *width == 8) {
        *width = 1;
    }
    *values = field.size / *width;
}

} // namespace

int32_t CardSizeByLayout(const RecordLayout& layout) {
    uint32_t total = 0;
    for (const FieldLayout& field : layout.fields) {
        uint32_t width = 0, values = 0;
        FieldShape(field, &width, &values);
        total += width * values;
    }
    return static_cast<int32_t>(total);
}

int32_t EncodeByLayout(uint8_t* card, int32_t capacity, const void* host, int32_t host_length,
                       const RecordLayout& layout) {
    if (host == nullptr || host_length < static_cast<int32_t>(layout.size) ||
        CardSizeByLayout(layout) > capacity) {
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(host);
    int32_t at = 0;
    for (const FieldLayout& field : layout.fields) {
        uint32_t width = 0, values = 0;
        FieldShape(field, &width, &values);
        for (uint32_t i = 0; i < values; ++i) {
            const uint8_t* from = bytes + field.offset + i * width;
            if (width == 2) {
                uint16_t value = 0;
                std::memcpy(&value, from, 2);
                WriteU16BE(card, at, value);
            } else if (width == 4) {
                uint32_t value = 0;
                std::memcpy(&value, from, 4);
                WriteU32BE(card, at, value);
            } else {
                card[at] = *from;
            }
            at += static_cast<int32_t>(width);
        }
    }
    return at;
}

int32_t DecodeByLayout(void* host, int32_t host_length, const uint8_t* card, int32_t card_length,
                       const RecordLayout& layout) {
    if (host == nullptr || host_length < static_cast<int32_t>(layout.size) ||
        CardSizeByLayout(layout) > card_length) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(host);
    int32_t at = 0;
    for (const FieldLayout& field : layout.fields) {
        uint32_t width = 0, values = 0;
        FieldShape(field, &width, &values);
        for (uint32_t i = 0; i < values; ++i) {
            uint8_t* to = bytes + field.offset + i * width;
            if (width == 2) {
                const uint16_t value = ReadU16BE(card, at);
                std::memcpy(to, &value, 2);
            } else if (width == 4) {
                const uint32_t value = ReadU32BE(card, at);
                std::memcpy(to, &value, 4);
            } else {
                *to = card[at];
            }
            at += static_cast<int32_t>(width);
        }
    }
    return at;
}

} // namespace qvtbx
