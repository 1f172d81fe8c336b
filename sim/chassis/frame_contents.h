// The bytes of the frames a port sends: its fill pattern, overlaid on frame k with entry k mod n
// of its third variable field's table when that field is on, and with the counts of variable
// fields 1 and 2 over both. The addresses at the head of a
// frame decide where a learning switch sends it and what the switch learns from it.
#pragma once

#include "counting_field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

using MacAddress = std::array<uint8_t, 6>;

struct FrameContents {
    std::vector<uint8_t> fill;               // "DFILL" and "DFM" records; bytes past it read 0
    bool vfd3_on = false;                    // "V3CONF ... E"
    uint32_t vfd3_offset_bits = 0;           // "V3OFF"
    uint32_t vfd3_range = 0;                 // "V3LEN": bytes of one table entry
    std::vector<uint8_t> vfd3_table;         // "V3BUF" records, the entries one after the other
    std::array<CountingField, 2> counting{}; // variable fields 1 and 2
    // The destination and source of each active stream of a stream table, in stream order: the
    // addresses of frame k (stream k mod n) when neither fill nor table gives any.
    std::vector<std::array<MacAddress, 2>> stream_addresses;

    // Frames after which the contents repeat outside the counting fields: the table's entries,
    // or 1 without a table.
    size_t Patterns() const;
    // Byte i of frame k.
    uint8_t Byte(uint64_t frame, size_t index) const;
    // The frames from frame k on (at least 1) that byte i keeps its value for;
    // CountingField::kForEver when it never changes.
    uint64_t ByteHolds(uint64_t frame, size_t index) const;
    MacAddress Destination(uint64_t frame) const;
    MacAddress Source(uint64_t frame) const;

private:
    bool HasTable() const;
    // The counting field that lays byte i over every frame, null when none does.
    const CountingField* CountingAt(size_t index) const;
    // Whether byte i is one of the table's entry.
    bool InTable(size_t index) const;
    bool FromStreams() const;
};

// A destination every port of a switch receives: broadcast and multicast.
bool IsGroupAddress(const MacAddress& address);

} // namespace chassis_sim
