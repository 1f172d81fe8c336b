// The tables of the layer-3 cards' HTTP engine: URLs (20 names of 8 characters), URIs, cookies
// and agents (20 names of 128 characters each), and the URL object lengths (20 32-bit values).
// TCP configuration records name their entries by table index; the tables are shared by every
// layer-3 driver of the process and emptied by the library's clear calls.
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

// The URL object length table: the lengths of the last record sent (at most 20), kept until the
// next one or a clear.
void StoreUrlObjectLengths(const uint32_t* lengths, int32_t count);
int32_t UrlObjectLengthCount();
// The length at the index; 0 outside the entries in use.
uint32_t UrlObjectLengthAt(int32_t index);
void ClearUrlObjectLengthTable();

} // namespace qvtbx
