// The receive triggers of a port: triggers 1 and 2 each compare up to six bytes at a bit
// offset of an arriving frame with a pattern, and the port's combination ("TCMODE") decides
// which frames the received-trigger counter counts: trigger 1, trigger 2, both, or either.
#pragma once

#include "frame_contents.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chassis_sim {

struct ReceiveTrigger {
    bool on = false;                  // "TnCONF ... E"
    uint32_t offset_bits = 0;         // "TnOFF"
    uint32_t range_bytes = 0;         // "TnDATA", given in bits
    std::array<uint8_t, 6> pattern{}; // the compared bytes in frame order at the end
    // The bits of each pattern byte compared (a card structure's mask; all for "TnDATA").
    std::array<uint8_t, 6> mask{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool Matches(const FrameContents& contents, uint64_t frame) const;
};

struct ReceiveTriggers {
    std::array<ReceiveTrigger, 2> triggers;
    char combination = 'O'; // "TCMODE": '1', '2', 'A' (both) or 'O' (either)
    // Compared with every frame, counting variable fields included (a card structure's trigger),
    // rather than with one round of the contents.
    bool every_frame = false;

    bool Counts(const FrameContents& contents, uint64_t frame) const;
    // The frame numbers within one round of the contents that the counter counts.
    std::vector<uint32_t> CountedFrames(const FrameContents& contents) const;
    // Takes a trigger command ("T1CONF", "T2DATA", "TCMODE", ...) of the words after the port
    // address; false when it is none of them or its words are wrong.
    bool Command(const std::string& command, const std::vector<std::string>& values);
    // A trigger set by a card structure whose pattern is not followed: on, every frame counts.
    void CountEveryFrame(bool on);
};

} // namespace chassis_sim
