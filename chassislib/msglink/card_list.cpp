#include "msglink/card_list.h"

namespace qvtbx {

CardRecord& CardList::AddOrUpdate(int32_t card, int32_t outstanding_limit,
                                  int32_t outstanding_timeout) {
    std::lock_guard lock(mutex_);
    std::unique_ptr<CardRecord>* place = &first_;
    while (*place != nullptr && (*place)->card < card) {
        place = &(*place)->next;
    }
    if (*place == nullptr || (*place)->card != card) {
        auto record = std::make_unique<CardRecord>(card, clock_);
        record->next = std::move(*place);
        *place = std::move(record);
    }
    CardRecord& record = **place;
    record.outstanding.SetLimit(outstanding_limit);
    record.outstanding.SetTimeout(outstanding_timeout);
    record.outgoing.SetLimit(kOutgoingLimit);
    return record;
}

CardRecord* CardList::Find(int32_t card) const {
    std::lock_guard lock(mutex_);
    for (CardRecord* record = first_.get(); record != nullptr; record = record->next.get()) {
        if (record->card == card) {
            return record;
        }
    }
    return nullptr;
}

CardList::Iterator CardList::Begin() const {
    std::lock_guard lock(mutex_);
    return Iterator(*this, first_.get());
}

void CardList::Iterator::Next() {
    std::lock_guard lock(list_.mutex_);
    current_ = current_->next.get();
}

} // namespace qvtbx
