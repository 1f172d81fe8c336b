#include "msglink/message_queue.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace qvtbx {

MessageQueue::~MessageQueue() {
    for (Node& node : nodes_) {
        delete node.message;
    }
}

bool MessageQueue::CanPush(const ControllerMessage* message) const {
    return message != nullptr && size_ < limit_;
}

void MessageQueue::Stamp(Node& node) {
    if (timeout_ms_ == 0) {
        return;
    }
    const uint32_t now = clock_.NowMs();
    node.deadline = now + timeout_ms_;
    node.has_deadline = true;
    if (!earliest_valid_ || static_cast<int32_t>(node.deadline - earliest_deadline_) < 0) {
        earliest_deadline_ = node.deadline;
        earliest_valid_ = true;
    }
}

void MessageQueue::Counted() {
    ++size_;
    high_water_ = std::max(high_water_, size_);
}

MessagePtr MessageQueue::Unlink(std::list<Node>::iterator node) {
    assert(size_ > 0 && "mSize > 0");
    MessagePtr message(node->message);
    nodes_.erase(node);
    --size_;
    return message;
}

std::list<MessageQueue::Node>::iterator MessageQueue::InsertByPriority(ControllerMessage* message) {
    // Most messages share one priority: they go to the end without a walk.
    if (nodes_.empty() || nodes_.back().message->Priority() >= message->Priority()) {
        return nodes_.insert(nodes_.end(), Node{message});
    }
    auto at = nodes_.begin();
    while (at != nodes_.end() && at->message->Priority() >= message->Priority()) {
        ++at;
    }
    return nodes_.insert(at, Node{message});
}

int32_t MessageQueue::PushByPriority(MessagePtr& message) {
    std::lock_guard lock(mutex_);
    if (!CanPush(message.get())) {
        return -1;
    }
    Stamp(*InsertByPriority(message.release()));
    Counted();
    return 0;
}

int32_t MessageQueue::PushFront(MessagePtr& message) {
    std::lock_guard lock(mutex_);
    if (!CanPush(message.get())) {
        return -1;
    }
    nodes_.push_front(Node{message.release()});
    Stamp(nodes_.front());
    Counted();
    return 0;
}

MessagePtr MessageQueue::PopFront() {
    std::lock_guard lock(mutex_);
    return nodes_.empty() ? nullptr : Unlink(nodes_.begin());
}

MessagePtr MessageQueue::RemoveById(uint16_t id) {
    std::lock_guard lock(mutex_);
    for (auto node = nodes_.begin(); node != nodes_.end(); ++node) {
        if (node->message->GetMessageId() == id) {
            return Unlink(node);
        }
    }
    return nullptr;
}

ControllerMessage* MessageQueue::TransferFrontTo(MessageQueue& to, int32_t* result) {
    ControllerMessage* message = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (nodes_.empty()) {
            return nullptr;
        }
        message = nodes_.front().message;
    }
    {
        std::lock_guard lock(to.mutex_);
        *result = to.CanPush(message) ? 0 : -1;
        if (*result < 0) {
            return nullptr;
        }
        to.Stamp(*to.InsertByPriority(message));
        to.Counted();
    }
    std::lock_guard lock(mutex_);
    assert(!nodes_.empty() && nodes_.front().message == message && "pOldMsg == pMsg");
    nodes_.pop_front();
    --size_;
    return message;
}

MessageQueue::ReplyMatch MessageQueue::MatchReply(ControllerMessage& reply) {
    ReplyMatch match;
    const uint16_t id = reply.GetMessageId();
    std::lock_guard lock(mutex_);
    for (auto node = nodes_.begin(); node != nodes_.end(); ++node) {
        ControllerMessage& request = *node->message;
        if (request.GetMessageId() != id) {
            continue;
        }
        Stamp(*node);
        match.found = true;
        match.no_wait = request.NoWait();
        reply.SetComment(request.Comment());
        request.AccountReplyFragment(reply);
        match.complete = !request.IsReplyIncomplete();
        break;
    }
    return match;
}

MessagePtr MessageQueue::RemoveCompleted(uint16_t id) {
    std::lock_guard lock(mutex_);
    for (auto node = nodes_.begin(); node != nodes_.end(); ++node) {
        if (node->message->GetMessageId() == id && !node->message->IsReplyIncomplete()) {
            return Unlink(node);
        }
    }
    return nullptr;
}

std::vector<MessagePtr> MessageQueue::TakeExpired() {
    std::vector<MessagePtr> expired;
    std::lock_guard lock(mutex_);
    if (timeout_ms_ == 0 || nodes_.empty() || !earliest_valid_) {
        return expired;
    }
    const uint32_t now = clock_.NowMs();
    if (earliest_deadline_ - now < MAX_TIMEOUT_IN_MS) {
        return expired;
    }
    bool found = false;
    uint32_t nearest = 0;
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        const uint32_t ahead = node->deadline - now;
        if (!node->has_deadline || ahead < MAX_TIMEOUT_IN_MS + 1) {
            if (node->has_deadline && (!found || ahead < nearest)) {
                nearest = ahead;
                found = true;
            }
            ++node;
            continue;
        }
        auto next = std::next(node);
        expired.insert(expired.begin(), Unlink(node));
        node = next;
    }
    if (found) {
        earliest_deadline_ = now + nearest;
    }
    return expired;
}

void MessageQueue::SetLimit(int32_t limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit <= 0 ? 1 : limit;
}

void MessageQueue::SetTimeout(int32_t seconds) {
    if (seconds < 0 || static_cast<int64_t>(seconds) * 1000 >= MAX_TIMEOUT_IN_MS) {
        return;
    }
    std::lock_guard lock(mutex_);
    timeout_ms_ = static_cast<uint32_t>(seconds) * 1000;
}

int32_t MessageQueue::GetTimeout() const {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(timeout_ms_ / 1000);
}

int32_t MessageQueue::Count() const {
    std::lock_guard lock(mutex_);
    return size_;
}

int32_t MessageQueue::Limit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

int32_t MessageQueue::HighWater() const {
    std::lock_guard lock(mutex_);
    return high_water_;
}

bool MessageQueue::IsEmpty() const {
    std::lock_guard lock(mutex_);
    return size_ == 0;
}

bool MessageQueue::IsFull() const {
    std::lock_guard lock(mutex_);
    return size_ >= limit_;
}

bool MessageQueue::HasErrorReply() const {
    std::lock_guard lock(mutex_);
    for (const Node& node : nodes_) {
        if (node.message->GetErrorCode() != 0) {
            return true;
        }
    }
    return false;
}

} // namespace qvtbx
