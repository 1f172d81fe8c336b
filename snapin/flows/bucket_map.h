// A chained hash map with a fixed bucket rule: the bucket of a key is (key >> 4) modulo the
// bucket count. Entries live in one array; a key inserted again takes the new value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wickmere {

template <class Key, class Value> class BucketMap {
public:
    explicit BucketMap(size_t buckets) : bucketCount_(buckets < 1 ? 1 : buckets) {}

    size_t BucketCount() const { return bucketCount_; }
    size_t size() const { return entries_.size(); }
    bool HasTable() const { return !heads_.empty(); }

    // Empties the map and frees its table; the next insertion sets up `buckets` buckets.
    void Reset(size_t buckets) {
        bucketCount_ = buckets < 1 ? 1 : buckets;
        heads_.clear();
        heads_.shrink_to_fit();
        entries_.clear();
    }

    void Set(Key key, Value value) {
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

private:
    static constexpr int32_t kNone = -1;
    static constexpr unsigned kKeyShift = 4;
    size_t Bucket(Key key) const { return size_t(uint64_t(key) >> kKeyShift) % bucketCount_; }

    struct Entry {
        Key key;
        Value value;
        int32_t next;
    };
    size_t bucketCount_;
    std::vector<int32_t> heads_;
    std::vector<Entry> entries_;
};

} // namespace wickmere
