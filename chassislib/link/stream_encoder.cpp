// The wire form of a stream definition: a 108-byte host record (naturally aligned, host byte
// order) becomes a packed big-endian record of 104 bytes. The 44-byte head loses its two pad
// bytes; the 64 bytes behind it go over as stored (raw header) or field by field (IP, UDP, IPX).
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"
#include "link/link_port.h"

#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kHostRecordSize = 108, kWireRecordSize = 104, kWireHeadSize = 40;
static_assert(sizeof(StreamTarnbox) == kHostRecordSize && sizeof(StreamIP) == kHostRecordSize &&
              sizeof(StreamUDP) == kHostRecordSize && sizeof(StreamIPX) == kHostRecordSize);

template <typename Record> Record ReadRecord(const void* record) {
    Record host;
    std::memcpy(&host, record, sizeof host);
    return host;
}

template <size_t N> void PutBytes(uint8_t* wire, int32_t offset, const uint8_t (&bytes)[N]) {
    std::memcpy(wire + offset, bytes, N);
}

// Bytes 0 to 39: the head common to every stream record.
void EncodeHead(uint8_t* wire, const StreamTarnbox& head) {
    PutByte(wire, 0, head.ucActive);
    PutByte(wire, 1, head.ucProtocolType);
    PutByte(wire, 2, head.ucRandomLength);
    PutByte(wire, 3, head.ucRandomData);
    WriteU16BE(wire, 4, head.uiFrameLength);
    WriteU16BE(wire, 6, head.uiVFD1Offset);
    PutByte(wire, 8, head.ucVFD1Range);
    PutByte(wire, 9, head.ucVFD1Pattern);
    WriteU32BE(wire, 10, head.ulVFD1PatternCount);
    PutBytes(wire, 14, head.ucVFD1StartVal);
    WriteU16BE(wire, 20, head.uiVFD2Offset);
    PutByte(wire, 22, head.ucVFD2Range);
    PutByte(wire, 23, head.ucVFD2Pattern);
    WriteU32BE(wire, 24, head.ulVFD2PatternCount);
    PutBytes(wire, 28, head.ucVFD2StartVal);
    WriteU16BE(wire, 34, head.uiVFD3Offset);
    WriteU16BE(wire, 36, head.uiVFD3Range);
    PutByte(wire, 38, head.ucVFD3Enable);
    PutByte(wire, 39, head.ucTagField);
}

// Bytes 40 to 71 and 92 to 103, shared by the IP and UDP records.
template <typename Record> void EncodeIpv4Run(uint8_t* wire, const Record& stream) {
    PutBytes(wire, 40, stream.DestinationMAC);
    PutBytes(wire, 46, stream.SourceMAC);
    PutByte(wire, 52, stream.TypeOfService);
    PutByte(wire, 53, stream.TimeToLive);
    WriteU16BE(wire, 54, stream.InitialSequenceNumber);
    PutBytes(wire, 56, stream.DestinationIP);
    PutBytes(wire, 60, stream.SourceIP);
    PutBytes(wire, 64, stream.Netmask);
    PutBytes(wire, 68, stream.Gateway);
    WriteU32BE(wire, 92, stream.ulARPStart);
    WriteU32BE(wire, 96, stream.ulARPEnd);
    WriteU32BE(wire, 100, stream.ulARPGap);
}

void EncodeRawHeader(uint8_t* wire, const void* record) {
    PutBytes(wire, kWireHeadSize, ReadRecord<StreamTarnbox>(record).ProtocolHeader);
}

void EncodeIp(uint8_t* wire, const void* record) {
    const StreamIP stream = ReadRecord<StreamIP>(record);
    EncodeIpv4Run(wire, stream);
    PutByte(wire, 72, stream.Protocol);
    std::memset(wire + 73, 0, 19);
}

void EncodeUdp(uint8_t* wire, const void* record) {
    const StreamUDP stream = ReadRecord<StreamUDP>(record);
    EncodeIpv4Run(wire, stream);
    WriteU16BE(wire, 72, stream.UDPSrc);
    WriteU16BE(wire, 74, stream.UDPDest);
    WriteU16BE(wire, 76, stream.UDPLen);
    std::memset(wire + 78, 0, 14);
}

void EncodeIpx(uint8_t* wire, const void* record) {
    const StreamIPX stream = ReadRecord<StreamIPX>(record);
    PutBytes(wire, 40, stream.DestinationMAC);
    PutBytes(wire, 46, stream.SourceMAC);
    WriteU16BE(wire, 52, stream.IPXlen);
    PutByte(wire, 54, stream.IPXhop);
    PutByte(wire, 55, stream.IPXtype);
    PutBytes(wire, 56, stream.IPXdst);
    PutBytes(wire, 60, stream.IPXdstHost);
    WriteU16BE(wire, 66, stream.IPXdstSocket);
    PutBytes(wire, 68, stream.IPXsrc);
    PutBytes(wire, 72, stream.IPXsrcHost);
    WriteU16BE(wire, 78, stream.IPXsrcSocket);
    std::memset(wire + 80, 0, 24);
}

using BodyEncoder = void (*)(uint8_t*, const void*);

// By stream protocol selector; the ARP selector and those above it have no wire form here.
constexpr BodyEncoder kBodyEncoders[] = {
    /* STREAM_PROTOCOL_TARNBOX */ EncodeRawHeader,
    /* STREAM_PROTOCOL_8023 */ EncodeRawHeader,
    /* STREAM_PROTOCOL_IP */ EncodeIp,
    /* STREAM_PROTOCOL_IPX */ EncodeIpx,
    /* STREAM_PROTOCOL_UDP */ EncodeUdp,
};
static_assert(std::size(kBodyEncoders) == STREAM_PROTOCOL_ARP);

} // namespace

int32_t LinkPort::EncodeStructure(uint8_t* destination, const void* record, int32_t record_length,
                                  uint32_t selector) {
    if (destination == nullptr || record == nullptr || record_length != kHostRecordSize ||
        selector >= std::size(kBodyEncoders)) {
        return 0;
    }
    EncodeHead(destination, ReadRecord<StreamTarnbox>(record));
    kBodyEncoders[selector](destination, record);
    return kWireRecordSize;
}

} // namespace qvtbx
