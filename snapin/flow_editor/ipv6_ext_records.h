// The extension headers of an IPv6 flow: the record layouts the chassis library reads, the chain
// edits that keep every record's next-header field naming the node after it, and the conversions
// between a record and the texts of the extension header page's fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {
class CFlowData;
}

namespace wickmere::flow_editor {

inline constexpr size_t kExtBlockBytes = 255;
inline constexpr size_t kExtReservedBytes = 16;
inline constexpr size_t kRouteAddresses = 20;
inline constexpr size_t kIPv6AddressBytes = 16;

// Hop-by-Hop (0) and Destination (60) options.
struct BKIPv6ExtOptionsHeader {
    uint8_t ucNextHeader;
    uint8_t ucHeaderExtensionLength;
    uint8_t ucOptionDataLength;
    uint8_t ucOptionData[kExtBlockBytes];
    uint8_t ucReserved[kExtReservedBytes];
};
static_assert(sizeof(BKIPv6ExtOptionsHeader) == 274);
static_assert(offsetof(BKIPv6ExtOptionsHeader, ucOptionData) == 3 &&
              offsetof(BKIPv6ExtOptionsHeader, ucReserved) == 258);

// Routing (43), always routing type 0.
struct BKIPv6ExtRoutingHeader {
    uint8_t ucNextHeader;
    uint8_t ucHeaderExtensionLength;
    uint8_t ucSegmentsLeft;
    uint8_t ucNumAddress;
    uint8_t IPAddress[kRouteAddresses][kIPv6AddressBytes];
    uint8_t ucReserved[kExtReservedBytes];
};
static_assert(sizeof(BKIPv6ExtRoutingHeader) == 340);
static_assert(offsetof(BKIPv6ExtRoutingHeader, ucNumAddress) == 3 &&
              offsetof(BKIPv6ExtRoutingHeader, IPAddress) == 4 &&
              offsetof(BKIPv6ExtRoutingHeader, ucReserved) == 324);

// Fragment (44).
struct BKIPv6ExtFragmentHeader {
    uint8_t ucNextHeader;
    uint8_t zero1;
    uint16_t uiFragmentOffset;
    uint8_t ucMFlag;
    uint8_t zero2[3];
    uint32_t ulIdentification;
    uint8_t ucReserved[kExtReservedBytes];
};
static_assert(sizeof(BKIPv6ExtFragmentHeader) == 28);
static_assert(offsetof(BKIPv6ExtFragmentHeader, uiFragmentOffset) == 2 &&
              offsetof(BKIPv6ExtFragmentHeader, ucMFlag) == 4 &&
              offsetof(BKIPv6ExtFragmentHeader, ulIdentification) == 8);

// Authentication (51).
struct BKIPv6ExtAuthenticationHeader {
    uint8_t ucNextHeader;
    uint8_t ucHeaderExtensionLength;
    uint8_t zero[2];
    uint32_t ulSPI;
    uint32_t ulSeqNumber;
    uint8_t ucAuthenticationDataLength;
    uint8_t ucAuthenticationData[kExtBlockBytes];
    uint8_t ucReserved[kExtReservedBytes];
};
static_assert(sizeof(BKIPv6ExtAuthenticationHeader) == 284);
static_assert(offsetof(BKIPv6ExtAuthenticationHeader, ulSPI) == 4 &&
              offsetof(BKIPv6ExtAuthenticationHeader, ucAuthenticationDataLength) == 12 &&
              offsetof(BKIPv6ExtAuthenticationHeader, ucReserved) == 268);

// ESP (50).
struct BKIPv6ExtESPHeader {
    uint8_t ucNextHeader;
    uint8_t zero[3];
    uint32_t ulSPI;
    uint32_t ulSeqNumber;
    uint8_t ucPayloadDataLength;
    uint8_t ucPayloadData[kExtBlockBytes];
    uint8_t ucPaddingLength;
    uint8_t ucPadding[kExtBlockBytes];
    uint8_t ucAuthenticationDataLength;
    uint8_t ucAuthenticationData[kExtBlockBytes];
    uint8_t ucReserved[kExtReservedBytes];
};
static_assert(sizeof(BKIPv6ExtESPHeader) == 796);
static_assert(offsetof(BKIPv6ExtESPHeader, ucPayloadDataLength) == 12 &&
              offsetof(BKIPv6ExtESPHeader, ucPaddingLength) == 268 &&
              offsetof(BKIPv6ExtESPHeader, ucAuthenticationDataLength) == 524 &&
              offsetof(BKIPv6ExtESPHeader, ucReserved) == 780);

// Whether the code stands for one of the six extension headers.
bool IsExtensionHeader(uint8_t code);
// "Hop-by-Hop", "Routing", ...; empty for other codes.
const char* ExtHeaderName(uint8_t code);

// The texts of the page's field controls, by their role (the labels change with the kind).
struct ExtHeaderFields {
    std::string number1;                // Fragment offset
    std::string number2;                // M flag, SPI ("0" for Routing)
    std::string number3;                // Segments left, Identification, Sequence number
    std::string data1;                  // options, ESP payload or authentication data (hexadecimal)
    std::string data2;                  // ESP padding
    std::string data3;                  // ESP authentication data
    std::vector<std::string> addresses; // Routing, full form (shown only)
};
// The texts a new header of the kind shows before anything is stored.
ExtHeaderFields ResetFields(uint8_t code);

// Padding of the text-given bytes (hexadecimal texts of even length).
std::string PadOptionsText(const std::string& text);
std::string PadIcvText(const std::string& text);
// An odd text gets a leading 0.
std::string MakeEven(const std::string& text);

// The record of one extension header: its fields from the texts, and the texts from its fields.
void StoreRecord(uint8_t code, const ExtHeaderFields& fields, uint8_t nextHeader, uint8_t* record);
ExtHeaderFields ShowRecord(uint8_t code, const uint8_t* record);

// The chain of one flow, seen by positions: the 0-based index of an extension header among the
// extension headers, which come first in the chain. Every edit does nothing without a flow or
// without a full IPv6 head.
class ExtHeaderChain {
public:
    explicit ExtHeaderChain(CFlowData* flow) : flow_(flow) {}

    // The extension headers' codes in frame order.
    std::vector<uint8_t> Headers() const;
    // The record at the position; null where there is none.
    uint8_t* Record(size_t position) const;
    // The code the record at the position must name: the next header, or the upper-layer
    // header (6, 17) or 59 after the last.
    uint8_t GetNextHeaderOf(size_t position) const;
    void UpdateNextHeader(size_t position);

    // Inserts a header of the code at the position (at most after the last header) with a new
    // zero-filled record naming what follows; a Routing record gets the address 2000::1. The
    // header before it is pointed at the new one.
    bool InsertHeader(size_t position, uint8_t code);
    // Removes the header with its record; the header before it names what now follows.
    bool RemoveHeader(size_t position);
    // Exchanges two headers and puts right the next header of both and of the one before.
    bool SwapHeaders(size_t a, size_t b);

private:
    CFlowData* flow_;
};

} // namespace wickmere::flow_editor
