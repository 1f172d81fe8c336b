// The per-port transmit record of a card-processor driver: the settings the HT commands change
// and a commit sends as one BK_PORT_TRANSMIT, with the flag that says they differ from what the
// card was last sent. The first port's record also carries the card-wide 128-stream flag.
#pragma once

#include "catalogue/structs/typed_structures.h"

#include <cstdint>

namespace qvtbx {

class CardDriver;

// The on-card processor family's transmit defaults.
inline constexpr uint32_t kProcessorDefaultGap = 96;
inline constexpr uint32_t kProcessorDefaultMaxRandomGap = 0x4000000;
inline constexpr uint32_t kProcessorDefaultMinRandomLength = 60;
inline constexpr uint32_t kProcessorDefaultMaxRandomLength = 124;

struct PortTransmitRecord {
    PortTransmitRecord() { Reset(1, nullptr); }

    // Mode 1 or 2 (else -5 and no change): the built-in transmit settings, or with a card the
    // gap and random-length defaults of its processor limit operations. The pending flag stays.
    int32_t Reset(int32_t mode, CardDriver* card);
    // Keeps a BK_PORT_TRANSMIT record as the image (-5 for a length other than 112); other
    // iTypes change nothing.
    int32_t StoreStructure(int32_t iType, const void* record, int32_t length);

    int32_t pending = 0;
    BKPortTransmit image{};
    uint8_t stream128 = 0;
};

} // namespace qvtbx
