// The bodies of the high-density ATM card's own messages and the decoding of its answers: port
// and VC configuration, VC deletion, VC array changes, line speed, capture set-up and the VC,
// stream, port and CLIP counters. Bodies are big-endian; records are in the host's order.
#pragma once

#include <cstdint>

namespace qvtbx {

// Transmit-mode codes between caller and card: 2 and 3 swap; towards the card any code above 3
// becomes 0, coming back it stays as it is.
uint32_t AtmHdTxModeToCard(uint32_t mode);
uint32_t AtmHdTxModeFromCard(uint32_t mode);

// Writes the body of one of the card's own iTypes (room for `capacity` bytes) and its length.
// The record is the caller's: the speed of AT_SET_SPEED is translated in it before it is sent.
// -38 for a size other than the record's, -14 for a missing record, -5 for a value the card
// does not take or a body without room, -1001 for an iType without a body.
int32_t EncodeAtmHdStructure(int32_t* body_length, uint8_t* body, int32_t capacity, void* record,
                             int32_t size, int32_t iType, int32_t iType2, int32_t iType3);

// Fills the caller's record from an answer of `reply_length` bytes; answers the reply bytes
// used. -38 for a record size the iType does not take, -14 for a missing record or answer, -7
// for an answer too short for its fields, -1001 for an iType without a decoding.
int32_t DecodeAtmHdStructure(int32_t reply_length, void* record, const uint8_t* reply,
                             int32_t record_size, int32_t iType);

} // namespace qvtbx
