// Stream extension messages of the processor cards: the body of controller message 0x1026 that
// adds an MPLS label stack, a chain of IPv6 extension headers or an IPv4 tunnel around an IPv6
// stream (a 20-byte header naming the streams and the kind, two leading records, then one
// fixed-size record per caller structure), the counter and rate group request 0x0608, and the
// small operations on a stream's list of protocol codes. Bodies are big-endian.
#pragma once

#include <cstdint>

namespace qvtbx {

// Extension kinds, as the driver's header-kind function names them.
inline constexpr int32_t kExtensionLabelStack = 8;
inline constexpr int32_t kExtensionIPv6 = 27;
inline constexpr int32_t kExtensionTunnel = 28;
inline constexpr int32_t kExtensionHeaderSize = 20;
// The card's record of one IPv6 extension header.
inline constexpr int32_t kIPv6ExtensionRecordSize = 96;
// Room of a stream's protocol code list.
inline constexpr int32_t kProtocolCodeRoom = 32;
// Header kinds of the plain streams (7) and of the 128-byte plain streams (15).
inline constexpr int32_t kPlainStreamHeaderKind = 7;
inline constexpr int32_t kPlain128StreamHeaderKind = 15;

// The extension kind of an iType (kExtension...), or 0 for an iType that is not an extension.
int32_t StreamExtensionKind(int32_t iType);

// The whole 0x1026 body for an extension iType into `body` (room for `capacity` bytes): the
// body length, -38 for a size that is not a multiple of the structure, -14 without a record,
// -5 for a header the card cannot carry or a body larger than the room.
int32_t EncodeStreamExtension(int32_t iType, int32_t iType2, int32_t iType3, const void* record,
                              int32_t size, int32_t card_type, uint8_t* body, int32_t capacity);

// The 20-byte header: 20.
int32_t EncodeExtensionHeader(int32_t iType, uint8_t* body, int32_t iType2, int32_t iType3,
                              int32_t count, int32_t extension_kind, int32_t card_type);
// The records after the header at body + offset; each answers the bytes written.
int32_t EncodeLabelStackRecords(uint8_t* body, int32_t offset, const uint8_t* lists, int32_t count);
// -5 for an iType outside the IPv6 extension range or a header the card cannot carry.
int32_t EncodeIPv6ExtensionRecords(int32_t iType, uint8_t* body, int32_t offset,
                                   const uint8_t* headers, int32_t count, int32_t card_type);
int32_t EncodeTunnelRecords(int32_t iType, uint8_t* body, int32_t offset, const uint8_t* tunnels,
                            int32_t count);

inline constexpr int32_t kCounterRequestSize = 8;
// The 8-byte counter or rate group request of an iType: 8, or -5 for another iType.
int32_t EncodeCounterRequest(uint8_t* body, int32_t iType);

// Inserts a protocol code at its fixed place in a list of *count codes (39 after the outermost
// code, 42 in front, 53 after the first 48; other codes change nothing): 0, or -5 when the list
// is full.
int32_t InsertProtocolCode(uint16_t* codes, int32_t* count, uint16_t code);
// 1 when the header description (a 32-bit count, then big-endian 16-bit codes) has the label
// stack code as its second code, else 0.
int32_t HasLabelStackCode(const uint8_t* description);
// The rewriting of a complete list that signalling ATM cards need, by header kind and the
// stream record's protocol type; -5 for an unknown protocol type of a plain single stream iType
// (or a full list), else 0.
int32_t AdjustProtocolCodes(int32_t header_kind, uint16_t* codes, int32_t* count,
                            int32_t protocol_type, bool plain_single_stream);

} // namespace qvtbx
