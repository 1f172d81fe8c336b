#include "ports/pattern_buffer.h"

#include "core/flow_errors.h"
#include "core/random_sequence.h"
#include "core/time_source.h"

#include <cstring>

namespace RillwayApi {

namespace {

constexpr size_t kPatternTextLimit = 128;
constexpr int kNotHex = -1;

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return kNotHex;
}

} // namespace

PatternBuffer::PatternBuffer() { Reset(); }

void PatternBuffer::Allocate(uint32_t size) {
    bytes_ = std::make_unique<uint8_t[]>(size);
    size_ = size;
}

void PatternBuffer::Reset() { Allocate(1); }

void PatternBuffer::SetFromHex(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const size_t length = std::strlen(text);
    for (size_t position = kPatternTextLimit; position < length; ++position) {
        RaiseFlowError("Specified background/payload pattern is longer than expected",
                       kSeverityError, kErrorOutOfRange, true);
    }
    Allocate(static_cast<uint32_t>((length + 1) / 2));
    size_t read = 0;
    for (; read < length; ++read) {
        const int nibble = HexValue(text[read]);
        if (nibble == kNotHex) {
            break;
        }
        uint8_t& byte = bytes_[read / 2];
        byte = static_cast<uint8_t>(read % 2 == 0 ? nibble << 4 : byte | nibble);
    }
    const auto kept = static_cast<uint32_t>((read + 1) / 2);
    if (kept == 0) {
        Reset();
    } else {
        size_ = kept; // the bytes past the parsed ones stay allocated but unused
    }
}

void PatternBuffer::FillRandom(uint32_t size) {
    Allocate(size);
    constexpr int32_t kLastByteValue = 255;
    RandomSequence values(0, kLastByteValue, false, 1, ClockMs());
    for (uint32_t i = 0; i < size; ++i) {
        bytes_[i] = static_cast<uint8_t>(values.Shuffle());
    }
}

} // namespace RillwayApi
