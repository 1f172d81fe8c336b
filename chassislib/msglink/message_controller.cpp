#include "msglink/message_controller.h"

#include "base/byte_order.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <vector>

namespace qvtbx {

const uint8_t MessageController::kKeepAliveMessage[kKeepAliveSize] = {
    0x42, 0x49, 0x4E, 0x20, // "BIN "
    0x02, 0x04,             // to the controller, from the host
    0x00, 0x00, 0x00, 0x0E, // DATA LENGTH 14: no data
    0x01, 0x01,             // one destination
    0x00, 0x00, 0x00, 0x01, // slot 0, port mask 1
    0x00, 0x00, 0x00, 0x00, // source address
    0x88, 0x1E,             // keep-alive
    0x00, 0x00,             // version, PROPS
    0xFF, 0x01,             // unsolicited identifier
    0x00, 0x00, 0x00, 0x00, // TOTAL PACKET LENGTH
    0x00, 0x00, 0x00, 0x00, // OFFSET
};
static_assert(sizeof MessageController::kKeepAliveMessage == wire::kMessageHeadSize);

MessageController::MessageController(std::unique_ptr<ControllerSocket> socket, int32_t log_mask,
                                     const char* name, ControllerClock& clock)
    : Controller(std::move(socket), log_mask, name, clock) {
    receive_queue_.SetLimit(kReceiveQueueLimit);
    keep_alive_seconds_ = kKeepAliveSeconds;
}

MessageController::~MessageController() { Shutdown(); }

void MessageController::RetireExpired(CardRecord& card) {
    if (card.outstanding.IsEmpty()) {
        return; // only this thread fills it
    }
    const ReturnScope returning(*this);
    for (MessagePtr& request : card.outstanding.TakeExpired()) {
        LogPrint(write_log_, kLogDebug,
                 "d: [write] card %d msgid %d timed out!!! removing from outstanding queue\n",
                 card.card, request->GetMessageId());
        ReturnToCaller(std::move(request), kMessageTimedOut);
    }
}

void MessageController::WriteStep() {
    bool idle = true;
    int32_t outstanding = 0;
    for (auto walk = cards_.Begin(); !walk.AtEnd(); walk.Next()) {
        CardRecord& card = walk.Current();
        RetireExpired(card);
        if (card.outstanding.IsFull()) {
            continue;
        }
        outstanding += card.outstanding.Count();
        if (outstanding > kThrottleLimit) {
            LogPrint(write_log_, kLogDebug, "d: [write] throttle write\n");
            idle = true;
            break;
        }
        int32_t inserted = 0;
        ControllerMessage* message = card.outgoing.TransferFrontTo(card.outstanding, &inserted);
        if (message == nullptr) {
            continue;
        }
        const int32_t waiting = card.outgoing.Count();
        // A sender waiting for room is woken once the queue has room for a run of messages, not
        // for every single message taken.
        if (waiting <= card.outgoing.Limit() / 2) {
            outgoing_space_event_.Set();
        }
        idle = false;
        const uint16_t id = message->GetMessageId();
        LogPrint(write_log_, kLogDebug, "d: [write] send card %d msgid %d ret %d\n", card.card, id,
                 inserted);
        if (message->Comment() != nullptr) {
            LogPrint(write_log_, kLogCommentLevel, "c: %s\n", message->Comment());
        }
        // The reply may arrive, and the read thread destroy the request, while the last bytes
        // are still being handed to the socket: write from a copy.
        const std::vector<uint8_t> bytes(message->Buffer(), message->Buffer() + message->Length());
        LogMessageBytes(write_log_, "o: ", bytes.data(), static_cast<int32_t>(bytes.size()));
        // While more messages wait, the messages are held and leave together in one send; the
        // writer pushes what it holds before it goes idle.
        if (SockWrite(bytes.data(), static_cast<int32_t>(bytes.size()), waiting > 0) < 0) {
            const ReturnScope returning(*this);
            MessagePtr failed = card.outstanding.RemoveById(id);
            LogPrint(write_log_, kLogError, "e: [write] SockWrite Failed for msgid %d\n", id);
            if (failed != nullptr) {
                ReturnToCaller(std::move(failed), kMessageSendFailed);
            }
        }
    }
    if (idle) {
        PushHeldWrites();
        write_event_.Wait(kWriterIdleWaitMs);
    }
}

MessagePtr MessageController::ReadMessage(const uint8_t* head) {
    const uint32_t data_length = ReadU32BE(head, wire::kDataLength);
    if (data_length < wire::MIN_MSG_HDR_SIZE) {
        LogPrint(read_log_, kLogError, "e: [read] dropping msg with data length %" PRIu32 "\n",
                 data_length);
        return nullptr;
    }
    if (data_length > kMaxReceivedDataLength) {
        LogPrint(read_log_, kLogError, "e: [read] data length %" PRIu32 " too large\n",
                 data_length);
        SetHalted(true);
        return nullptr;
    }
    const int32_t length = static_cast<int32_t>(data_length) + wire::kRoutingSizeOneDestination;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        SetHalted(true);
        return nullptr;
    }
    std::memcpy(bytes.data(), head, wire::kMessageHeadSize);
    if (length > wire::kMessageHeadSize &&
        SockRead(bytes.data() + wire::kMessageHeadSize, length - wire::kMessageHeadSize) < 0) {
        return nullptr;
    }
    if (head[wire::kDestinationCount] != 1) {
        // Replies carry one destination; the header of any other form is not where it reads.
        LogPrint(read_log_, kLogError, "e: [read] dropping msg with %d destinations\n",
                 head[wire::kDestinationCount]);
        return nullptr;
    }
    return CreateControllerMessage(1, bytes.data(), length);
}

