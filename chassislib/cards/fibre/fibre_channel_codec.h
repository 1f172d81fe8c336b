// The bodies and reply readings of the fibre-channel card's own messages: the port messages
// (port set-up, names, counters, status, headers, transmit mode, custom frames, host-adapter
// emulation, trigger) and the fabric emulation. Bodies are big-endian. Every encoder refuses a
// missing record (-5) and a record shorter than its structure, or of another size where the
// size is checked (-38); every decoder refuses a record that cannot hold what it reads (-38)
// and a reply shorter than the bytes it reads (-5).
#pragma once

#include "cards/fibre/fibre_channel_routes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qvtbx {

// The row of a codec table for an iType, or null.
template <typename Row, size_t N> const Row* FindFcRow(const Row (&rows)[N], int32_t iType) {
    const Row* found = std::find_if(std::begin(rows), std::end(rows),
                                    [iType](const Row& row) { return row.iType == iType; });
    return found != std::end(rows) ? found : nullptr;
}

// Writes the body of a port-message iType; 0 with the body length, or a negative code.
int32_t EncodeFcPortBody(int32_t iType, const uint8_t* data, int32_t size, uint8_t* body,
                         int32_t* length);
// Reads the reply of a port-message iType into the record; the reply bytes used, or a
// negative code.
int32_t DecodeFcPortReply(int32_t iType, int32_t reply_length, const uint8_t* reply,
                          uint8_t* record, int32_t record_size);

int32_t EncodeFcFabricBody(int32_t iType, const uint8_t* data, int32_t size, uint8_t* body,
                           int32_t* length);
int32_t DecodeFcFabricReply(int32_t iType, int32_t reply_length, const uint8_t* reply,
                            uint8_t* record, int32_t record_size);

} // namespace qvtbx
