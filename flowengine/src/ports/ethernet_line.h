// Speeds, line rates and gap units of the Ethernet ports' transmit arithmetic.
#pragma once

#include <cstdint>
#include <optional>

namespace RillwayApi {

// Speed codes of the port record.
inline constexpr int32_t kSpeed10Mb = 2;
inline constexpr int32_t kSpeed100Mb = 8;
inline constexpr int32_t kSpeed1Gb = 64;
inline constexpr int32_t kSpeed10Gb = 256;

// The shortest gap between two frames, in bit times, and the bits of a byte.
inline constexpr uint32_t kMinimumGapBits = 96;
inline constexpr uint32_t kBitsPerByte = 8;
// The frame check sequence every frame carries.
inline constexpr uint32_t kFrameCheckBytes = 4;
// Bytes on the wire besides the frame: preamble and start delimiter, and the minimum gap.
inline constexpr uint32_t kPreambleBytes = 8;
inline constexpr uint32_t kMinimumGapBytes = 12;

// Units of a random inter-frame gap range.
inline constexpr uint32_t kGapUnitBits = 1;
inline constexpr uint32_t kGapUnitBytes = 2;

// Line rate in bit/s by speed code; none for another code.
constexpr std::optional<double> LineRateOf(int32_t speed) {
    switch (speed) {
    case kSpeed10Mb:
        return 1e7;
    case kSpeed100Mb:
        return 1e8;
    case kSpeed1Gb:
        return 1e9;
    case kSpeed10Gb:
        return 1e10;
    default:
        return std::nullopt;
    }
}

} // namespace RillwayApi
