// The cards a controller talks to, in ascending card number (-1 the controller itself, -2 the
// host), each with its queue of messages to send and its queue of requests awaiting replies.
// Records are only ever added, so a record found stays valid as long as the list.
#pragma once

#include "msglink/message_queue.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace qvtbx {

struct CardRecord {
    CardRecord(int32_t card_number, ControllerClock& clock)
        : card(card_number), outgoing(clock), outstanding(clock) {}

    const int32_t card;
    MessageQueue outgoing;    // limit 100, no time-out
    MessageQueue outstanding; // limit and time-out given by the controller
    std::unique_ptr<CardRecord> next;
};

class CardList {
public:
    static constexpr int32_t kOutgoingLimit = 100;

    explicit CardList(ControllerClock& clock) : clock_(clock) {}

    // Finds the card's record or inserts a new one in its place; sets the outstanding queue's
    // limit and time-out and the outgoing queue's limit.
    CardRecord& AddOrUpdate(int32_t card, int32_t outstanding_limit, int32_t outstanding_timeout);
    CardRecord* Find(int32_t card) const;

    // Walks the records from the first; each step holds the list lock only for that step.
    class Iterator {
    public:
        bool AtEnd() const { return current_ == nullptr; }
        CardRecord& Current() const { return *current_; }
        void Next();

    private:
        friend class CardList;
        Iterator(const CardList& list, CardRecord* first) : list_(list), current_(first) {}
        const CardList& list_;
        CardRecord* current_;
    };
    Iterator Begin() const;

private:
    ControllerClock& clock_;
    mutable std::mutex mutex_;
    std::unique_ptr<CardRecord> first_;
};

} // namespace qvtbx
