// The plain wire form of a typed structure: its fields in declaration order, each integer big-
// endian at its own width, byte arrays copied, as the catalogue's field layout of the structure
// gives them. Only for structures without padding, whose record offsets are their wire offsets.
#pragma once

#include <cstdint>

namespace qvtbx {

// Writes the record's wire form into body; the structure's size, or -13 when the catalogue has
// no layout of that name.
int32_t WriteWireForm(const char* structure, const void* record, uint8_t* body);
// Fills the record from its wire form; the structure's size, or -13.
int32_t ReadWireForm(const char* structure, const uint8_t* body, void* record);

} // namespace qvtbx
