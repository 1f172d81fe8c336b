#include "cards/wire_fields.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/structure_layouts.h"

#include <cstring>

namespace qvtbx {
namespace {

enum class Direction { kToWire, kFromWire };

// Copies one field of `size` bytes made of values `width` bytes wide.
void CopyField(uint8_t* record, uint8_t* wire, uint32_t size, uint32_t width, Direction direction) {
    for (uint32_t at = 0; at + width <= size; at += width) {
        const auto offset = static_cast<int32_t>(at);
        if (width == 2) {
            if (direction == Direction::kToWire) {
                WriteU16BE(wire, offset, RecordHalf(record, offset));
            } else {
                SetRecordHalf(record, offset, ReadU16BE(wire, offset));
            }
        } else if (width == 4) {
            if (direction == Direction::kToWire) {
                WriteU32BE(wire, offset, RecordWord(record, offset));
            } else {
                SetRecordWord(record, offset, ReadU32BE(wire, offset));
            }
        } else {
            // Bytes (and wider values that no layout of a card record holds) travel as they stand.
            if (direction == Direction::kToWire) {
                std::memcpy(wire + at, record + at, width);
            } else {
                std::memcpy(record + at, wire + at, width);
            }
        }
    }
}

int32_t WalkFields(const RecordLayout& layout, uint8_t* record, uint8_t* wire, int32_t first,
                   int32_t end, int32_t shift, Direction direction) {
    int32_t wire_end = 0;
    for (const FieldLayout& field : layout.fields) {
        const auto offset = static_cast<int32_t>(field.offset);
        const auto size = static_cast<int32_t>(field.size);
        if (offset < first || offset + size > end) {
            continue;
        }
        const uint32_t width = ParserWidth(field.code);
        CopyField(record + offset, wire + offset - shift, field.size, width == 0 ? 1 : width,
                  direction);
        wire_end = offset + size - shift;
    }
    return wire_end;
}

} // namespace

const RecordLayout* LayoutOf(const char* name) { return FindRecordLayout(name); }

int32_t FieldsToWire(const RecordLayout& layout, const uint8_t* record, uint8_t* wire,
                     int32_t first, int32_t end, int32_t shift) {
    // The record is only read on this direction.
    return WalkFields(layout, const_cast<uint8_t*>(record), wire, first, end, shift,
                      Direction::kToWire);
}

int32_t FieldsFromWire(const RecordLayout& layout, uint8_t* record, const uint8_t* wire,
                       int32_t first, int32_t end, int32_t shift) {
    // The wire is only read on this direction.
    return WalkFields(layout, record, const_cast<uint8_t*>(wire), first, end, shift,
                      Direction::kFromWire);
}

int32_t PackedFieldsToWire(const RecordLayout& layout, const uint8_t* record, int32_t first,
                           uint8_t* wire, int32_t room) {
    int32_t length = 0;
    for (const FieldLayout& field : layout.fields) {
        if (static_cast<int32_t>(field.offset) >= first) {
            length += static_cast<int32_t>(field.size);
        }
    }
    if (length > room) {
        return rc::kNoMemory;
    }
    int32_t at = 0;
    for (const FieldLayout& field : layout.fields) {
        if (static_cast<int32_t>(field.offset) < first) {
            continue;
        }
        const uint32_t width = ParserWidth(field.code);
        // The record is only read on this direction.
        CopyField(const_cast<uint8_t*>(record) + field.offset, wire + at, field.size,
                  width == 0 ? 1 : width, Direction::kToWire);
        at += static_cast<int32_t>(field.size);
    }
    return at;
}

void WordsFromWire(uint8_t* record, int32_t record_offset, const uint8_t* wire, int32_t wire_offset,
                   int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        SetRecordWord(record, record_offset + 4 * i, ReadU32BE(wire, wire_offset + 4 * i));
    }
}

void WordsToWire(uint8_t* wire, int32_t wire_offset, const uint8_t* record, int32_t record_offset,
                 int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        WriteU32BE(wire, wire_offset + 4 * i, RecordWord(record, record_offset + 4 * i));
    }
}

uint32_t RecordWord(const uint8_t* record, int32_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

uint16_t RecordHalf(const uint8_t* record, int32_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

void SetRecordWord(uint8_t* record, int32_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

void SetRecordHalf(uint8_t* record, int32_t offset, uint16_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

} // namespace qvtbx
