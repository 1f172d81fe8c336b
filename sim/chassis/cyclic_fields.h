// The fields a card changes from frame to frame in one stream: the IP manipulation of a typed
// stream's extension (addresses stepped by a mode, one or two variations) and the two variable
// field definitions of a processor card's stream. FrameOf gives what frame n of such a stream
// carries: each varied field takes its start plus the step once per block of frames, wrapping
// after its cycle of values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

// The extension's manipulation fields; mode 0 changes nothing.
struct AddressManipulation {
    uint8_t mode = 0;
    uint16_t limit = 0; // values of the first variation
    uint8_t step = 0;
    uint8_t bit_offset = 0;
    uint16_t block = 0; // frames that repeat each value
    uint8_t step2 = 0;  // the second variation of the cards that carry one
    uint16_t limit2 = 0;
    uint16_t block2 = 0;
};

// The manipulation fields of an extension in its message form (60 bytes from `at`).
AddressManipulation ReadManipulation(const std::vector<uint8_t>& body, size_t at);
void WriteManipulation(const AddressManipulation& manipulation, std::vector<uint8_t>& body,
                       size_t at);

// One variable field of a processor's stream; off when its mode or range is 0.
struct VariableField {
    uint32_t offset = 0; // bytes from the frame's start
    uint16_t range = 0;  // bytes
    uint32_t cycle = 0;
    uint16_t block = 0;
    uint8_t step = 0;
    uint8_t step_shift = 0; // whole bytes the step moves left
    uint8_t mode = 0;
    uint64_t start = 0;
    bool On() const { return mode != 0 && range != 0; }
};

// A variable field block of a processor's stored definition (28 bytes).
VariableField ReadVariableField(const uint8_t* block);

struct StreamEntry;

// What frame n of the stream carries: its addresses, ports and VLAN tag after the card's
// manipulation and variable fields. A variable field at a place that holds none of these fields
// leaves the frame's fields as they are.
StreamEntry FrameOf(const StreamEntry& stream, uint64_t n);

} // namespace chassis_sim
