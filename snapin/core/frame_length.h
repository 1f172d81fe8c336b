// A frame's length as the pages and tables give it (with its CRC) and as the flow engine's flow
// record holds it (without).
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>

namespace wickmere {

// The engine's frame length of a frame size given with its CRC of `crcSize` bytes.
constexpr int32_t LengthWithoutCrc(int32_t sizeWithCrc,
                                   int32_t crcSize = int32_t(kFlowLinkCrcSize)) {
    return sizeWithCrc - crcSize;
}

// The frame size with its CRC of the engine's frame length.
constexpr int32_t LengthWithCrc(int32_t lengthWithoutCrc, int32_t crcSize) {
    return lengthWithoutCrc + crcSize;
}

} // namespace wickmere
