// The tracking test's two archived records: the tracked field (a 16-bit word at a byte offset
// and the bits of it that are tracked) and the traffic filter (up to six bytes at a bit offset,
// compared under a mask).
#pragma once

#include "archive/archive_codec.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

class CTracker final : public Persistent {
public:
    static constexpr const char* kClassName = "CTracker";
    static constexpr uint16_t kSchema = 0;
    static constexpr size_t kNameMax = 16;
    static constexpr int32_t kMinOffset = 2; // bytes from the start of the frame
    static constexpr int32_t kMaxOffset = 16387;

    CTracker() = default;
    CTracker(std::string name_, int32_t offset_, int32_t mask_)
        : name(std::move(name_)), offset(offset_), mask(mask_) {}

    // Name, offset and mask; reading past the end throws ArchiveError.
    void Serialize(ArchiveCodec& codec) override;
    friend bool operator==(const CTracker& a, const CTracker& b) {
        return a.name == b.name && a.offset == b.offset && a.mask == b.mask;
    }

    std::string name = "Custom"; // the results columns' name
    int32_t offset = 15;         // of the tracked word, in bytes
    int32_t mask = 0xE000;       // bit 15 is the word's first bit
};

class CTrafficFilter final : public Persistent {
public:
    static constexpr const char* kClassName = "CTrafficFilter";
    static constexpr uint16_t kSchema = 0;
    static constexpr int32_t kMinSize = 1; // compared bytes
    static constexpr int32_t kMaxSize = 6;
    static constexpr int32_t kMaxBitOffset = 131103;
    static constexpr size_t kMaskBytes = 8;

    CTrafficFilter() = default;
    CTrafficFilter(uint8_t include_, int32_t offset_, int32_t size_, std::string value_,
                   std::string mask_)
        : include(include_), offset(offset_), size(size_), value(std::move(value_)),
          mask(std::move(mask_)) {}

    // Include (as 4 bytes; any non-zero reads as 1), offset, size, value, mask.
    void Serialize(ArchiveCodec& codec) override;
    friend bool operator==(const CTrafficFilter& a, const CTrafficFilter& b) {
        return a.include == b.include && a.offset == b.offset && a.size == b.size &&
               a.value == b.value && a.mask == b.mask;
    }

    // The compared bytes from the value's hexadecimal pairs, zeros past `size`. A value shorter
    // than its size (an archive may hold one) counts the missing digits as 0. False, and
    // nothing written, when the size is not 1 to 6.
    bool GetValueBytes(std::array<uint8_t, kMaxSize>& bytes) const;
    // The mask bytes from the mask's groups of binary digits, zeros past `size`; a missing
    // group counts as 0. False, and nothing written, when the size is not 1 to 6.
    bool GetMaskBytes(std::array<uint8_t, kMaskBytes>& bytes) const;

    uint8_t include = 1; // 1 counts only matching frames, 0 only the others
    int32_t offset = 96; // bits from the start of the frame
    int32_t size = 2;
    std::string value = "0800";             // 2 x size hexadecimal digits
    std::string mask = "11111111 11111111"; // size groups of 8 binary digits
};

} // namespace wickmere
