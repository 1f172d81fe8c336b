// The name tables of the layer-3 cards' HTTP engine: URLs (20 names of 8 characters), URIs,
// cookies and agents (20 names of 128 characters each). TCP configuration records name their
// entries by table index; the tables are shared by every layer-3 driver of the process and
// emptied by the library's clear calls.
#pragma once

#include <cstdint>
#include <string>

namespace qvtbx {

enum class NameTable { kUrl, kUri, kCookie, kAgent };

inline constexpr int32_t kNameTableSize = 20;

// Encodes a name record (TCPURLArray, TCPURIArray, TCPCookieArray, TCPAgentArray) into the card
// body and adds its new names to the table: the body bytes, or -5 (tables unchanged) for two
// equal names in the record, a full table or a record too short; 0 when the body does not fit.
int32_t EncodeNameRecord(NameTable table, uint8_t* body, int32_t capacity, const void* record,
                         int32_t length);
// The name at the index; "UnKnown" for index 20 and for every index outside the table.
std::string NameAt(NameTable table, uint32_t index);
int32_t NameCount(NameTable table);
void ClearNameTable(NameTable table);

} // namespace qvtbx
