// Classic stream records with every field that a processor card's stream definition carries
// set, for the tests of the definitions and of the driver that sends them.
#pragma once

#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace stream_records {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

inline Bytes Counting(size_t count, uint8_t start) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(start + i);
    }
    return bytes;
}

template <typename R> inline void SetHead(R& r, uint8_t protocol_type) {
    r.ucActive = 1;
    r.ucProtocolType = protocol_type;
    r.ucRandomLength = 1;
    r.ucTagField = 1;
    r.uiFrameLength = 0x05DC;
}

template <typename R> inline void SetEthernet(R& r) {
    const Bytes source = Counting(6, 0x10), destination = Counting(6, 0x20);
    std::memcpy(r.SourceMAC, source.data(), 6);
    std::memcpy(r.DestinationMAC, destination.data(), 6);
    if constexpr (requires { r.VLAN_Pri; }) {
        r.VLAN_Pri = 5;
        r.VLAN_Cfi = 1;
        r.VLAN_Vid = 0x123;
    }
}

template <typename R> inline void SetIpv4(R& r) {
    r.TypeOfService = 0x2E;
    r.TimeToLive = 0x40;
    r.InitialSequenceNumber = 0xA1B2;
    for (int i = 0; i < 4; ++i) {
        r.DestinationIP[i] = static_cast<uint8_t>(0x30 + i);
        r.SourceIP[i] = static_cast<uint8_t>(0x40 + i);
        r.Netmask[i] = static_cast<uint8_t>(0x50 + i);
        r.Gateway[i] = static_cast<uint8_t>(0x60 + i);
    }
}

template <typename R> inline void SetIpv6(R& r) {
    r.ucTrafficClass = 0x71;
    r.ucNextHeader = 0x72;
    r.ucHopLimit = 0x73;
    r.ulFlowLabel = 0x000ABCDE;
    for (int i = 0; i < 16; ++i) {
        r.SourceIP[i] = static_cast<uint8_t>(0x80 + i);
        r.DestinationIP[i] = static_cast<uint8_t>(0x90 + i);
        r.RouterIP[i] = static_cast<uint8_t>(0xA0 + i);
    }
    r.ucPayloadLengthError = 1;
}

template <typename R> inline void SetTcp(R& r) {
    r.SourcePort = 0x1F90;
    r.DestPort = 0x0050;
    r.TCPSequence = 0x11223344;
    if constexpr (requires { r.TCPAck; }) {
        r.TCPAck = 0x55667788;
    }
    r.Flags = 0x18;
    r.Window = 0xFAF0;
}

template <typename R> inline void SetUdp(R& r) {
    r.UDPSrc = 0x0401;
    r.UDPDest = 0x0402;
    r.UDPLen = 0x0403;
}

inline StreamIP MakeIp() {
    StreamIP r{};
    SetHead(r, STREAM_PROTOCOL_IP);
    SetEthernet(r);
    SetIpv4(r);
    r.Protocol = 17;
    return r;
}

inline StreamIPVLAN MakeIpVlan() {
    StreamIPVLAN r{};
    SetHead(r, STREAM_PROTOCOL_IP_VLAN);
    SetEthernet(r);
    SetIpv4(r);
    r.Protocol = 6;
    return r;
}

inline StreamIPX MakeIpx() {
    StreamIPX r{};
    SetHead(r, STREAM_PROTOCOL_IPX);
    SetEthernet(r);
    r.IPXlen = 0x0102;
    r.IPXhop = 3;
    r.IPXtype = 4;
    const Bytes net = Counting(4, 0xB0), host = Counting(6, 0xC0);
    std::memcpy(r.IPXdst, net.data(), 4);
    std::memcpy(r.IPXdstHost, host.data(), 6);
    r.IPXdstSocket = 0x0451;
    std::memcpy(r.IPXsrc, host.data(), 4);
    std::memcpy(r.IPXsrcHost, net.data(), 4);
    r.IPXsrcSocket = 0x0452;
    return r;
}

inline StreamTCP MakeTcp() {
    StreamTCP r{};
    SetHead(r, STREAM_PROTOCOL_TCP);
    SetEthernet(r);
    SetIpv4(r);
    SetTcp(r);
    return r;
}

inline StreamTCPVLAN MakeTcpVlan() {
    StreamTCPVLAN r{};
    SetHead(r, STREAM_PROTOCOL_TCP_VLAN);
    SetEthernet(r);
    SetIpv4(r);
    SetTcp(r);
    return r;
}

inline StreamUDP MakeUdp() {
    StreamUDP r{};
    SetHead(r, STREAM_PROTOCOL_UDP);
    SetEthernet(r);
    SetIpv4(r);
    SetUdp(r);
    return r;
}

inline StreamUDPVLAN MakeUdpVlan() {
    StreamUDPVLAN r{};
    SetHead(r, STREAM_PROTOCOL_UDP_VLAN);
    SetEthernet(r);
    SetIpv4(r);
    SetUdp(r);
    return r;
}

inline StreamTarnbox MakeRaw(uint16_t range) {
    StreamTarnbox r{};
    SetHead(r, STREAM_PROTOCOL_TARNBOX);
    r.uiVFD3Range = range;
    const Bytes data = Counting(std::min<size_t>(range, sizeof r.ProtocolHeader), 1);
    std::copy(data.begin(), data.end(), r.ProtocolHeader);
    return r;
}

inline StreamFC MakeFc(uint16_t payload) {
    StreamFC r{};
    SetHead(r, STREAM_PROTOCOL_FC);
    r.ucEnableSeqCnt = 1;
    r.ucCOS = 2;
    r.ucDuplexMode = 3;
    r.ucVerifyAL_PD = 4;
    r.ucVerifyAL_PS = 5;
    r.ulSOF = 0x0A0B0C0D;
    r.ucR_CTL = 6;
    r.u64SourceWWN = {0x10111213, 0x14151617};
    r.u64DestWWN = {0x20212223, 0x24252627};
    r.uiCS_CTL = 0x3031;
    r.ucFCType = 7;
    r.ulF_CTL = 0x40414243;
    r.ucSeqID = 8;
    r.ucDF_CTL = 9;
    r.uiSeqCnt = 0x5051;
    r.uiOX_ID = 0x5253;
    r.uiRX_ID = 0x5455;
    r.ulParameter = 0x60616263;
    r.ulEOF = 0x70717273;
    r.uiPayLoadLength = payload;
    const Bytes data =
        Counting(std::min<size_t>(payload, sizeof r - offsetof(StreamFC, ProtocolHeader)), 1);
    std::copy(data.begin(), data.end(),
              reinterpret_cast<uint8_t*>(&r) + offsetof(StreamFC, ProtocolHeader));
    return r;
}

} // namespace stream_records
