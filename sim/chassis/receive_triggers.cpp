#include "receive_triggers.h"

#include <charconv>

namespace chassis_sim {
namespace {

constexpr uint32_t kBitsPerByte = 8;
constexpr size_t kPatternBytes = 6;

bool ReadHex(const std::string& word, uint32_t& value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

} // namespace

bool ReceiveTrigger::Matches(const FrameContents& contents, uint64_t frame) const {
    if (!on) {
        return false;
    }
    const size_t first = offset_bits / kBitsPerByte;
    const size_t skipped = kPatternBytes - range_bytes;
    for (size_t i = 0; i < range_bytes; ++i) {
        const uint8_t bits = mask[skipped + i];
        if ((contents.Byte(frame, first + i) & bits) != (pattern[skipped + i] & bits)) {
            return false;
        }
    }
    return true;
}

bool ReceiveTriggers::Counts(const FrameContents& contents, uint64_t frame) const {
    const bool first = triggers[0].Matches(contents, frame);
    const bool second = triggers[1].Matches(contents, frame);
    switch (combination) {
    case '1':
        return first;
    case '2':
        return second;
    case 'A':
        return first && second;
    default:
        return first || second;
    }
}

std::vector<uint32_t> ReceiveTriggers::CountedFrames(const FrameContents& contents) const {
    std::vector<uint32_t> counted;
    const size_t round = contents.Patterns();
    for (uint32_t frame = 0; frame < round; ++frame) {
        if (Counts(contents, frame)) {
            counted.push_back(frame);
        }
    }
    return counted;
}

void ReceiveTriggers::CountEveryFrame(bool on) {
    triggers = {};
    triggers[0].on = on;
    combination = '1';
}

bool ReceiveTriggers::Command(const std::string& command, const std::vector<std::string>& values) {
    if (command == "TCMODE") {
        if (values.size() != 1 || values[0].size() != 1 ||
            std::string("12AO").find(values[0][0]) == std::string::npos) {
            return false;
        }
        combination = values[0][0];
        return true;
    }
    if (command.size() < 5 || command[0] != 'T' || (command[1] != '1' && command[1] != '2')) {
        return false;
    }
    ReceiveTrigger& trigger = triggers[command[1] == '1' ? 0 : 1];
    const std::string word = command.substr(2);
    uint32_t value = 0;
    if (word == "CONF" && values.size() == 1 && (values[0] == "E" || values[0] == "D")) {
        trigger.on = values[0] == "E";
        return true;
    }
    if (word == "OFF" && values.size() == 1 && ReadHex(values[0], value)) {
        trigger.offset_bits = value;
        return true;
    }
    if (word == "DATA" && values.size() == 2 && ReadHex(values[0], value) &&
        value <= kPatternBytes * kBitsPerByte && values[1].size() == 2 * kPatternBytes) {
        std::array<uint8_t, 6> pattern{};
        for (size_t i = 0; i < kPatternBytes; ++i) {
            uint32_t byte = 0;
            if (!ReadHex(values[1].substr(2 * i, 2), byte)) {
                return false;
            }
            pattern[i] = static_cast<uint8_t>(byte);
        }
        trigger.range_bytes = value / kBitsPerByte;
        trigger.pattern = pattern;
        return true;
    }
    return false;
}

} // namespace chassis_sim
