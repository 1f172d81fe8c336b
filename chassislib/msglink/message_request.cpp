#include "msglink/message_request.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/controller_message.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

uint16_t PortMask(int32_t port) {
    if (port == -1) {
        return 0xFFFF;
    }
    return static_cast<uint16_t>(port >= 0 && port < 16 ? 1u << port : 0u);
}

uint16_t NextMessageId(uint16_t& counter) {
    ++counter;
    if (MessageBase::IsSpecialId(counter)) {
        counter = 0xFFFF;
    }
    return counter;
}

std::vector<uint8_t> BuildMessagePiece(const RequestEnvelope& envelope, uint16_t id, uint32_t total,
                                       uint32_t offset, const uint8_t* data, int32_t length) {
    const int32_t count = static_cast<int32_t>(envelope.addresses.size());
    const int32_t header = wire::RoutingSize(count);
    std::vector<uint8_t> piece(static_cast<size_t>(header + wire::MIN_MSG_HDR_SIZE + length));
    uint8_t* out = piece.data();
    std::memcpy(out, wire::kCommandBytes, sizeof wire::kCommandBytes);
    PutByte(out, wire::kDestinationKind, envelope.destination_kind);
    PutByte(out, wire::kSourceKind, kRouteHost);
    WriteU32BE(out, wire::kDataLength, static_cast<uint32_t>(wire::MIN_MSG_HDR_SIZE + length));
    PutByte(out, wire::kDestinationCount, static_cast<uint8_t>(count));
    PutByte(out, wire::kAddressQualifier, 1);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = wire::kFirstDestination + wire::kAddressSize * i;
        WriteU16BE(out, at, envelope.addresses[i].slot);
        WriteU16BE(out, at + 2, envelope.addresses[i].port_mask);
    }
    // The source address (the host's, 0) is already zero.
    WriteU16BE(out, header + wire::kFunctionCode, envelope.code);
    PutByte(out, header + wire::kVersion, static_cast<uint8_t>(envelope.data_version & 0x0F));
    PutByte(out, header + wire::kProps, envelope.group ? wire::kPropsMultiDestination : 0);
    WriteU16BE(out, header + wire::kSequenceNumber, id);
    WriteU32BE(out, header + wire::kTotalLength, total);
    WriteU32BE(out, header + wire::kOffset, offset);
    if (length > 0) {
        std::memcpy(out + header + wire::MIN_MSG_HDR_SIZE, data, static_cast<size_t>(length));
    }
    return piece;
}

PieceResult SendInPieces(const RequestEnvelope& envelope, uint16_t id, const uint8_t* data,
                         int32_t length, uint32_t start_offset, uint32_t total, int32_t piece_size,
                         const PiecePoster& post) {
    PieceResult outcome;
    if (length < 0 || (length > 0 && data == nullptr)) {
        outcome.result = PARAMETER_RANGE;
        return outcome;
    }
    if (total == 0) {
        total = static_cast<uint32_t>(length);
    }
    if (total < static_cast<uint32_t>(length)) {
        outcome.result = PARAMETER_RANGE;
        return outcome;
    }
    const int32_t step = piece_size > 0 ? piece_size : std::max(length, 1);
    int32_t sent = 0;
    do {
        const int32_t count = std::min(step, length - sent);
        const std::vector<uint8_t> piece =
            BuildMessagePiece(envelope, id, total, start_offset + static_cast<uint32_t>(sent),
                              data == nullptr ? nullptr : data + sent, count);
        ++outcome.pieces;
        outcome.result = post(piece);
        sent += count;
    } while (outcome.result >= 0 && sent < length);
    return outcome;
}

} // namespace qvtbx
