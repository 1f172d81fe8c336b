#include "cards/processor/processor_wire_moves.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"

#include <algorithm>

namespace qvtbx {

void MovesToWire(std::span<const WireMove> moves, const uint8_t* record, uint8_t* body) {
    for (const WireMove& move : moves) {
        switch (move.kind) {
        case WireMoveKind::kByte:
            body[move.wire] = record[move.record];
            break;
        case WireMoveKind::kHalf:
            WriteU16BE(body, move.wire, ReadHostU16(record, move.record));
            break;
        case WireMoveKind::kWord:
            WriteU32BE(body, move.wire, ReadHostU32(record, move.record));
            break;
        case WireMoveKind::kCopy:
            CopyBytes(body, move.wire, record, move.record, move.bytes);
            break;
        }
    }
}

void MovesFromWire(std::span<const WireMove> moves, const uint8_t* body, uint8_t* record) {
    for (const WireMove& move : moves) {
        switch (move.kind) {
        case WireMoveKind::kByte:
            record[move.record] = body[move.wire];
            break;
        case WireMoveKind::kHalf:
            WriteHostU16(record, move.record, ReadU16BE(body, move.wire));
            break;
        case WireMoveKind::kWord:
            WriteHostU32(record, move.record, ReadU32BE(body, move.wire));
            break;
        case WireMoveKind::kCopy:
            CopyBytes(record, move.record, body, move.wire, move.bytes);
            break;
        }
    }
}

int32_t MovesWireEnd(std::span<const WireMove> moves) {
    constexpr int32_t kWidths[] = {1, 2, 4, 0};
    int32_t end = 0;
    for (const WireMove& move : moves) {
        const int32_t width =
            move.kind == WireMoveKind::kCopy ? move.bytes : kWidths[static_cast<size_t>(move.kind)];
        end = std::max(end, move.wire + width);
    }
    return end;
}

} // namespace qvtbx
