// Field-by-field big-endian copies between a host record and a card's wire body, driven by the
// record's catalogue layout: every integer at its own width in network order, every byte array
// copied. The WAN, PPP and ATM encoders and decoders share them.
#pragma once

#include <cstdint>

namespace qvtbx {

struct RecordLayout;

// The catalogue layout of a record by its structure name; null when the catalogue has none.
const RecordLayout* LayoutOf(const char* name);

// Writes the fields that start in record bytes [first, end) to wire offset (record offset -
// shift); answers the wire offset just past the last field written. The caller guarantees the
// record holds `end` bytes and the wire (end - shift) bytes.
int32_t FieldsToWire(const RecordLayout& layout, const uint8_t* record, uint8_t* wire,
                     int32_t first, int32_t end, int32_t shift);
// The inverse: reads the same fields from the wire back into the record.
int32_t FieldsFromWire(const RecordLayout& layout, uint8_t* record, const uint8_t* wire,
                       int32_t first, int32_t end, int32_t shift);

// Writes the fields that start at record byte `first` or later one after another, without the
// record's alignment gaps, each integer big-endian; answers the bytes written, or -14 (nothing
// written) when they would not fit in `room` bytes of the wire.
int32_t PackedFieldsToWire(const RecordLayout& layout, const uint8_t* record, int32_t first,
                           uint8_t* wire, int32_t room);

// Big-endian 32-bit words between a wire and a record: count words from wire offset to record
// offset, or the other way round.
void WordsFromWire(uint8_t* record, int32_t record_offset, const uint8_t* wire, int32_t wire_offset,
                   int32_t count);
void WordsToWire(uint8_t* wire, int32_t wire_offset, const uint8_t* record, int32_t record_offset,
                 int32_t count);
// Native 32-bit and 16-bit values of a host record at a byte offset.
uint32_t RecordWord(const uint8_t* record, int32_t offset);
uint16_t RecordHalf(const uint8_t* record, int32_t offset);
void SetRecordWord(uint8_t* record, int32_t offset, uint32_t value);
void SetRecordHalf(uint8_t* record, int32_t offset, uint16_t value);

} // namespace qvtbx
