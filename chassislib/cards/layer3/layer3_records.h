// The record encodings of the layer-3 cards by iType: what EncodeStructure makes of a host
// record for a record download or a word list, and what DecodeStructure makes of the card
// records that an upload brought back.
#pragma once

#include "cards/layer3/layer3_routes.h"

#include <cstdint>

namespace qvtbx {

// What the codecs need to know of the card and the call.
struct Layer3CodecFacts {
    Layer3CardFacts card;
    int32_t expected_length = 0; // the length the link expects (distribution queries)
    int32_t timestamp_scale = 100;
    uint32_t (*map_capture_status)(uint8_t status) = nullptr;
};

// The body of a host record: bytes written (word lists: the number of host-order words), 0 when
// the iType has no encoding here or the record length does not fit, -5 when a name table
// refuses the record. Never writes past capacity.
int32_t EncodeLayer3Structure(uint8_t* body, int32_t capacity, const void* record, int32_t length,
                              int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                              const Layer3CodecFacts& facts);

// Fills the host record (length bytes) from the card bytes (card_length of them): the number of
// records decoded (for a few iTypes a byte count), or a negative code. Never reads or writes
// outside either buffer.
int32_t DecodeLayer3Structure(void* record, int32_t length, const uint8_t* card,
                              int32_t card_length, int32_t iType, int32_t iType2, int32_t iType3,
                              int32_t iType4, const Layer3CodecFacts& facts);

// The record address of the iType and, for the iTypes that carry it, the two-word block that
// becomes the command's data. Answers whether the block is the data.
bool MapLayer3IType(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, const void* data,
                    RecordAddress* address, uint32_t block[2]);

// Host and card sizes of an iType with its parameters.
int32_t Layer3HostSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4);
int32_t Layer3CardSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                       const Layer3CardFacts& facts);

} // namespace qvtbx
