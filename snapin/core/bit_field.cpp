#include "core/bit_field.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr size_t kBitsPerByte = 8;

} // namespace

void CopyBitField(uint8_t* destination, const uint8_t* source, size_t bits) {
    const size_t whole = bits / kBitsPerByte;
    std::copy(source, source + whole, destination);
    const size_t rest = bits % kBitsPerByte;
    if (rest != 0) {
        const auto high = uint8_t(0xFFu << (kBitsPerByte - rest));
        destination[whole] = uint8_t((source[whole] & high) | (destination[whole] & ~high));
    }
}

} // namespace wickmere
