// Building binary requests: message identifiers, the wire form of one piece, and the cutting of
// a payload into pieces no larger than the controller or card accepts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qvtbx {

// One destination address: the slot and the mask of its ports (bit p for port p).
struct MessageAddress {
    uint16_t slot;
    uint16_t port_mask;
};

// The mask of one port: bit `port`, or every port (0xFFFF) for port -1.
uint16_t PortMask(int32_t port);

// Draws the next identifier from a link's counter: the reserved identifiers 0xFF00..0xFFFE are
// skipped by way of 0xFFFF, so the sequence runs 1, 2, ..., 0xFEFF, 0xFFFF, 0, 1, ...
uint16_t NextMessageId(uint16_t& counter);

// What every piece of one request shares.
struct RequestEnvelope {
    uint16_t code = 0;
    uint8_t data_version = 0;     // low nibble of the version byte
    uint8_t destination_kind = 0; // RoutingKind
    bool group = false;           // multi-destination (group) message
    std::vector<MessageAddress> addresses;
};

// The wire form of one piece: routing part, header and `length` data bytes.
std::vector<uint8_t> BuildMessagePiece(const RequestEnvelope& envelope, uint16_t id, uint32_t total,
                                       uint32_t offset, const uint8_t* data, int32_t length);

// Hands one built piece on; answers 0 or a negative result code that ends the request.
using PiecePoster = std::function<int32_t(const std::vector<uint8_t>& piece)>;

struct PieceResult {
    int32_t result = 0; // 0, or the first failure
    int32_t pieces = 0; // pieces handed on (including a failed one)
};

// Cuts `length` data bytes into pieces of at most `piece_size` bytes and posts them in order,
// each with OFFSET = start_offset + the data already sent and TOTAL PACKET LENGTH = `total`
// (0: the data length). A request without data is one piece. A total below the data length
// gives -5. A piece size of 0 or less (the controller's limit is not known yet) sends the data
// as one piece.
PieceResult SendInPieces(const RequestEnvelope& envelope, uint16_t id, const uint8_t* data,
                         int32_t length, uint32_t start_offset, uint32_t total, int32_t piece_size,
                         const PiecePoster& post);

} // namespace qvtbx
