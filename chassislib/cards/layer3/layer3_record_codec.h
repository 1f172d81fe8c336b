// Card records of the layer-3 cards, field by field: the stream records (one 104-byte card
// record whatever the kind), and the family rule that every other record follows (the host
// record's fields in order, integers big-endian at their own widths, bytes copied, alignment
// gaps left out). Both directions check every length against the buffers they are given.
#pragma once

#include <cstdint>

namespace qvtbx {

struct RecordLayout;

inline constexpr int32_t kStreamCardSize = 104;

// One field of a card record: where it lies on the card and in the host record, and how it
// travels.
enum class FieldOp : uint8_t {
    kCopy, // count bytes copied
    kU16,  // a host 16-bit value, big-endian on the card
    kU32,  // a host 32-bit value, big-endian on the card
    kTag,  // the VLAN tag word of three host 16-bit values (priority, CFI, id)
    kZero, // count card bytes set to 0; nothing is decoded
    kWide, // a card 32-bit value into a host 64-bit counter (high half 0)
};

struct FieldMap {
    uint8_t card;
    uint8_t host;
    FieldOp op;
    uint8_t count;
};

// The card record of a stream host record of that kind: 104, or 0 (nothing written) when the
// host length does not fit the kind (112 for kinds 6, 7 and 10, 116 for 14, 124 for 29, 108 for
// the others) or the kind has no record.
int32_t EncodeStreamRecord(uint8_t* card, const void* host, int32_t host_length, int32_t kind);
// The inverse for an information read: the head and, for kinds 2, 3, 4, 13, 14 and 99, the
// exact inverse of the kind's fields; every other kind takes the 64 protocol bytes as they are.
// Host bytes that the card record does not carry are left as they are. The host bytes written
// (0 when the host length is below the kind's record).
int32_t DecodeStreamRecord(void* host, int32_t host_length, const uint8_t* card, int32_t kind);

// The family rule for a catalogue layout: card bytes written (no more than capacity; 0 when the
// host length is below the record or the card record does not fit).
int32_t EncodeByLayout(uint8_t* card, int32_t capacity, const void* host, int32_t host_length,
                       const RecordLayout& layout);
// Card bytes the family rule gives the record.
int32_t CardSizeByLayout(const RecordLayout& layout);
// The inverse: card bytes read, 0 when either buffer is too short.
int32_t DecodeByLayout(void* host, int32_t host_length, const uint8_t* card, int32_t card_length,
                       const RecordLayout& layout);

// Field maps in both directions; false when a field reaches outside either record.
bool EncodeFields(uint8_t* card, int32_t card_length, const uint8_t* host, int32_t host_length,
                  const FieldMap* fields, int32_t count);
bool DecodeFields(uint8_t* host, int32_t host_length, const uint8_t* card, int32_t card_length,
                  const FieldMap* fields, int32_t count);

} // namespace qvtbx
