// Byte-order conversion of records described by width lists.
#include "cardsvc/brannock.h"

#include <bit>
#include <cstring>

namespace {
template <typename T> void SwapInPlace(uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        T v;
        std::memcpy(&v, p, sizeof v);
        if constexpr (sizeof(T) == 2)
            v = static_cast<T>((v >> 8) | (v << 8));
        else
            v = __builtin_bswap32(v);
        std::memcpy(p, &v, sizeof v);
    }
}
} // namespace

extern "C" {

int swap_data(void* record, uint32_t record_len, const uint16_t* descriptor) {
    if (!record || !descriptor)
        return -1;
    auto* p = static_cast<uint8_t*>(record);
    uint32_t offset = 0;
    for (uint16_t i = 0; i < descriptor[0]; ++i) {
        uint16_t width = descriptor[1 + i];
        if (offset + width > record_len)
            return -1;
        if (width == 2)
            SwapInPlace<uint16_t>(p + offset);
        else if (width == 4)
            SwapInPlace<uint32_t>(p + offset);
        offset += width;
    }
    return 0;
}

int swap_short(uint16_t* list, uint32_t count) {
    if (!list && count)
        return -1;
    for (uint32_t i = 0; i < count; ++i)
        SwapInPlace<uint16_t>(reinterpret_cast<uint8_t*>(list + i));
    return 0;
}

} // extern "C"
