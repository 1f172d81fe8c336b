// Big-endian fields of the emulated cards' structure records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

inline void PutBE16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

inline void PutBE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    PutBE16(bytes, at, value >> 16);
    PutBE16(bytes, at + 2, value);
}

// 0 for a field that lies beyond the bytes.
inline uint32_t GetBE16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.size() < at + 2 ? 0u : (uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

inline uint32_t GetBE32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.size() < at + 4 ? 0u : (GetBE16(bytes, at) << 16) | GetBE16(bytes, at + 2);
}

} // namespace chassis_sim
