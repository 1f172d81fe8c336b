// The transmit count of every stream of a collection pass, by stream id: a flat open-addressing
// table that a pass fills once and reads for every flow, group and stream result. It answers as
// a map from id to count does (find, contains, at, operator[], size, clear, iteration), without
// an allocation per stream.
//
// Thirty-two consecutive ids share a run of 32 slots at a spread place of the table, so that the
// walk over a flow's ids, which mostly follow one another, reads neighbouring slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace RillwayApi {

class StreamCountTable {
public:
    // A slot: the id, whether it is taken, and the count.
    struct Entry {
        uint32_t first = 0;
        uint32_t taken = 0;
        uint64_t second = 0;
    };
    static_assert(sizeof(Entry) == 16);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        const_iterator(const Entry* slot, const Entry* end) : mSlot(slot), mEnd(end) { Skip(); }
        reference operator*() const { return *mSlot; }
        pointer operator->() const { return mSlot; }
        const_iterator& operator++() {
            ++mSlot;
            Skip();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mSlot == other.mSlot; }

    private:
        void Skip() {
            while (mSlot != mEnd && mSlot->taken == 0) {
                ++mSlot;
            }
        }
        const Entry* mSlot = nullptr;
        const Entry* mEnd = nullptr;
    };

    StreamCountTable() = default;
    StreamCountTable(std::initializer_list<std::pair<const uint32_t, uint64_t>> counts) {
        for (const auto& [id, count] : counts) {
            (*this)[id] = count;
        }
    }

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // Forgets every count; the room stays for the next pass.
    void clear() {
        if (mSize != 0) {
            mSlots.assign(mSlots.size(), Entry{});
            mSize = 0;
        }
    }

    const_iterator begin() const { return {mSlots.data(), EndSlot()}; }
    const_iterator end() const { return {EndSlot(), EndSlot()}; }

    const_iterator find(uint32_t id) const {
        const Entry* slot = Lookup(id);
        return slot != nullptr ? const_iterator(slot, EndSlot()) : end();
    }
    bool contains(uint32_t id) const { return Lookup(id) != nullptr; }
    // The count of the id; throws std::out_of_range when the id has none.
    uint64_t at(uint32_t id) const {
        const Entry* slot = Lookup(id);
        if (slot == nullptr) {
            throw std::out_of_range("no count for stream id " + std::to_string(id));
        }
        return slot->second;
    }
    // The id's count, made 0 when the id had none.
    uint64_t& operator[](uint32_t id) {
        if (Entry* slot = Lookup(id)) {
            return slot->second;
        }
        if ((mSize + 1) * kLoadDivisor > mSlots.size()) {
            Grow();
        }
        Entry& slot = FreeSlotFor(id);
        slot.first = id;
        slot.taken = 1;
        ++mSize;
        return slot.second;
    }

private:
    static constexpr size_t kInitialSlots = 64;
    static constexpr size_t kLoadDivisor = 2; // at most half the slots are taken
    static constexpr uint32_t kRunBits = 5;   // runs of 32 consecutive ids
    static constexpr uint32_t kRunMask = (1U << kRunBits) - 1;
    static constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ULL;
    // The hash spreads the runs over at least two places.
    static_assert(kInitialSlots >= size_t{2} << kRunBits);

    const Entry* EndSlot() const { return mSlots.data() + mSlots.size(); }

    // The first slot the id may take: its run of eight spread over the table by a multiplicative
    // hash of the run number, the id's place in the run kept.
    size_t HomeOf(uint32_t id) const {
        const uint64_t run = (uint64_t{id >> kRunBits} * kSpread) >> (64 - (mSlotBits - kRunBits));
        return static_cast<size_t>(run << kRunBits | (id & kRunMask));
    }

    const Entry* Lookup(uint32_t id) const {
        if (mSize == 0) {
            return nullptr;
        }
        const size_t mask = mSlots.size() - 1;
        for (size_t i = HomeOf(id);; i = (i + 1) & mask) {
            const Entry& slot = mSlots[i];
            if (slot.taken == 0) {
                return nullptr;
            }
            if (slot.first == id) {
                return &slot;
            }
        }
    }
    Entry* Lookup(uint32_t id) { return const_cast<Entry*>(std::as_const(*this).Lookup(id)); }

    Entry& FreeSlotFor(uint32_t id) {
        const size_t mask = mSlots.size() - 1;
        size_t i = HomeOf(id);
        while (mSlots[i].taken != 0) {
            i = (i + 1) & mask;
        }
        return mSlots[i];
    }

    void Grow() {
        std::vector<Entry> old(mSlots.empty() ? kInitialSlots : mSlots.size() * 2);
        old.swap(mSlots);
        mSlotBits = 0;
        while ((size_t{1} << mSlotBits) < mSlots.size()) {
            ++mSlotBits;
        }
        for (const Entry& entry : old) {
            if (entry.taken != 0) {
                FreeSlotFor(entry.first) = entry;
            }
        }
    }

    std::vector<Entry> mSlots;
    uint32_t mSlotBits = 0;
    size_t mSize = 0;
};

} // namespace RillwayApi
