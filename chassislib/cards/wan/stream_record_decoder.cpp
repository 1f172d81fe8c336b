// The stream wire record of the frame-relay cards read back into the host stream record: the
// inverse of the link's stream encoder.
#include "cards/wan/fr_codec.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"

#include <cstring>

namespace qvtbx {
namespace {

template <size_t N> void GetBytes(uint8_t (&bytes)[N], const uint8_t* wire, int32_t offset) {
    std::memcpy(bytes, wire + offset, N);
}

void DecodeHead(StreamTarnbox& head, const uint8_t* wire) {
    head.ucActive = wire[0];
    head.ucProtocolType = wire[1];
    head.ucRandomLength = wire[2];
    head.ucRandomData = wire[3];
    head.uiFrameLength = ReadU16BE(wire, 4);
    head.uiVFD1Offset = ReadU16BE(wire, 6);
    head.ucVFD1Range = wire[8];
    head.ucVFD1Pattern = wire[9];
    head.ulVFD1PatternCount = ReadU32BE(wire, 10);
    GetBytes(head.ucVFD1StartVal, wire, 14);
    head.uiVFD2Offset = ReadU16BE(wire, 20);
    head.ucVFD2Range = wire[22];
    head.ucVFD2Pattern = wire[23];
    head.ulVFD2PatternCount = ReadU32BE(wire, 24);
    GetBytes(head.ucVFD2StartVal, wire, 28);
    head.uiVFD3Offset = ReadU16BE(wire, 34);
    head.uiVFD3Range = ReadU16BE(wire, 36);
    head.ucVFD3Enable = wire[38];
    head.ucTagField = wire[39];
}

template <typename Record> void DecodeIpv4Run(Record& stream, const uint8_t* wire) {
    GetBytes(stream.DestinationMAC, wire, 40);
    GetBytes(stream.SourceMAC, wire, 46);
    stream.TypeOfService = wire[52];
    stream.TimeToLive = wire[53];
    stream.InitialSequenceNumber = ReadU16BE(wire, 54);
    GetBytes(stream.DestinationIP, wire, 56);
    GetBytes(stream.SourceIP, wire, 60);
    GetBytes(stream.Netmask, wire, 64);
    GetBytes(stream.Gateway, wire, 68);
    stream.ulARPStart = ReadU32BE(wire, 92);
    stream.ulARPEnd = ReadU32BE(wire, 96);
    stream.ulARPGap = ReadU32BE(wire, 100);
}

template <typename Record>
void Update(uint8_t* record, void (*decode)(Record&, const uint8_t*), const uint8_t* wire) {
    Record host;
    std::memcpy(&host, record, sizeof host);
    decode(host, wire);
    std::memcpy(record, &host, sizeof host);
}

void DecodeIp(StreamIP& stream, const uint8_t* wire) {
    DecodeIpv4Run(stream, wire);
    stream.Protocol = wire[72];
}

void DecodeUdp(StreamUDP& stream, const uint8_t* wire) {
    DecodeIpv4Run(stream, wire);
    stream.UDPSrc = ReadU16BE(wire, 72);
    stream.UDPDest = ReadU16BE(wire, 74);
    stream.UDPLen = ReadU16BE(wire, 76);
}

void DecodeIpx(StreamIPX& stream, const uint8_t* wire) {
    GetBytes(stream.DestinationMAC, wire, 40);
    GetBytes(stream.SourceMAC, wire, 46);
    stream.IPXlen = ReadU16BE(wire, 52);
    stream.IPXhop = wire[54];
    stream.IPXtype = wire[55];
    GetBytes(stream.IPXdst, wire, 56);
    GetBytes(stream.IPXdstHost, wire, 60);
    stream.IPXdstSocket = ReadU16BE(wire, 66);
    GetBytes(stream.IPXsrc, wire, 68);
    GetBytes(stream.IPXsrcHost, wire, 72);
    stream.IPXsrcSocket = ReadU16BE(wire, 78);
}

constexpr int32_t kHeadResult = 40;
constexpr int32_t kRawPart = 64;

} // namespace

int32_t DecodeStreamRecord(uint8_t* record, const uint8_t* wire, int32_t kind) {
    Update<StreamTarnbox>(record, DecodeHead, wire);
    if (kind < 0 || record[1] != kind) {
        return kHeadResult;
    }
    switch (kind) {
    case STREAM_PROTOCOL_IP:
        Update<StreamIP>(record, DecodeIp, wire);
        break;
    case STREAM_PROTOCOL_IPX:
        Update<StreamIPX>(record, DecodeIpx, wire);
        break;
    case STREAM_PROTOCOL_UDP:
        Update<StreamUDP>(record, DecodeUdp, wire);
        break;
    default:
        std::memcpy(record + offsetof(StreamTarnbox, ProtocolHeader), wire + 40, kRawPart);
    }
    return 1;
}

} // namespace qvtbx
