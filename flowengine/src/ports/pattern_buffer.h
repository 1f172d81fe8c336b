// The fill pattern of a port: a small owned byte array with a random flag, taken from the
// hexadecimal text of the port record or made of random bytes. It always holds at least one byte;
// by default a single zero byte.
#pragma once

#include <cstdint>
#include <memory>

namespace RillwayApi {

class PatternBuffer {
public:
    static constexpr uint32_t kRandomPatternSize = 64;

    PatternBuffer();
    PatternBuffer(const PatternBuffer&) = delete;
    PatternBuffer& operator=(const PatternBuffer&) = delete;
    ~PatternBuffer() = default;

    // Back to one zero byte.
    void Reset();
    // Parses a zero-terminated hexadecimal text, two characters a byte, high nibble first. A null
    // or empty text changes nothing; each character beyond the 128th raises -501 (the text is
    // still used unless the answer aborts). Parsing stops at the first other character; when
    // nothing was read the buffer returns to its default.
    void SetFromHex(const char* text);
    // Replaces the bytes by size random bytes, seeded from the engine's millisecond clock.
    void FillRandom(uint32_t size = kRandomPatternSize);

    bool IsRandom() const { return random_ != 0; }
    void SetRandom(bool random) { random_ = random ? 1 : 0; }
    const uint8_t* Bytes() const { return bytes_.get(); }
    uint32_t Size() const { return size_; }

private:
    void Allocate(uint32_t size);

    uint8_t random_ = 0;
    std::unique_ptr<uint8_t[]> bytes_;
    uint32_t size_ = 0;
};

} // namespace RillwayApi