void MessageController::ReadStep() {
    uint8_t head[wire::kMessageHeadSize];
    if (SockRead(head, wire::kMessageHeadSize) < 0) {
        Sleep(kReadFailurePauseMs);
        return;
    }
    MessagePtr message = ReadMessage(head);
    if (message == nullptr) {
        return;
    }
    const uint16_t id = message->GetMessageId();
    LogPrint(read_log_, kLogDebug, "d: [read] recv msglen %d msgid %d\n", message->Length(), id);
    bool ignore_response = id == kUnsolicitedId;
    CardRecord* card = nullptr;
    bool complete = false;
    if (!MessageBase::IsSpecialId(id)) {
        card = cards_.Find(message->GetSourceCard());
        MessageQueue::ReplyMatch match;
        if (card != nullptr) {
            match = card->outstanding.MatchReply(*message);
        }
        if (match.found) {
            ignore_response = match.no_wait;
            complete = match.complete;
        } else {
            LogPrint(read_log_, kLogDebug, "d: [read] outstanding msg not found %d\n", id);
        }
    }
    if (message->Comment() != nullptr) {
        LogPrint(read_log_, kLogCommentLevel, "c: %s\n", message->Comment());
    }
    LogMessageBytes(read_log_, "i: ", message->Buffer(), message->Length(),
                    wire::kRoutingSizeOneDestination);
    bool signal = false;
    if (ignore_response && message->GetErrorCode() == 0) {
        LogPrint(read_log_, kLogDebug, "d: [read] ignoring msg id %d\n", id);
    } else {
        LogPrint(read_log_, kLogDebug, "d: [read] adding msg to recv queue\n");
        receive_queue_.PushFront(message);
        signal = true;
    }
    if (complete) {
        // Only now, with the reply queued, may a flush find the card's queues empty.
        LogPrint(read_log_, kLogDebug, "d: [read] removing outstanding msgid %d\n", id);
        card->outstanding.RemoveCompleted(id);
        SignalWriterAfterReceived();
        signal = true;
    }
    if (signal) {
        receive_event_.Set();
    }
}

void MessageController::KeepAliveStep() {
    LogPrint(write_log_, kLogDebug, "d: [keep] \n");
    LogMessageBytes(write_log_, "o: ", kKeepAliveMessage, kKeepAliveSize);
    if (SockWrite(kKeepAliveMessage, kKeepAliveSize) < 0) {
        LogPrint(write_log_, kLogError, "e: [keep] SockWrite Failed\n");
    }
}

std::unique_ptr<Controller> CreateController(int32_t kind, std::unique_ptr<ControllerSocket> socket,
                                             int32_t log_mask, const char* name,
                                             ControllerClock& clock) {
    if (kind != 1 || socket == nullptr) {
        return nullptr;
    }
    return std::make_unique<MessageController>(std::move(socket), log_mask, name, clock);
}

} // namespace qvtbx
