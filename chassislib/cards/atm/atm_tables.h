// The ATM cards' structures as data: for each iType the form of its body, the record size it
// checks and the segments that move between record and wire; the reply lengths that each
// decoder accepts; and the item width tables of the variable bodies.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

// One run of values between a record and a wire body: `count` values of `width` bytes (4 and 2
// big-endian on the wire, 1 copied) from record offset `rec` and wire offset `wire` on. Two
// reply-only widths: kAtmZeroBytes clears `count` record bytes, kAtmHalfToWord stores a 16-bit
// wire value as a 32-bit record value.
inline constexpr int32_t kAtmZeroBytes = 0;
inline constexpr int32_t kAtmHalfToWord = 3;
struct AtmSegment {
    int32_t rec;
    int32_t wire;
    int32_t width;
    int32_t count;
};

enum class AtmBody : uint8_t {
    kRule,          // the record's fields at their own offsets, big-endian
    kSegments,      // the row's segments into a zeroed body of the row's length
    kCallSetup,     // the rule, bearer-capability bytes moved two places on
    kFrameDef,      // header and the first uiDataLength data bytes
    kGlobalTrigger, // segments, and byte 2 set when ucEnable is 2
    kModifyArray,   // header and values cut to the item's width
    kParamsModify,  // header and the item bytes as they stand
    kParamsFill,    // header and the item's delta
    kFrameCopy,     // header and 20-byte modification entries
    // Request bodies built from the second and third iType words.
    kA2A3,       // both as 32 bits
    kA2One,      // the second word, then 1
    kA2Byte,     // the low byte of the second word, 3 zero bytes
    kA2A3Halves, // the low 16 bits of both
    kSearch,     // the halves, then the search criteria of the record
    kVcdbList,   // the second word, the record's byte 4, the third word
    kLogfileRead // the low 16 bits of the third word at offset 6
};

struct AtmSetRow {
    int32_t iType;
    const char* structure; // catalogue layout of a kRule / kCallSetup body
    int32_t record_size;   // the size a non-zero caller size must match; 0: any size (a
                           // request built from the iType words alone)
    int32_t body_length;   // fixed body length (0 for the variable forms)
    AtmBody form;
    std::span<const AtmSegment> segments;
};

// A reply of fixed length: the record's catalogue fields that start and end inside the first
// rule_end bytes read by the rule, then the row's segments.
struct AtmReplyRow {
    int32_t iType;
    int32_t reply_length;
    int32_t record_size;
    const char* structure; // null: segments alone
    int32_t rule_end;      // the rule reads fields inside [0, rule_end)
    int32_t rule_tail;     // and, when not 0, inside [rule_tail, record_size)
    std::span<const AtmSegment> segments;
};

// A reply of a header and entries. The entry count comes from the reply length (count_at < 0)
// or from the header (count_at, count_width); then the length must fit it exactly.
struct AtmEntryRow {
    int32_t iType;
    int32_t header_wire;
    int32_t header_rec;
    std::span<const AtmSegment> header;
    int32_t entry_wire;
    int32_t entry_rec;
    std::span<const AtmSegment> entry;
    int32_t capacity;
    int32_t count_at;
    int32_t count_width;
    int32_t record_size;
};

std::span<const AtmSetRow> AtmSetTable();
std::span<const AtmReplyRow> AtmReplyTable();
std::span<const AtmEntryRow> AtmEntryTable();
const AtmSetRow* FindAtmSetRow(int32_t iType);
const AtmReplyRow* FindAtmReplyRow(int32_t iType);
const AtmEntryRow* FindAtmEntryRow(int32_t iType);

inline constexpr int32_t kAtmFrameDataMax = 2048;
inline constexpr uint32_t kAtmModifyValuesMax = 2048;
inline constexpr int32_t kAtmStreamParamDataMax = 2048;
inline constexpr int32_t kAtmFrameModsMax = 100;
inline constexpr int32_t kAtmFrameModDataMax = 12;
inline constexpr int32_t kAtmSearchValuesMax = 2048;
inline constexpr int32_t kAtmSearchRecordSize = 8212;

// Element width of each connection parameter (ATM_CALL_PARAM_CONN_TYPE 0 to
// ATM_CALL_PARAM_INTER_BURST_GAP 21).
inline constexpr int32_t kAtmModifyArrayWidths[] = {1, 1, 4, 4, 4, 4, 4, 2, 2, 1, 1,
                                                    1, 1, 1, 4, 4, 4, 4, 4, 4, 4, 4};
// Item width of each stream parameter (ATM_STR_PARAM_GEN_RATE_CLASS 0 to
// ATM_STR_PARAM_ELAN_INST 30).
inline constexpr int32_t kAtmStreamParamWidths[] = {1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  4, 4, 4, 4, 4,
                                                    4, 1, 1, 1, 1, 1, 1, 1, 1, 4, 20, 6, 4, 5, 1};
// Delta width of a stream parameter fill; 0 for an item that cannot be filled.
int32_t AtmFillDeltaWidth(int32_t item);

} // namespace qvtbx
