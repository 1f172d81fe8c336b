#include "counting_field.h"

#include <algorithm>
#include <charconv>

namespace chassis_sim {
namespace {

constexpr uint32_t kBitsPerByte = 8;
constexpr size_t kFieldBytes = 6;

bool ReadHex(const std::string& word, uint64_t& value) {
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value, 16);
    return !word.empty() && error == std::errc() && stop == end;
}

} // namespace

bool CountingField::Covers(size_t index) const {
    const size_t begin = offset_bits / kBitsPerByte;
    return mode != 'O' && range != 0 && index >= begin && index < begin + range;
}

uint64_t CountingField::Value(uint64_t frame) const {
    uint64_t value = 0;
    for (size_t i = kFieldBytes - range; i < kFieldBytes; ++i) {
        value = value << kBitsPerByte | start[i];
    }
    const uint64_t step = cycle != 0 ? frame % cycle : frame;
    if (mode == 'I') {
        value += step;
    } else if (mode == 'D') {
        value -= step;
    }
    return value;
}

size_t CountingField::FromEnd(size_t index) const {
    return offset_bits / kBitsPerByte + range - 1 - index;
}

uint8_t CountingField::Byte(uint64_t frame, size_t index) const {
    return static_cast<uint8_t>(Value(frame) >> (kBitsPerByte * FromEnd(index)));
}

uint64_t CountingField::ByteHolds(uint64_t frame, size_t index) const {
    if (mode != 'I' && mode != 'D') {
        return kForEver;
    }
    // The byte turns over when the bytes after it carry into it (up) or borrow from it (down).
    const uint64_t below = uint64_t{1} << (kBitsPerByte * FromEnd(index));
    const uint64_t rest = Value(frame) & (below - 1);
    uint64_t holds = mode == 'I' ? below - rest : rest + 1;
    if (cycle != 0) {
        holds = std::min(holds, cycle - frame % cycle); // the count starts again
    }
    return holds;
}

bool CountingField::Command(const std::string& command, const std::vector<std::string>& values) {
    uint64_t value = 0;
    if (command == "CONF" && values.size() == 2 && values[1].size() == 1 &&
        std::string("ORIDS").find(values[1][0]) != std::string::npos && ReadHex(values[0], value)) {
        // A range of 0x8000 and above counts bits of a field the emulator does not model.
        mode = value >= 1 && value <= kFieldBytes ? values[1][0] : 'O';
        range = static_cast<uint32_t>(value);
        return true;
    }
    if (command == "DATA" && values.size() == 1 && values[0].size() == 2 * kFieldBytes &&
        ReadHex(values[0], value)) {
        for (size_t i = 0; i < kFieldBytes; ++i) {
            start[i] = static_cast<uint8_t>(value >> (kBitsPerByte * (kFieldBytes - 1 - i)));
        }
        return true;
    }
    if ((command == "OFF" || command == "R") && values.size() == 1 && ReadHex(values[0], value)) {
        (command == "OFF" ? offset_bits : cycle) = static_cast<uint32_t>(value);
        return true;
    }
    return false;
}

} // namespace chassis_sim
