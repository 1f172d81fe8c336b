// The wire bodies of the ATM cards' structures (the text structure transfer carries them) and the
// decoding of the cards' replies back into the callers' records.
#pragma once

#include <cstdint>
#include <vector>

namespace qvtbx {

struct AtmRequest {
    const uint8_t* record; // the caller's record, or null
    int32_t size;          // the caller's record size (0: no size check)
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
};

// Writes the body of an iType into wire (resized to the body's length) and answers its length;
// 0 for an empty body (no encoding, a record of the wrong size, an item outside its table, a
// definition or copy entry longer than its record holds).
int32_t EncodeAtmBody(const AtmRequest& request, std::vector<uint8_t>& wire);

// The answer for a reply the decoder refuses: a length its iType does not accept, or a record
// too small for what the reply carries. The record is then left as it was.
inline constexpr int32_t kAtmRejected = -7;

// Decodes a reply of `length` bytes into a record area of `capacity` bytes; the record size of
// the iType, kAtmRejected, or 0 for an iType without a decoding.
int32_t DecodeAtmReply(int32_t iType, uint8_t* record, int32_t capacity, const uint8_t* reply,
                       int32_t length);

} // namespace qvtbx
