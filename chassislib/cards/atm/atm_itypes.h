// How the ATM card driver routes each iType: the transfer kind that tells the link how the
// structure transfer runs, and the record size that the size question answers. The structure
// code byte of each iType is the link's (LinkPort::MapITypeToTextCode).
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

// Transfer kinds: a set ("EDL", the link waits for the prompt), a request ("EUL", the reply is
// read by the upload that follows) and the stream control ("EUL", the link waits for the
// prompt on a line of its own). An iType the card does not take has kind -5.
inline constexpr int8_t kAtmSet = 0;
inline constexpr int8_t kAtmRequest = 1;
inline constexpr int8_t kAtmControl = 2;
inline constexpr int8_t kAtmNoKind = -5;
// A PPP structure: its kind, body and decoding are the card's PPP slots'.
inline constexpr int8_t kAtmPpp = 3;

struct AtmITypeRow {
    int32_t iType;
    int8_t kind;
    int32_t record_size; // 0: no record (a pure command, or an iType whose record is unnamed)
};

std::span<const AtmITypeRow> AtmITypeTable();
const AtmITypeRow* FindAtmIType(int32_t iType);

} // namespace qvtbx
