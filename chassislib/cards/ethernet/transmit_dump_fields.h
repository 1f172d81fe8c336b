// Where the register dumps of the 10/100 and multi-layer cards hold their variable fields 1 and
// 2, and the ETHTransmit fields each of them fills.
#pragma once

#include "catalogue/structs/eth_structs.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvtbx {

struct VfdWords {
    size_t mode, offset, range, cycle, block, high, low;
};
inline constexpr VfdWords kVfdWords[] = {{65, 66, 70, 71, 72, 73, 74},
                                         {80, 81, 84, 85, 86, 87, 88}};

struct VfdFields {
    uint8_t* mode;
    uint16_t* offset;
    int16_t* range;
    uint8_t* pattern;
    uint16_t* cycle;
    uint16_t* block;
};

inline std::array<VfdFields, 2> VfdFieldsOf(ETHTransmit& t) {
    return {{{&t.ucVFD1Mode, &t.uiVFD1Offset, &t.iVFD1Range, t.ucVFD1Pattern, &t.uiVFD1CycleCount,
              &t.uiVFD1BlockCount},
             {&t.ucVFD2Mode, &t.uiVFD2Offset, &t.iVFD2Range, t.ucVFD2Pattern, &t.uiVFD2CycleCount,
              &t.uiVFD2BlockCount}}};
}

inline uint16_t Low16(uint32_t word) { return static_cast<uint16_t>(word & 0xFFFF); }
inline uint8_t Low8(uint32_t word) { return static_cast<uint8_t>(word & 0xFF); }

} // namespace qvtbx
