// The key arithmetic of the QoS tracker: a received 32-bit stream id carries, inside its low 16
// bits, `range` skipped bits, then `size` key bits, then the stream index. All of the
// tracker takes its keys and stream indexes from here.
#pragma once

#include <cstdint>
#include <map>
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
