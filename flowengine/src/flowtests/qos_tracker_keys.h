// The key arithmetic of the QoS tracker: a received 32-bit stream id carries, inside its low 16
// bits, `range` skipped bits, then `size` key bits, then the stream index. All of the
// tracker takes its keys and stream indexes from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace RillwayApi {

inline constexpr uint32_t kQosKeyWindowBits = 16;
inline constexpr uint32_t kQosKeyWindow = 0xFFFF;

struct QosKeyLayout {
    uint32_t size = 0;  // key bits
    uint32_t range = 0; // leading bits of the window skipped before them

    // The key and the skipped bits fit the 16-bit window; no shift is made otherwise.
    bool Fits() const { return size <= kQosKeyWindowBits && range <= kQosKeyWindowBits - size; }
    // Bits below the key: those of the stream index.
    uint32_t IndexBits() const { return Fits() ? kQosKeyWindowBits - range - size : 0; }
    uint32_t Mask() const {
        return Fits() ? ((kQosKeyWindow >> range) >> IndexBits()) << IndexBits() : 0;
    }
    uint32_t Key(uint32_t id) const { return Fits() ? (id & Mask()) >> IndexBits() : 0; }
    uint32_t StreamIndex(uint32_t id) const {
        return Fits() ? id & (kQosKeyWindow >> (size + range)) : id;
    }
};

// A stream's frames by key, in key order, side by side: a result files its keys one record at a
// time, and a tree's node per key cost each stream an allocation per key and a cache miss per
// look-up. The keys of the IP precedence, the field a tracker follows most, fit in the counts
// themselves; more keys move to the heap.
class QosKeyCounts {
public:
    using value_type = std::pair<uint32_t, uint64_t>;
    using const_iterator = const value_type*;
    using iterator = const_iterator;

    QosKeyCounts() = default;
    QosKeyCounts(std::initializer_list<value_type> counts) {
        for (const value_type& count : counts) {
            (*this)[count.first] = count.second;
        }
    }

    // Files the key's frames; false, nothing changed, when the key is already there.
    bool Insert(uint32_t key, uint64_t count) {
        // A stream's records come in key order: a new key mostly goes last.
        if (empty() || Data()[size() - 1].first < key) {
            InsertAt(size(), key, count);
            return true;
        }
        const size_t at = Find(key);
        if (at < size() && Data()[at].first == key) {
            return false;
        }
        InsertAt(at, key, count);
        return true;
    }
    // The key's frames, 0 first when the key is new.
    uint64_t& operator[](uint32_t key) {
        const size_t at = Find(key);
        if (at == size() || Data()[at].first != key) {
            InsertAt(at, key, 0);
        }
        return Data()[at].second;
    }
    void clear() {
        mInlineSize = 0;
        mHeap.clear();
    }
    bool empty() const { return size() == 0; }
    size_t size() const { return mHeap.empty() ? mInlineSize : mHeap.size(); }
    const_iterator begin() const { return Data(); }
    const_iterator end() const { return Data() + size(); }
    friend bool operator==(const QosKeyCounts& a, const QosKeyCounts& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr size_t kInlineKeys = 8;

    value_type* Data() { return mHeap.empty() ? mInline.data() : mHeap.data(); }
    const value_type* Data() const { return mHeap.empty() ? mInline.data() : mHeap.data(); }
    size_t Find(uint32_t key) const {
        const value_type* first = Data();
        return static_cast<size_t>(
            std::lower_bound(first, first + size(), key,
                             [](const value_type& count, uint32_t k) { return count.first < k; }) -
            first);
    }
    void InsertAt(size_t at, uint32_t key, uint64_t count) {
        if (mHeap.empty() && mInlineSize < kInlineKeys) {
            std::copy_backward(mInline.begin() + at, mInline.begin() + mInlineSize,
                               mInline.begin() + mInlineSize + 1);
            mInline[at] = {key, count};
            ++mInlineSize;
            return;
        }
        if (mHeap.empty()) {
            mHeap.assign(mInline.begin(), mInline.begin() + mInlineSize);
            mInlineSize = 0;
        }
        mHeap.insert(mHeap.begin() + static_cast<std::ptrdiff_t>(at), value_type{key, count});
    }

    std::array<value_type, kInlineKeys> mInline{};
    size_t mInlineSize = 0;
    std::vector<value_type> mHeap; // in use once it holds the keys
};

// Adds `total` frames over the keys in their order: the quotient to every key, the remainder one
// frame each to the first keys. No keys, nothing added.
inline void SpreadOverKeys(std::map<uint32_t, uint64_t>& byKey, uint64_t total,
                           const std::vector<uint32_t>& keys) {
    if (keys.empty()) {
        return;
    }
    const uint64_t share = total / keys.size();
    uint64_t rest = total % keys.size();
    for (const uint32_t key : keys) {
        byKey[key] += share + (rest > 0 ? 1 : 0);
        rest -= rest > 0 ? 1 : 0;
    }
}

} // namespace RillwayApi
