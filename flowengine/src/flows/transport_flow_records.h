// The records a UDP or TCP flow hands to the chassis library, checked against the layout the
// flows write them in. The TCP numbers sit in opposite orders: acknowledgement before sequence in
// the typed stream, sequence before acknowledgement in the header object.
#pragma once

#include "api/stream_config_exports.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/typed_structures.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// Both typed streams share the IPv4 stream's leading bytes up to its gateway.
inline constexpr size_t kIpv4SharedBytes = 76;
static_assert(offsetof(StreamIP, Gateway) + 4 == kIpv4SharedBytes);

static_assert(sizeof(StreamUDP) == 108);
static_assert(offsetof(StreamUDP, DestinationMAC) == 44 && offsetof(StreamUDP, Gateway) == 72 &&
              offsetof(StreamUDP, UDPSrc) == 76 && offsetof(StreamUDP, UDPDest) == 78 &&
              offsetof(StreamUDP, UDPLen) == 80 && offsetof(StreamUDP, ucUDPChecksumEnable) == 82 &&
              offsetof(StreamUDP, uiActualSequenceNumber) == 94 &&
              offsetof(StreamUDP, ulARPStart) == 96 && offsetof(StreamUDP, ulARPGap) == 104);

static_assert(sizeof(StreamTCP) == 108);
static_assert(offsetof(StreamTCP, DestinationMAC) == 44 && offsetof(StreamTCP, Gateway) == 72 &&
              offsetof(StreamTCP, SourcePort) == 76 && offsetof(StreamTCP, DestPort) == 78 &&
              offsetof(StreamTCP, Window) == 80 && offsetof(StreamTCP, TCPAck) == 84 &&
              offsetof(StreamTCP, TCPSequence) == 88 && offsetof(StreamTCP, Flags) == 92 &&
              offsetof(StreamTCP, ulARPOut) == 96 && offsetof(StreamTCP, ulARPGap) == 104);

static_assert(sizeof(StreamRTP) == 108);
static_assert(offsetof(StreamRTP, Gateway) == 72 && offsetof(StreamRTP, UDPSrc) == 76 &&
              offsetof(StreamRTP, UDPDest) == 78 && offsetof(StreamRTP, UDPLen) == 80 &&
              offsetof(StreamRTP, RTPSyncSource) == 84 &&
              offsetof(StreamRTP, RTPPayloadType) == 88 &&
              offsetof(StreamRTP, ucUDPChecksumEnable) == 89);

// A field of consecutive streams rewritten with a value per stream.
static_assert(sizeof(Layer3ModifyStreamArray) == 32788 &&
              offsetof(Layer3ModifyStreamArray, ulCount) == 4 &&
              offsetof(Layer3ModifyStreamArray, ulField) == 8 &&
              offsetof(Layer3ModifyStreamArray, ulFieldCount) == 12 &&
              offsetof(Layer3ModifyStreamArray, ulFieldRepeat) == 16 &&
              offsetof(Layer3ModifyStreamArray, ulData) == 20);
inline constexpr uint32_t kModifyArrayValues = 8192;
static_assert(sizeof(Layer3ModifyStreamArray::ulData) == 4 * kModifyArrayValues);
// Field codes of the array.
inline constexpr uint32_t kArrayFieldSourcePort = 8;
inline constexpr uint32_t kArrayFieldDestinationPort = 9;

static_assert(sizeof(BKUDPHeader) == 22 && offsetof(BKUDPHeader, uiDestPort) == 2 &&
              offsetof(BKUDPHeader, uiLength) == 4);
static_assert(sizeof(BKTCPHeader) == 36 && offsetof(BKTCPHeader, uiDestPort) == 2 &&
              offsetof(BKTCPHeader, ulSequence) == 4 &&
              offsetof(BKTCPHeader, ulAcknowledgement) == 8 &&
              offsetof(BKTCPHeader, ucFlags) == 13 && offsetof(BKTCPHeader, uiWindow) == 14);

// Stream kinds of the typed records.
inline constexpr uint8_t kStreamProtocolUdp = 4;
inline constexpr uint8_t kStreamProtocolTcp = 11;
inline constexpr uint8_t kStreamProtocolRtp = 13;

// The number the stream-object path gives the transport header in a copy (after Ethernet, IPv4).
inline constexpr uint16_t kTransportHeaderNumber = 2;

} // namespace RillwayApi
