#include "latency_register.h"

#include <algorithm>
#include <charconv>

namespace chassis_sim {
namespace {

constexpr uint32_t kBitsPerByte = 8;

bool ReadHex(const std::string& word, uint32_t& value) {
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value, 16);
    return !word.empty() && error == std::errc() && stop == end;
}

} // namespace

bool LatencyRegister::Matches(const FrameContents& contents, uint64_t frame) const {
    const size_t begin = offset_bits / kBitsPerByte;
    const size_t first = pattern.size() - range;
    for (size_t i = 0; i < range; ++i) {
        if (contents.Byte(frame, begin + i) != pattern[first + i]) {
            return false;
        }
    }
    return true;
}

LatencyRegister::Stretch LatencyRegister::StretchFrom(const FrameContents& contents,
                                                      uint64_t frame) const {
    const size_t begin = offset_bits / kBitsPerByte;
    const size_t first = pattern.size() - range;
    // A frame that matches holds while every compared byte does; one that does not, while any
    // byte that differs does.
    Stretch stretch{true, CountingField::kForEver};
    for (size_t i = 0; i < range; ++i) {
        const uint64_t holds = contents.ByteHolds(frame, begin + i);
        const bool same = contents.Byte(frame, begin + i) == pattern[first + i];
        if (!same && stretch.matches) {
            stretch = {false, holds};
        } else if (!same) {
            stretch.frames = std::max(stretch.frames, holds);
        } else if (stretch.matches) {
            stretch.frames = std::min(stretch.frames, holds);
        }
    }
    return stretch;
}

std::optional<uint64_t> LatencyRegister::FirstMatch(const FrameContents& contents, uint64_t from,
                                                    uint64_t to) const {
    for (uint64_t frame = from; frame < to;) {
        const Stretch stretch = StretchFrom(contents, frame);
        if (stretch.matches) {
            return frame;
        }
        if (stretch.frames >= to - frame) {
            break;
        }
        frame += stretch.frames;
    }
    return std::nullopt;
}

uint64_t LatencyRegister::CountMatches(const FrameContents& contents, uint64_t from,
                                       uint64_t to) const {
    uint64_t matched = 0;
    for (uint64_t frame = from; frame < to;) {
        const Stretch stretch = StretchFrom(contents, frame);
        const uint64_t frames = std::min(stretch.frames, to - frame);
        matched += stretch.matches ? frames : 0;
        frame += frames;
    }
    return matched;
}

bool LatencyRegister::CrossesCounting(const FrameContents& contents) const {
    const size_t begin = offset_bits / kBitsPerByte;
    for (const CountingField& field : contents.counting) {
        for (size_t i = 0; i < range; ++i) {
            if (field.Covers(begin + i)) {
                return true;
            }
        }
    }
    return false;
}

bool LatencyRegister::Command(const std::string& command, const std::vector<std::string>& values) {
    if (command == "MFC") {
        if (values.size() == 1 && values[0] == "B") {
            on_receive = false;
            on_transmit = false;
        }
        counts_frames = values.size() == 1 && values[0] == "L";
        return values.size() == 1;
    }
    const bool receive = command == "LRD" || command == "LXD";
    const bool transmit = command == "LTD" || command == "LXD";
    uint32_t offset = 0, length = 0;
    if ((!receive && !transmit) || values.size() != 3 || !ReadHex(values[0], offset) ||
        !ReadHex(values[1], length) || length > pattern.size() ||
        values[2].size() != 2 * pattern.size()) {
        return false;
    }
    std::array<uint8_t, 12> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint32_t byte = 0;
        if (!ReadHex(values[2].substr(2 * i, 2), byte)) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(byte);
    }
    on_receive = receive;
    on_transmit = transmit;
    offset_bits = offset;
    range = length;
    pattern = bytes;
    return true;
}

} // namespace chassis_sim
