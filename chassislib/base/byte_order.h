// Big-endian field access at a byte offset of a caller's buffer. Every multi-byte field sent to
// a controller or a card, or read from a reply, goes through these. They check no bounds and
// keep no cursor: the caller guarantees offset + width bytes and names each offset itself.
#pragma once

#include <bit>
#include <cstdint>

namespace qvtbx {

inline uint8_t GetByte(const uint8_t* buffer, int32_t offset) { return buffer[offset]; }

inline uint16_t ReadU16BE(const uint8_t* buffer, int32_t offset) {
    return static_cast<uint16_t>((buffer[offset] << 8) | buffer[offset + 1]);
}

inline uint32_t ReadU32BE(const uint8_t* buffer, int32_t offset) {
    return (uint32_t{buffer[offset]} << 24) | (uint32_t{buffer[offset + 1]} << 16) |
           (uint32_t{buffer[offset + 2]} << 8) | uint32_t{buffer[offset + 3]};
}

inline uint8_t PutByte(uint8_t* buffer, int32_t offset, uint8_t value) {
    buffer[offset] = value;
    return value;
}

inline uint16_t WriteU16BE(uint8_t* buffer, int32_t offset, uint16_t value) {
    buffer[offset] = static_cast<uint8_t>(value >> 8);
    buffer[offset + 1] = static_cast<uint8_t>(value);
    return value;
}

// A negative value passed as uint32_t is written in two's complement.
inline uint32_t WriteU32BE(uint8_t* buffer, int32_t offset, uint32_t value) {
    buffer[offset] = static_cast<uint8_t>(value >> 24);
    buffer[offset + 1] = static_cast<uint8_t>(value >> 16);
    buffer[offset + 2] = static_cast<uint8_t>(value >> 8);
    buffer[offset + 3] = static_cast<uint8_t>(value);
    return value;
}

// Stores the IEEE 754 single-precision bit pattern, sign byte first; no integer conversion.
inline float WriteF32BE(uint8_t* buffer, int32_t offset, float value) {
    WriteU32BE(buffer, offset, std::bit_cast<uint32_t>(value));
    return value;
}

inline uint16_t SwapBytes16(uint16_t value) {
    return static_cast<uint16_t>((value << 8) | (value >> 8));
}

// Byte sums of an S-record address or field, for its ones'-complement checksum.
inline int32_t SumBytes32(uint32_t value) {
    return static_cast<int32_t>((value >> 24) + ((value >> 16) & 0xFF) + ((value >> 8) & 0xFF) +
                                (value & 0xFF));
}

inline int32_t SumBytes16(uint16_t value) { return (value >> 8) + (value & 0xFF); }

// The guard applied to a caller's record before it is read (access 1) or written (access 2):
// it tests for null and nothing else.
inline int32_t IsValidPointer(const void* pointer, int32_t /*access*/, int32_t /*count*/) {
    return pointer != nullptr ? 1 : 0;
}

} // namespace qvtbx
