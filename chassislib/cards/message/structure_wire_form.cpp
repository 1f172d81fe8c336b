#include "cards/message/structure_wire_form.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "catalogue/structure_layouts.h"

#include <cstring>

namespace qvtbx {
namespace {

// Moves one integer of 2 or 4 bytes between the host's order and the wire's.
void ToWire(const uint8_t* record, uint8_t* body, int32_t at, uint32_t width) {
    if (width == 2) {
        WriteU16BE(body, at, ReadHostU16(record, at));
    } else {
        WriteU32BE(body, at, ReadHostU32(record, at));
    }
}

void FromWire(const uint8_t* body, uint8_t* record, int32_t at, uint32_t width) {
    if (width == 2) {
        WriteHostU16(record, at, ReadU16BE(body, at));
    } else {
        WriteHostU32(record, at, ReadU32BE(body, at));
    }
}

// Copies the bytes, then converts each integer field value by value.
int32_t Convert(const char* structure, const uint8_t* from, uint8_t* to,
                void (*convert)(const uint8_t*, uint8_t*, int32_t, uint32_t)) {
    const RecordLayout* layout = FindRecordLayout(structure);
    if (layout == nullptr) {
        return rc::kNotSupported;
    }
    std::memcpy(to, from, layout->size);
    for (const FieldLayout& field : layout->fields) {
        const uint32_t width = ParserWidth(field.code);
        if (field.read == FieldRead::Unread || (width != 2 && width != 4)) {
            continue;
        }
        for (uint32_t at = field.offset; at + width <= field.offset + field.size; at += width) {
            convert(from, to, static_cast<int32_t>(at), width);
        }
    }
    return static_cast<int32_t>(layout->size);
}

} // namespace

int32_t WriteWireForm(const char* structure, const void* record, uint8_t* body) {
    return Convert(structure, static_cast<const uint8_t*>(record), body, ToWire);
}

int32_t ReadWireForm(const char* structure, const uint8_t* body, void* record) {
    return Convert(structure, body, static_cast<uint8_t*>(record), FromWire);
}

} // namespace qvtbx
