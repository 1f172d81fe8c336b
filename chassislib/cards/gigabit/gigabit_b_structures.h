// The structures the later text-protocol gigabit cards take beyond the family's own: Ethernet
// MII, speed, protocol-parameter and extended-counter structures, with text codes of their own.
#pragma once

#include <cstdint>
#include <vector>

namespace qvtbx::gig_b {

struct OwnRow {
    int32_t iType;
    int32_t size;      // caller's structure length
    int32_t check;     // length the decoder requires in its length argument
    int16_t text_code; // structure code of the text transfer
    int8_t kind;       // text transfer kind
};

// The row of an own-group iType, or null.
const OwnRow* FindOwn(int32_t iType);
const OwnRow* OwnRows(int32_t* count);

// The body of an own-group structure; empty when the caller's length is not the size (or the
// speed class is not one the card takes).
void EncodeOwn(int32_t iType, int32_t i2, int32_t i3, const void* data, int32_t length,
               std::vector<uint8_t>& body);
// Fills the record from the reply; the record size, or 0 when the record, the reply or the
// length argument does not fit.
int32_t DecodeOwn(int32_t iType, const uint8_t* reply, int32_t reply_length, void* record,
                  int32_t capacity, int32_t length_argument);

} // namespace qvtbx::gig_b
