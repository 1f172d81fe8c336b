// Variable fields 1 and 2 of a port's frames: a field of up to six bytes at a bit offset that
// holds its start value on the first frame and counts up or down by one on every further frame,
// over its range (and again from the start after its cycle count of frames, when one is set),
// or stays at its value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace chassis_sim {

struct CountingField {
    // "VnCONF": 'O' off, 'I' up, 'D' down, 'S' static, 'R' random (kept at its start value)
    char mode = 'O';
    uint32_t range = 0;             // bytes
    uint32_t offset_bits = 0;       // "VnOFF"
    std::array<uint8_t, 6> start{}; // "VnDATA": the field's bytes in frame order at the end
    uint32_t cycle = 0;             // "VnR": frames after which it starts again (0: never)

    // Whether the field lays a byte over byte `index` of every frame.
    bool Covers(size_t index) const;
    // Byte `index` of frame `frame`, for an index the field covers.
    uint8_t Byte(uint64_t frame, size_t index) const;
    // The frames from `frame` on (at least 1) that byte `index` keeps its value for, for an
    // index the field covers; kForEver when it never changes.
    static constexpr uint64_t kForEver = std::numeric_limits<uint64_t>::max();
    uint64_t ByteHolds(uint64_t frame, size_t index) const;
    // Takes "VnCONF", "VnDATA", "VnOFF" or "VnR" (without the field number: "CONF", "DATA",
    // "OFF", "R") with the words after the port address; false when the words are wrong.
    bool Command(const std::string& command, const std::vector<std::string>& values);

private:
    // The field's value on the frame, `range` bytes, the first byte the most significant.
    uint64_t Value(uint64_t frame) const;
    // Bytes from the field's last to byte `index`.
    size_t FromEnd(size_t index) const;
};

} // namespace chassis_sim
