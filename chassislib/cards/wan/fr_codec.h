// The wire bodies and reply decodings of the frame-relay WAN cards' structures (the text
// structure transfer carries them). The PPP rows go to the card's PPP slots, so the driver
// handles those itself.
#pragma once

#include "cards/wan/fr_itypes.h"

#include <cstdint>
#include <vector>

namespace qvtbx {

struct FrRequest {
    const uint8_t* record; // the caller's record, or null
    int32_t size;          // the caller's record size (0 on the command path)
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
    int32_t iType4;
};

// Writes the body of a non-PPP row into wire (resized to the body's length); 0 or a negative
// code.
int32_t EncodeFrBody(const FrITypeRow& row, const FrRequest& request, std::vector<uint8_t>& wire);

// The reply a decoder refuses (a length that its iType does not allow, a record too small).
inline constexpr int32_t kFrRejected = -7;

// Decodes a reply of a non-PPP row into a record area of `capacity` bytes; the row's result, or
// kFrRejected / -38 with the record untouched.
int32_t DecodeFrReply(const FrITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                      int32_t length, int32_t iType, int32_t iType2);

// The 104-byte stream wire record back into the 108-byte host record: the head always, the
// protocol part when the record's protocol byte is `kind`; 1 when both were decoded, 40 for the
// head alone.
int32_t DecodeStreamRecord(uint8_t* record, const uint8_t* wire, int32_t kind);

} // namespace qvtbx
