// The PPP typed structures that every card family carries in its own transport: their record
// sizes, transfer kinds, big-endian wire bodies and reply decodings. CardDriver's PPP slots
// answer from this table while the card's PPP flag is on.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

// Largest PPP wire body: a parameter modification with its 12-byte header and 2048 data bytes.
inline constexpr int32_t kPppWireBufferSize = 2060;
// Record size of a status search (a header and 2048 pairs of 32-bit words).
inline constexpr int32_t kPppStatusSearchRecordSize = 16412;
// Highest parameter item identifier.
inline constexpr int32_t kPppLastItem = 35;

// What an encoder reads besides its wire buffer.
struct PppEncodeArgs {
    const uint8_t* record; // may be null for a request that reads no record
    int32_t size;          // the caller's record size
    int32_t iType2;
    int32_t iType3;
    int32_t iType4;
    int32_t model_code; // the card's model (the line of a deletion differs on two models)
};

// Wire length, or a negative code; writes at most kPppWireBufferSize bytes.
using PppEncoder = int32_t (*)(const PppEncodeArgs& args, uint8_t* wire);
// Decodes a reply of `length` bytes into a record area of `record_size` bytes; never reads or
// writes beyond either.
using PppDecoder = int32_t (*)(uint8_t* record, int32_t record_size, const uint8_t* wire,
                               int32_t length);

struct PppITypeRow {
    uint16_t iType;
    const char* name;
    int8_t kind;         // 0 set or command, 1 information request, -5 not a transfer kind
    int32_t record_size; // the caller's record size
    bool reads_record;   // the encoder needs the caller's record
    PppEncoder encode;   // null: no encoding
    PppDecoder decode;   // null: no decoding
};

std::span<const PppITypeRow> PppITypeTable();
const PppITypeRow* FindPppIType(int32_t iType);

// Bytes one value of a parameter item holds (0 for an identifier above kPppLastItem).
int32_t PppItemSize(int32_t item);

// Overwrites with '*' the bytes of a PPP wire body that carry passwords (the local and peer
// authentication passwords of the session records, and password items of a parameter fill or
// modification), so that a copy of the body can be logged. Bodies of other iTypes stay as
// they are.
void MaskPppSecrets(int32_t iType, uint8_t* wire, int32_t length);

} // namespace qvtbx
