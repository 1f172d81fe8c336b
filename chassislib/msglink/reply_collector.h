// Gathering the reply of a blocking request out of a controller's receive queue, piece by piece,
// into a link's reply buffer.
#pragma once

#include "msglink/controller.h"
#include "msglink/message_reply.h"

#include <cstdint>
#include <functional>

namespace qvtbx {

// Sees every piece taken for the request before it is collected (the link keeps its error
// record and command log with it); a negative answer ends the collection with that code.
using ReplyPieceHook = std::function<int32_t(const ControllerMessage& piece)>;

// Takes the pieces of identifier `id` out of the receive queue (two tries, no waiting: the
// caller has flushed) and appends each whole piece to `buffer` until their data adds up to the
// TOTAL PACKET LENGTH. The buffer grows whenever a piece does not fit, and ahead of time once it
// is larger than standard and little room is left. 0 when complete; -1 without a controller;
// -27 when a piece is missing; -28 for a request that timed out or was not sent, or a piece
// that is not a "BIN " message; -14 when the buffer cannot grow.
int32_t CollectReply(Controller* controller, uint16_t id, ReplyBuffer& buffer,
                     int32_t last_request_length, const ReplyPieceHook& on_piece);

} // namespace qvtbx
