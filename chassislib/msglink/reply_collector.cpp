#include "msglink/reply_collector.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>

namespace qvtbx {
namespace {

constexpr int64_t kGrowthPieces = 100; // room for this many more pieces of the same size

// The size a reply buffer grows to: what is collected, the last request's length and room for
// 100 more pieces of this piece's DATA LENGTH.
int64_t GrownSize(const ReplyBuffer& buffer, int32_t last_request_length, int64_t data_length) {
    return int64_t{buffer.Collected()} + last_request_length + kGrowthPieces * data_length;
}

} // namespace

int32_t CollectReply(Controller* controller, uint16_t id, ReplyBuffer& buffer,
                     int32_t last_request_length, const ReplyPieceHook& on_piece) {
    if (controller == nullptr) {
        return UNSPECIFIED_ERROR;
    }
    int64_t data_collected = 0;
    for (;;) {
        MessagePtr piece = controller->Receive(id);
        if (piece == nullptr) {
            piece = controller->Receive(id);
        }
        if (piece == nullptr) {
            return SOCKET_TIMEOUT;
        }
        if (on_piece) {
            const int32_t verdict = on_piece(*piece);
            if (verdict < 0) {
                return verdict;
            }
        }
        if (piece->Status() != kMessageOk || !StartsWithBin(piece->Buffer(), piece->Length())) {
            return COMMAND_RESPONSE_ERROR;
        }
        const int64_t data_length = int64_t{piece->GetDataLength()} + wire::MIN_MSG_HDR_SIZE;
        if (piece->Length() > buffer.Free()) {
            const int64_t needed = int64_t{buffer.Collected()} + piece->Length();
            if (buffer.Grow(std::max(needed, GrownSize(buffer, last_request_length, data_length))) <
                0) {
                return MEMORY_ALLOCATION_ERROR;
            }
        }
        if (buffer.Append(piece->Buffer(), piece->Length()) < 0) {
            return MEMORY_ALLOCATION_ERROR;
        }
        if (buffer.Size() > ReplyBuffer::kStandardSize && buffer.Free() < 2 * data_length &&
            buffer.Grow(GrownSize(buffer, last_request_length, data_length)) < 0) {
            return MEMORY_ALLOCATION_ERROR;
        }
        data_collected += piece->GetDataLength();
        if (data_collected >= piece->GetTotalLength()) {
            return 0;
        }
    }
}

} // namespace qvtbx
