// What a frame-relay WAN card sends and what its receive trigger counts: the test frames built
// from the card's fill pattern, the two-byte address of the DLCI its stream is mapped to, the raw
// header of a bridged stream definition (its third variable field) and the stream's first two
// variable fields (fixed, counting up or down from their start values); and the trigger record's
// two comparisons, each with its mask, combined as the record says and applied to every frame.
#pragma once

#include "frame_contents.h"
#include "receive_triggers.h"

#include <cstdint>
#include <vector>

namespace chassis_sim {

// The frames from the fill pattern as sent with `FR_FILL_PATTERN`, the stream definition in its
// wire form (104 bytes; empty for none) and the mapped DLCI (0 for none).
FrameContents FrameRelayFrames(const std::vector<uint8_t>& fill, const std::vector<uint8_t>& stream,
                               uint16_t dlci);

// The receive triggers of an `FR_TRIGGER` record in its wire form (56 bytes).
ReceiveTriggers FrameRelayTriggers(const std::vector<uint8_t>& record);

} // namespace chassis_sim
