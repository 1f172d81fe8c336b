// Access to a caller's record by byte offset, in the host's byte order, for the codecs that
// move fields between records and big-endian message bodies. No bounds check: the codec's
// tables fix every offset within the record and the body.
#pragma once

#include <cstdint>
#include <cstring>

namespace qvtbx {

inline uint32_t ReadHostU32(const uint8_t* record, int32_t offset) {
    uint32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

inline void WriteHostU32(uint8_t* record, int32_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

inline uint16_t ReadHostU16(const uint8_t* record, int32_t offset) {
    uint16_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

inline void WriteHostU16(uint8_t* record, int32_t offset, uint16_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

inline void CopyBytes(uint8_t* to, int32_t to_offset, const uint8_t* from, int32_t from_offset,
                      int32_t count) {
    std::memcpy(to + to_offset, from + from_offset, static_cast<size_t>(count));
}

} // namespace qvtbx
