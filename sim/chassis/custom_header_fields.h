// The raw header of a custom-frame stream as the card stores it: the header bytes the stream's
// frames begin with and the header range (the record's third variable field), from the typed
// stream records and from the processor cards' stored definitions.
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

} // namespace chassis_sim
