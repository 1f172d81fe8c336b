// A hash map with a fixed bucket rule: the bucket of a key is (key >> 4) modulo the bucket count.
// Entries set one by one are chained per bucket; Compact() lays every entry out bucket by
// bucket in one array. Within a laid-out bucket the first key of each low nibble (key & 15) has a
// fixed slot addressed by that nibble, so a lookup after a rebuild reads one slot; the rarer keys
// whose nibble is taken follow the fixed slots and are scanned. A key set again takes the
// new value.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wickmere {

template <class Key, class Value> class BucketMap {
public:
    explicit BucketMap(size_t buckets) { SetBucketCount(buckets); }

    size_t BucketCount() const { return bucketCount_; }
    size_t size() const { return entries_.size() + laidCount_; }

    // Empties the map and frees its table; the next insertion sets up `buckets` buckets.
    void Reset(size_t buckets) {
        SetBucketCount(buckets);
        heads_.clear();
        heads_.shrink_to_fit();
        laid_.clear();
        laid_.shrink_to_fit();
        entries_.clear();
        slots_.clear();
        slots_.shrink_to_fit();
        laidCount_ = 0;
    }

    void Set(Key key, Value value) {
        if (Value* laid = FindLaidOut(key)) {
            *laid = value;
            return;
        }
        if (heads_.empty()) {
            heads_.assign(bucketCount_, kNone);
        }
        const size_t b = Bucket(key);
        for (int32_t i = heads_[b]; i != kNone; i = entries_[size_t(i)].next) {
            if (entries_[size_t(i)].key == key) {
                entries_[size_t(i)].value = value;
                return;
            }
        }
        entries_.push_back({key, value, heads_[b]});
        heads_[b] = int32_t(entries_.size() - 1);
    }

    const Value* Find(Key key) const {
        if (const Value* laid = const_cast<BucketMap*>(this)->FindLaidOut(key)) {
            return laid;
        }
        if (heads_.empty()) {
            return nullptr;
        }
        for (int32_t i = heads_[Bucket(key)]; i != kNone; i = entries_[size_t(i)].next) {
            if (entries_[size_t(i)].key == key) {
                return &entries_[size_t(i)].value;
            }
        }
        return nullptr;
    }

    // Moves every chained entry into the bucket-ordered array (after a bulk rebuild).
    void Compact() {
        if (entries_.empty()) {
            return;
        }
        auto forEach = [this](auto&& visit) {
            for (size_t b = 0; b + 1 < laid_.size(); ++b) {
                for (uint32_t i = laid_[b].start; i < laid_[b + 1].start; ++i) {
                    if (IsHeld(laid_[b], i, slots_[i].key)) {
                        visit(b, slots_[i]);
                    }
                }
            }
            for (const Entry& e : entries_) {
                visit(Bucket(e.key), Slot{e.key, e.value});
            }
        };
        std::vector<uint32_t> counts(bucketCount_, 0);
        size_t total = 0;
        std::vector<uint16_t> nibbles(bucketCount_, 0);
        forEach([&](size_t b, const Slot& slot) {
            ++counts[b];
            ++total;
            nibbles[b] |= NibbleBit(slot.key);
        });
        std::vector<LaidBucket> laid(bucketCount_ + 1, LaidBucket{0, 0, 0});
        for (size_t b = 0; b < bucketCount_; ++b) {
            uint32_t size = 0;
            if (nibbles[b] != 0) {
                laid[b].low = uint8_t(std::countr_zero(nibbles[b]));
                laid[b].span = uint8_t(std::bit_width(nibbles[b]) - laid[b].low);
                size = laid[b].span + counts[b] - uint32_t(std::popcount(nibbles[b]));
            }
            laid[b + 1].start = laid[b].start + size;
        }
        std::vector<Slot> compacted(laid[bucketCount_].start);
        std::vector<uint32_t> overflow(bucketCount_);
        for (size_t b = 0; b < bucketCount_; ++b) {
            for (uint32_t j = 0; j < laid[b].span; ++j) {
                compacted[laid[b].start + j].key = EmptyKey(laid[b].low + j);
            }
            overflow[b] = laid[b].start + laid[b].span;
        }
        forEach([&](size_t b, const Slot& slot) {
            Slot& fixed = compacted[FixedSlot(laid[b], slot.key)];
            if (fixed.key == EmptyKey(slot.key & kNibbleMask)) {
                fixed = slot;
            } else {
                compacted[overflow[b]++] = slot;
            }
        });
        slots_ = std::move(compacted);
        laid_ = std::move(laid);
        laidCount_ = total;
        entries_.clear();
        heads_.assign(bucketCount_, kNone);
    }

private:
    static constexpr int32_t kNone = -1;
    static constexpr unsigned kKeyShift = 4;
    // The modulo without a division for 32-bit values (exact for every 32-bit value and count).
    size_t Bucket(Key key) const {
        const uint64_t h = uint64_t(key) >> kKeyShift;
        if (h < bucketCount_) {
            return size_t(h);
        }
        if (h > UINT32_MAX || bucketCount_ > UINT32_MAX) {
            return size_t(h % bucketCount_);
        }
        // The high 64 bits of (fastModulo_ * h mod 2^64) * count, count below 2^32.
        const uint64_t low = fastModulo_ * h;
        const uint64_t d = bucketCount_;
        const uint64_t upper = (low >> 32) * d + (((low & UINT32_MAX) * d) >> 32);
        return size_t(upper >> 32);
    }
    void SetBucketCount(size_t buckets) {
        bucketCount_ = buckets < 1 ? 1 : buckets;
        fastModulo_ = UINT64_MAX / bucketCount_ + 1;
    }

    static constexpr Key kNibbleMask = 15;
    static uint16_t NibbleBit(Key key) { return uint16_t(1u << unsigned(key & kNibbleMask)); }
    // What an unused fixed slot holds: a key whose low nibble is not the slot's, so that no
    // lookup of the slot's nibble matches it.
    static Key EmptyKey(Key nibble) { return Key(nibble ^ 1u); }

    // A laid-out bucket: its first slot, then one fixed slot for each low nibble from `low` to
    // `low + span - 1` (addressed by the key's nibble), then the keys whose nibble was taken.
    struct LaidBucket {
        uint32_t start;
        uint8_t low;
        uint8_t span;
    };
    struct Slot {
        Key key;
        Value value;
    };
    static uint32_t FixedSlot(const LaidBucket& bucket, Key key) {
        return bucket.start + uint32_t(unsigned(key & kNibbleMask) - bucket.low);
    }
    static bool IsHeld(const LaidBucket& bucket, uint32_t slot, Key key) {
        return slot >= bucket.start + bucket.span ||
               key != EmptyKey(Key(bucket.low + (slot - bucket.start)));
    }

    Value* FindLaidOut(Key key) {
        if (laid_.empty()) {
            return nullptr;
        }
        const size_t b = Bucket(key);
        const LaidBucket& bucket = laid_[b];
        const unsigned offset = unsigned(key & kNibbleMask) - bucket.low;
        if (offset >= bucket.span) {
            return nullptr; // a nibble without a fixed slot has no overflow either
        }
        Slot& fixed = slots_[bucket.start + offset];
        if (fixed.key == key) {
            return &fixed.value;
        }
        const uint32_t end = laid_[b + 1].start;
        for (uint32_t i = bucket.start + bucket.span; i < end; ++i) {
            if (slots_[i].key == key) {
                return &slots_[i].value;
            }
        }
        return nullptr;
    }

    struct Entry {
        Key key;
        Value value;
        int32_t next;
    };
    size_t bucketCount_ = 1;
    uint64_t fastModulo_ = 0;
    std::vector<int32_t> heads_;
    std::vector<Entry> entries_;
    // The laid-out entries: bucket b holds slots_[laid_[b].start] up to
    // slots_[laid_[b + 1].start], its fixed slots first.
    std::vector<LaidBucket> laid_;
    std::vector<Slot> slots_;
    size_t laidCount_ = 0;
};

} // namespace wickmere
