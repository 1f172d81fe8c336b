#include "port/frame_headers.h"

#include <algorithm>

namespace benchlib {
namespace {

uint8_t* Put16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
    return out + 2;
}

uint8_t* Put32(uint8_t* out, uint32_t value) {
    return Put16(Put16(out, static_cast<uint16_t>(value >> 16)), static_cast<uint16_t>(value));
}

template <size_t N> uint8_t* PutBytes(uint8_t* out, const std::array<uint8_t, N>& bytes) {
    return std::copy(bytes.begin(), bytes.end(), out);
}

} // namespace

void WriteIpHeader(const BenchIpHeader& header, uint8_t* out) {
    *out++ = header.VersionLength;
    *out++ = header.TypeOfService;
    out = Put16(out, header.TotalLength);
    out = Put16(out, header.Identification);
    out = Put16(out, header.FlagsOffset);
    *out++ = header.TimeToLive;
    *out++ = header.Protocol;
    out = Put16(out, header.Checksum);
    Put32(Put32(out, header.Source), header.Destination);
}

void WriteUdpHeader(const BenchUdpHeader& header, uint8_t* out) {
    out = Put16(out, header.SourcePort);
    out = Put16(out, header.DestinationPort);
    Put16(Put16(out, header.Length), header.Checksum);
}

void WriteIpxHeader(const BenchIpxHeader& header, uint8_t* out) {
    out = Put16(out, header.Checksum);
    out = Put16(out, header.Length);
    *out++ = header.TransportControl;
    *out++ = header.PacketType;
    out = PutBytes(out, header.DestinationNetwork);
    out = PutBytes(out, header.DestinationNode);
    out = Put16(out, header.DestinationSocket);
    out = PutBytes(out, header.SourceNetwork);
    out = PutBytes(out, header.SourceNode);
    Put16(out, header.SourceSocket);
}

} // namespace benchlib
