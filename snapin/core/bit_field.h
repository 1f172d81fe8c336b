// A bit field of an address copied onto another: the prefix of an IPv6 network or a mask's bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wickmere {

// The first bits ÷ 8 bytes, then the high bits % 8 bits of the next byte, from source.
void CopyBitField(uint8_t* destination, const uint8_t* source, size_t bits);

} // namespace wickmere
