// The raw header of a custom-frame stream as the card stores it: the header bytes the stream's
// frames begin with and the header range (the record's third variable field), from the typed
// stream records and from the processor cards' stored definitions; and the IPv6 extension
// headers of a stream, from the processor cards' extension records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

struct StreamCustomHeader {
    bool present = false;
    uint16_t range_offset = 0;
    uint16_t range = 0;
    std::vector<uint8_t> bytes; // the header as stored, from the frame's first byte
};

// The protocol selector of a typed record whose body is a raw header.
inline constexpr uint8_t kRawHeaderProtocol = 0;

// From a typed stream record in its message form (104 bytes from `at`): the range offset and
// range of the head and the 64 header bytes behind it.
void ReadRecordCustomHeader(StreamCustomHeader& header, const std::vector<uint8_t>& body,
                            size_t at);

// From the raw data header (136 bytes) of a processor's stored definition: its byte count, which
// the card keeps as the range, and that many bytes.
void ReadDefinitionCustomHeader(StreamCustomHeader& header, const uint8_t* raw, size_t size);

// An IPv6 extension header of a stream in the form the flow gave it to the chassis library:
// its header kind and its record (multi-byte numbers in the host's order, addresses in network
// order, the record's size by kind).
enum ExtensionHeaderKind : uint16_t {
    kExtensionHopByHop = 11,       // 274 bytes
    kExtensionFragment = 12,       // 28
    kExtensionDestination = 13,    // 274
    kExtensionRouting = 14,        // 340
    kExtensionAuthentication = 15, // 284
    kExtensionEsp = 16,            // 796
};
struct StreamExtensionHeader {
    uint16_t kind = 0;
    std::vector<uint8_t> bytes;
};

// The card's 96-byte record of one extension header (its protocol number, the header length
// and the header as it goes on the wire) read back into that form; false for a record of
// another protocol or whose length does not fit the record.
bool ReadExtensionRecord(StreamExtensionHeader& header, const uint8_t* record, size_t size);
inline constexpr size_t kExtensionRecordSize = 96;

} // namespace chassis_sim
