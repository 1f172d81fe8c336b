// A queue of controller messages with a count limit and, optionally, a deadline per message on
// the controller's wrapping millisecond clock. Every operation runs under the queue's lock; the
// queue owns every message it holds and destroys those left at its end.
#pragma once

#include "msglink/controller_message.h"
#include "msglink/controller_platform.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace qvtbx {

class MessageQueue {
public:
    static constexpr int32_t kDefaultLimit = 100;
    // Deadlines lie at most this far ahead; a deadline farther ahead has passed (the clock wrapped
    // past it).
    static constexpr uint32_t MAX_TIMEOUT_IN_MS = 300000;

    explicit MessageQueue(ControllerClock& clock) : clock_(clock) {}
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Inserts before the first message of lower priority (equal priorities keep their order) and
    // stamps its deadline; 0, or -1 (the caller keeps the message) when none is given or the
    // queue is full.
    int32_t PushByPriority(MessagePtr& message);
    // Inserts at the head, with the same limits and stamping.
    int32_t PushFront(MessagePtr& message);
    MessagePtr PopFront();
    // Removes the first message with the identifier.
    MessagePtr RemoveById(uint16_t id);

    // Moves the head message into `to` by priority. It is held by both queues for a moment, so
    // that one who checks this queue and then `to` never finds it in neither. Answers the moved
    // message (now held by `to`) or null when this queue is empty; *result is the insertion's.
    ControllerMessage* TransferFrontTo(MessageQueue& to, int32_t* result);

    // What the read side learns from the request that a reply piece answers.
    struct ReplyMatch {
        bool found = false;
        bool no_wait = false;
        bool complete = false; // the request's whole reply has arrived
    };
    // Finds the first request with the reply's identifier, renews its deadline, gives the reply
    // a copy of its comment and counts the reply's data against it, all under the lock. The
    // request stays in the queue (so that a flush keeps waiting) until RemoveCompleted.
    ReplyMatch MatchReply(ControllerMessage& reply);
    // Removes the first request with the identifier whose whole reply has arrived.
    MessagePtr RemoveCompleted(uint16_t id);

    // Takes out every message whose deadline has passed, in reverse queue order.
    std::vector<MessagePtr> TakeExpired();

    // A value of 0 or less becomes 1.
    void SetLimit(int32_t limit);
    // Taken only when 0 <= seconds and seconds * 1000 < MAX_TIMEOUT_IN_MS; 0 turns expiry off.
    void SetTimeout(int32_t seconds);
    int32_t GetTimeout() const;

    int32_t Count() const;
    int32_t Limit() const;
    int32_t HighWater() const;
    bool IsEmpty() const;
    bool IsFull() const;
    // True when a message carries an error code.
    bool HasErrorReply() const;

private:
    struct Node {
        ControllerMessage* message;
        uint32_t deadline = 0;
        bool has_deadline = false;
    };

    bool CanPush(const ControllerMessage* message) const;
    void Stamp(Node& node);
    void Counted();
    MessagePtr Unlink(std::list<Node>::iterator node);
    std::list<Node>::iterator InsertByPriority(ControllerMessage* message);

    ControllerClock& clock_;
    mutable std::mutex mutex_;
    std::list<Node> nodes_;
    int32_t size_ = 0;
    int32_t limit_ = kDefaultLimit;
    int32_t high_water_ = 0;
    uint32_t timeout_ms_ = 0;
    uint32_t earliest_deadline_ = 0;
    bool earliest_valid_ = false;
};

} // namespace qvtbx
