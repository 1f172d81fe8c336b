// The records an IPv4 flow hands to the chassis library, checked here against the layout the
// flows write them in: the typed stream and its extension, and the records of the stream
// configuration object functions. The flows zero every record before they fill it.
#pragma once

#include "api/stream_config_exports.h"
#include "catalogue/structs/typed_structures.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The typed IPv4 stream: the first stream exactly as written to the card.
static_assert(sizeof(StreamIP) == 108);
static_assert(offsetof(StreamIP, ucProtocolType) == 1 && offsetof(StreamIP, ucRandomLength) == 2 &&
              offsetof(StreamIP, ucRandomData) == 3 && offsetof(StreamIP, uiFrameLength) == 4 &&
              offsetof(StreamIP, ulVFD1PatternCount) == 12 &&
              offsetof(StreamIP, ucVFD1StartVal) == 16 &&
              offsetof(StreamIP, ulVFD2PatternCount) == 28 &&
              offsetof(StreamIP, ucVFD3Enable) == 42 && offsetof(StreamIP, ucTagField) == 43);
static_assert(offsetof(StreamIP, DestinationMAC) == 44 && offsetof(StreamIP, SourceMAC) == 50 &&
              offsetof(StreamIP, TypeOfService) == 56 && offsetof(StreamIP, TimeToLive) == 57 &&
              offsetof(StreamIP, InitialSequenceNumber) == 58 &&
              offsetof(StreamIP, DestinationIP) == 60 && offsetof(StreamIP, SourceIP) == 64 &&
              offsetof(StreamIP, Netmask) == 68 && offsetof(StreamIP, Gateway) == 72 &&
              offsetof(StreamIP, Protocol) == 76 &&
              offsetof(StreamIP, uiActualSequenceNumber) == 94 &&
              offsetof(StreamIP, ulARPStart) == 96 && offsetof(StreamIP, ulARPGap) == 104);

// The stream extension: rate, burst layout, checks and the custom stream id.
static_assert(sizeof(L3StreamExtension) == 64);
static_assert(offsetof(L3StreamExtension, ulFrameRate) == 0 &&
              offsetof(L3StreamExtension, ulTxMode) == 4 &&
              offsetof(L3StreamExtension, ulBurstCount) == 8 &&
              offsetof(L3StreamExtension, ulMBurstCount) == 12 &&
              offsetof(L3StreamExtension, ulBurstGap) == 16 &&
              offsetof(L3StreamExtension, ulStartOffset) == 28 &&
              offsetof(L3StreamExtension, ucDataCheckEnable) == 36 &&
              offsetof(L3StreamExtension, ucRandomBGEnable) == 38 &&
              offsetof(L3StreamExtension, ucDataIntegrityErrorEnable) == 39 &&
              offsetof(L3StreamExtension, ulCustomStreamID) == 44 &&
              offsetof(L3StreamExtension, ucEnableCustomStreamID) == 48);

// The stream-object records: stream and copy record, header information and its copy form,
// transmit configuration information and the transmit configuration itself.
static_assert(sizeof(BKStreamRequest) == 76 && offsetof(BKStreamRequest, ulStreamIndex) == 4 &&
              offsetof(BKStreamRequest, uiCount) == 8);
static_assert(sizeof(BKProtocolHeaderRequest) == 48 &&
              offsetof(BKProtocolHeaderRequest, uiStreamIndex) == 4 &&
              offsetof(BKProtocolHeaderRequest, ucPerStream) == 6 &&
              offsetof(BKProtocolHeaderRequest, uiCount) == 10 &&
              offsetof(BKProtocolHeaderRequest, uiHeaderKind) == 12);
static_assert(sizeof(BKProtocolHeaderCopy) == 44 &&
              offsetof(BKProtocolHeaderCopy, uiStreamIndex) == 4 &&
              offsetof(BKProtocolHeaderCopy, uiHeaderNumber) == 6 &&
              offsetof(BKProtocolHeaderCopy, uiCount) == 8 &&
              offsetof(BKProtocolHeaderCopy, uiHeaderKind) == 10);
static_assert(sizeof(BKTxConfigRequest) == 40 && offsetof(BKTxConfigRequest, uiStreamIndex) == 4 &&
              offsetof(BKTxConfigRequest, uiCount) == 6);
static_assert(sizeof(BKTxConfig) == 164 && offsetof(BKTxConfig, ulFrameLength) == 4 &&
              offsetof(BKTxConfig, ucSignature) == 12 &&
              offsetof(BKTxConfig, ucRandomBackground) == 14 &&
              offsetof(BKTxConfig, ucRandomLength) == 15 &&
              offsetof(BKTxConfig, ucEnableCustomStreamID) == 16 &&
              offsetof(BKTxConfig, ulCustomStreamID) == 20 &&
              offsetof(BKTxConfig, ucDataCheck) == 26 &&
              offsetof(BKTxConfig, ucDataIntegrityError) == 27);
static_assert(sizeof(BKEthernetHeader) == 28 && offsetof(BKEthernetHeader, ucSourceMAC) == 0 &&
              offsetof(BKEthernetHeader, ucDestinationMAC) == 6);
static_assert(sizeof(BKIPv4Header) == 42 && offsetof(BKIPv4Header, ucTimeToLive) == 1 &&
              offsetof(BKIPv4Header, uiInitialSequenceNumber) == 2 &&
              offsetof(BKIPv4Header, ucDestinationIP) == 4 &&
              offsetof(BKIPv4Header, ucSourceIP) == 8 && offsetof(BKIPv4Header, ucNetmask) == 12 &&
              offsetof(BKIPv4Header, ucGateway) == 16 && offsetof(BKIPv4Header, ucProtocol) == 20);

// The stream kind of an IPv4 stream and the mode of a fresh extension.
inline constexpr uint8_t kStreamProtocolIp = 2;
inline constexpr uint32_t kExtensionFrameRate = 100;
inline constexpr uint32_t kExtensionTxMode = 3;

// The numbers the stream-object path gives its headers in a copy (creation order).
inline constexpr uint16_t kEthernetHeaderNumber = 0;
inline constexpr uint16_t kIpv4HeaderNumber = 1;

} // namespace RillwayApi
