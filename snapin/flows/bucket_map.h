// A hash map with a fixed bucket rule: the bucket of a key is (key >> 4) modulo the bucket count.
// Entries set one by one are chained per bucket; Compact() lays every entry out bucket by
// bucket in one array, so that a lookup after a rebuild scans adjacent keys instead of following
// a chain. A key set again takes the new value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wickmere {

template <class Key, class Value> class BucketMap {
public:
    explicit BucketMap(size_t buckets) { SetBucketCount(buckets); }

    size_t BucketCount() const { return bucketCount_; }
    size_t size() const { return entries_.size() + keys_.size(); }

    // Empties the map and frees its table; the next insertion sets up `buckets` buckets.
    void Reset(size_t buckets) {
        SetBucketCount(buckets);
        heads_.clear();
        heads_.shrink_to_fit();
        starts_.clear();
        starts_.shrink_to_fit();
        entries_.clear();
        keys_.clear();
        values_.clear();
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
        std::vector<Key> keys;
        std::vector<Value> values;
        std::vector<uint32_t> starts(bucketCount_ + 1, 0);
        auto forEach = [this](auto&& visit) {
            for (size_t b = 0; b + 1 < starts_.size(); ++b) {
                for (uint32_t i = starts_[b]; i < starts_[b + 1]; ++i) {
                    visit(b, keys_[i], values_[i]);
                }
            }
            for (const Entry& e : entries_) {
                visit(Bucket(e.key), e.key, e.value);
            }
        };
        forEach([&starts](size_t b, const Key&, const Value&) { ++starts[b + 1]; });
        for (size_t b = 0; b < bucketCount_; ++b) {
            starts[b + 1] += starts[b];
        }
        keys.resize(starts[bucketCount_]);
        values.resize(starts[bucketCount_]);
        std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
        forEach([&](size_t b, const Key& k, const Value& v) {
            keys[fill[b]] = k;
            values[fill[b]] = v;
            ++fill[b];
        });
        keys_ = std::move(keys);
        values_ = std::move(values);
        starts_ = std::move(starts);
        entries_.clear();
        heads_.assign(bucketCount_, kNone);
    }

private:
    static constexpr int32_t kNone = -1;
    static constexpr unsigned kKeyShift = 4;
    // The modulo without a division for 32-bit values (exact for every 32-bit value and count).
    size_t Bucket(Key key) const {
        const uint64_t h = uint64_t(key) >> kKeyShift;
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

    Value* FindLaidOut(Key key) {
        if (starts_.empty()) {
            return nullptr;
        }
        const size_t b = Bucket(key);
        for (uint32_t i = starts_[b]; i < starts_[b + 1]; ++i) {
            if (keys_[i] == key) {
                return &values_[i];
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
    // The laid-out entries: bucket b holds keys_[starts_[b]] up to keys_[starts_[b + 1]].
    std::vector<uint32_t> starts_;
    std::vector<Key> keys_;
    std::vector<Value> values_;
};

} // namespace wickmere
