// The protocol header templates of a benchmark port: IPv4 (BenchIpHeader), UDP and IPX, with
// their 16- and 32-bit fields held as host-order numbers, and their wire forms in network order.
#pragma once

#include "util/bench_utilities.h"

#include <array>
#include <cstdint>

namespace benchlib {

inline constexpr int32_t kIpHeaderLength = 20;
inline constexpr int32_t kUdpHeaderLength = 8;
inline constexpr int32_t kIpxHeaderLength = 30;

struct BenchUdpHeader {
    uint16_t SourcePort = 0;
    uint16_t DestinationPort = 0;
    uint16_t Length = 0;
    uint16_t Checksum = 0;
};

struct BenchIpxHeader {
    uint16_t Checksum = 0;
    uint16_t Length = 0;
    uint8_t TransportControl = 0;
    uint8_t PacketType = 0;
    std::array<uint8_t, 4> DestinationNetwork{}; // network order
    std::array<uint8_t, 6> DestinationNode{};
    uint16_t DestinationSocket = 0;
    std::array<uint8_t, 4> SourceNetwork{};
    std::array<uint8_t, 6> SourceNode{};
    uint16_t SourceSocket = 0;
};

// The wire forms, in network order, into `out` (20, 8 or 30 bytes).
void WriteIpHeader(const BenchIpHeader& header, uint8_t* out);
void WriteUdpHeader(const BenchUdpHeader& header, uint8_t* out);
void WriteIpxHeader(const BenchIpxHeader& header, uint8_t* out);

} // namespace benchlib
