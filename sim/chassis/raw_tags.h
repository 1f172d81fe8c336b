// The raw-tag capture of a stream card's port (histogram kind 5): from the histogram's start the
// card records one 16-byte tag for each test frame it receives, up to its capture capacity, in
// the order the frames arrive. A tag holds four big-endian words: the received stream id, the
// frame id (the stream's sequence number), the transmit and the receive time stamp in the port's
// ticks. The streams' frames arrive interleaved (one frame of each stream in turn); their latency
// goes round the device's shortest, mean, longest and mean again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

inline constexpr uint32_t kRawTagKind = 5;
inline constexpr size_t kRawTagRecord = 16;

// What one stream delivered since the capture started.
struct CapturedStream {
    uint32_t id = 0;
    uint64_t frames = 0;
    uint64_t first_frame_id = 0; // the frames it had delivered before
    int64_t latency_ticks = 0;
    int64_t jitter_ticks = 0;
};

// The most tags the card of a model holds (0 for a card without raw tags).
uint32_t RawTagCapacity(int32_t model);
// The tags the card holds.
uint32_t RawTagCount(const std::vector<CapturedStream>& streams, uint32_t capacity);
// The tags first .. first + count - 1 (fewer past the last one held).
std::vector<uint8_t> RawTagRecords(const std::vector<CapturedStream>& streams, uint32_t capacity,
                                   uint32_t first, uint32_t count);

} // namespace chassis_sim
