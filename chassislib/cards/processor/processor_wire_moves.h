// Field moves between a caller's record (host order) and a processor card's big-endian message
// body, as tables: each row names a body offset, a record offset and what moves between them.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

enum class WireMoveKind : uint8_t {
    kByte, // one byte
    kHalf, // a 16-bit value
    kWord, // a 32-bit value
    kCopy, // `bytes` bytes as they stand
};

struct WireMove {
    int16_t wire;
    int16_t record;
    WireMoveKind kind;
    int16_t bytes = 0;
};

// Body from record; bytes of the body no row names are left as they are.
void MovesToWire(std::span<const WireMove> moves, const uint8_t* record, uint8_t* body);
// Record from body; record bytes no row names are left as they are.
void MovesFromWire(std::span<const WireMove> moves, const uint8_t* body, uint8_t* record);
// The body length the moves cover.
int32_t MovesWireEnd(std::span<const WireMove> moves);

} // namespace qvtbx
