#pragma once

// The TCP and UDP parts the transport flows share, tagged or not: their stream records differ,
// the transport fields they carry do not.

#include "api/stream_config_exports.h"
#include "core/flow_utils.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The fixed segment every TCP frame carries.
inline constexpr uint32_t kTcpAcknowledgement = 234567;
inline constexpr uint32_t kTcpSequence = 123456;
inline constexpr uint16_t kTcpWindow = 4096;
inline constexpr uint8_t kTcpFlagsAckPush = 24;

// The sample frame's TCP header: sequence 4 into it, acknowledgement 8, data offset 12, flags
// 13, window 14, checksum 16.
inline constexpr size_t kTcpSequenceField = 4, kTcpAcknowledgementField = 8,
                        kTcpDataOffsetField = 12, kTcpFlagsField = 13, kTcpWindowField = 14;
inline constexpr uint8_t kTcpDataOffsetFiveWords = 0x50;
inline constexpr uint8_t kIpProtocolTcp = 6;
inline constexpr uint32_t kTcpSampleLength = 54, kTcpChecksumByte = 50;

template <typename Stream> void SetFixedTcpSegment(Stream& stream) {
    stream.TCPAck = kTcpAcknowledgement;
    stream.TCPSequence = kTcpSequence;
    stream.Window = kTcpWindow;
    stream.Flags = kTcpFlagsAckPush;
}

// The TCP header object of a flow's first stream.
template <typename Stream> BKTCPHeader TcpHeaderOf(const Stream& stream) {
    BKTCPHeader header{};
    header.uiSourcePort = stream.SourcePort;
    header.uiDestPort = stream.DestPort;
    header.ulSequence = stream.TCPSequence;
    header.ulAcknowledgement = stream.TCPAck;
    header.ucFlags = stream.Flags;
    header.uiWindow = stream.Window;
    return header;
}

// The port steps of a TCP header copy.
template <typename Steps> BKTCPHeader TcpPortStepsOf(const Steps& steps) {
    BKTCPHeader header{};
    header.uiSourcePort = steps.SourcePort;
    header.uiDestPort = steps.DestPort;
    return header;
}

template <typename Stream> void WriteTcpSample(uint8_t* transport, const Stream& stream) {
    WriteBigEndian32(transport + kTcpSequenceField, stream.TCPSequence);
    WriteBigEndian32(transport + kTcpAcknowledgementField, stream.TCPAck);
    transport[kTcpDataOffsetField] = kTcpDataOffsetFiveWords;
    transport[kTcpFlagsField] = stream.Flags;
    WriteBigEndian16(transport + kTcpWindowField, stream.Window);
}

// The UDP header object of a flow's first stream.
template <typename Stream> BKUDPHeader UdpHeaderOf(const Stream& stream) {
    BKUDPHeader header{};
    header.uiSourcePort = stream.UDPSrc;
    header.uiDestPort = stream.UDPDest;
    header.uiLength = stream.UDPLen;
    return header;
}

// The port steps of a UDP header copy.
template <typename Steps> BKUDPHeader UdpPortStepsOf(const Steps& steps) {
    BKUDPHeader header{};
    header.uiSourcePort = steps.UDPSrc;
    header.uiDestPort = steps.UDPDest;
    return header;
}

} // namespace RillwayApi
