// The latency register of a port: armed with a pattern of up to 12 bytes at a bit offset, it
// keeps the time of the first frame matching it that left the port ("LTD"), arrived at it
// ("LRD") or either ("LXD"); "MFC ... B" disarms it. "LAT" reports the time in 100 ns counts
// from the later of the port's last clear and the start of its last run. While the port counts
// in latency mode ("MFC ... L") its received-trigger counter counts the arriving frames that
// match the pattern instead of those its triggers match.
#pragma once

#include "frame_contents.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

struct LatencyRegister {
    bool on_receive = false;
    bool on_transmit = false;
    uint32_t offset_bits = 0;
    uint32_t range = 0;
    std::array<uint8_t, 12> pattern{}; // in frame order; the compared bytes at the end
    bool counts_frames = false;        // "MFC ... L"

    bool Armed() const { return on_receive || on_transmit; }
    bool Matches(const FrameContents& contents, uint64_t frame) const;
    // The first of frames [from, to) that matches (none when none does), and how many of them
    // match: both step at once over the frames whose compared bytes stay as they are.
    std::optional<uint64_t> FirstMatch(const FrameContents& contents, uint64_t from,
                                       uint64_t to) const;
    uint64_t CountMatches(const FrameContents& contents, uint64_t from, uint64_t to) const;
    // Whether a counting field of the contents lies over the compared bytes.
    bool CrossesCounting(const FrameContents& contents) const;
    // Takes "LRD", "LTD", "LXD" or "MFC" with the words after the port address; false when it is
    // none of them or its words are wrong.
    bool Command(const std::string& command, const std::vector<std::string>& values);

private:
    // From a frame on: whether it matches, and the frames (at least 1) that are sure to match
    // or not as it does.
    struct Stretch {
        bool matches;
        uint64_t frames;
    };
    Stretch StretchFrom(const FrameContents& contents, uint64_t frame) const;
};

} // namespace chassis_sim
