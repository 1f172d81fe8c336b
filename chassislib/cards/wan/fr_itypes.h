// The typed structures of the frame-relay WAN cards: for each iType its transfer mode, text
// structure code, record and wire sizes, and which body and reply form it has; the line rate
// table that the line settings snap to; and the histogram type codes.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

// How the request or set body of an iType is built.
enum class FrBody : uint8_t {
    kNone,         // always empty
    kRule,         // the record's fields in order, big-endian, when the size matches
    kIndexRequest, // iType2 as 16 bits, when the size is 0
    kBytes,        // the caller's bytes, up to 1600
    kLineRate,     // line settings with the rate snapped to the line rate table
    kCardConfig,   // card settings, 68 of the 72 bytes
    kSubnetRegister,
    kSubnetDeregister,
    kPvcControl,
    kDuplicatePvc,
    kStream,
    kDuplicateStream,
    kHistogramSelect,
    kHistogramRequest,
    kPpp,
};

// How the reply of a request is decoded.
enum class FrReply : uint8_t {
    kNone,
    kFields,    // halves then words, only when the reply has the wire size
    kCopy,      // copied unchanged, at most the caller's record
    kFirstWord, // the reply's first word reaches the record
    kDataType,  // three words whatever the length
    kPairs,     // pairs of words; the result is their number
    kHistogram, // a header with the element count, then elements
    kSummary,   // runs of aggregate elements of the kind iType2 names
    kStream,    // a stream record back into the host form
    kPpp,
};

struct FrITypeRow {
    uint16_t first;
    uint16_t last;
    const char* name;
    int8_t mode;       // 0 set or command, 1 request, -5 none (refused), 2 the PPP slot's kind
    int16_t text_code; // -1: the iType less 100; -2: the iType itself (1, 2); PPP rows: 0
    int32_t record_size;
    int32_t wire_size;
    FrBody body;
    FrReply reply;
    uint8_t halves; // kFields: leading 16-bit values, then words to fill the wire size
};

std::span<const FrITypeRow> FrITypeTable();
const FrITypeRow* FindFrIType(int32_t iType);
// The text code of an iType's row (the iType less 100, or the PPP iType's own code where the
// row says so).
int32_t FrPppTextCode(int32_t iType);

struct FrLineRate {
    uint32_t rate;
    uint32_t word;
    uint32_t bits;
};
std::span<const FrLineRate> FrLineRates();
// The row a requested line speed snaps to: the nearer of the rates around it, a tie to the
// lower one; below the table the first row, at or above its end the last.
const FrLineRate& SnapLineRate(uint32_t speed);

// The histogram type code of an iType (0 for one that names no histogram kind).
uint32_t HistogramTypeCode(int32_t iType);
// Wire and record sizes of one histogram element of a type code 1 to 7; false for others.
bool HistogramElementSizes(uint32_t type_code, int32_t* wire, int32_t* record);

} // namespace qvtbx
