// The alternate key of a stream card's port: when it is set, the per-stream histogram counts
// frames by stream and key, the key bits taken from the 16 bits at a byte offset of each frame
// under a mask and written over the same bits of the stream id the port reports. Its trigger
// decides which frames are counted: with mode 7 those that match it, with mode 3 those that do
// not (mode 1 counts every frame).
#pragma once

#include "stream_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace chassis_sim {

// The bytes at the head of a stream's frames: Ethernet header (with its stacked tags, outermost
// first, and its own tag), label stack, and the IPv4 or IPv6 header, as the stream defines them.
std::vector<uint8_t> StreamFrameImage(const StreamEntry& stream);

class StreamKeyConfig {
public:
    // The alternate key message (mode, byte offset, mask as big-endian words).
    void TakeKey(const std::vector<uint8_t>& body);
    // The trigger message: two halves (mode, range, byte offset, pattern, mask) and the
    // combination.
    void TakeTrigger(const std::vector<uint8_t>& body);
    bool Active() const { return mode_ != 0 && mask_ != 0; }
    // The id the port reports for the stream's frames, or none when they are not counted.
    std::optional<uint32_t> KeyedId(uint32_t id, const std::vector<uint8_t>& frame) const;

private:
    struct Half {
        uint8_t range = 0;
        uint32_t offset = 0; // bytes
        std::array<uint8_t, 8> pattern{};
        std::array<uint8_t, 8> mask{};
        bool Matches(const std::vector<uint8_t>& frame) const;
    };
    bool TriggerMatches(const std::vector<uint8_t>& frame) const;

    uint32_t mode_ = 0;
    uint32_t offset_ = 0;
    uint32_t mask_ = 0;
    std::array<Half, 2> halves_{};
    uint8_t combination_ = kTriggersOff;

    static constexpr uint8_t kTriggersOff = 4;
};

} // namespace chassis_sim
