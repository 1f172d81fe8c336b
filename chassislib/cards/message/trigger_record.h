// The receive-trigger record of a message card: two trigger halves and their combination, as
// the card takes it (iType POS_STRUC_TRIGGER), and the ways it is filled: from an ETHTrigger,
// from a BKTrigger, and one half at a time by the HTTrigger per-port command.
#pragma once

#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/port_structs.h"

#include <cstddef>
#include <cstdint>

namespace qvtbx {

// One trigger: mode byte (4 = off), number of pattern bytes, offset in bits, pattern and mask.
struct TriggerHalf {
    uint8_t mode;
    uint8_t range;
    uint16_t offset;
    uint8_t pattern[8];
    uint8_t mask[8];
};
static_assert(sizeof(TriggerHalf) == 20);

struct TriggerRecord {
    TriggerHalf half[2];
    uint8_t combination; // POS_TRIGGER2_ONLY 0 ... POS_TRIGGER_OFF 4
    uint8_t reserved;
};
static_assert(sizeof(TriggerRecord) == 42);
static_assert(offsetof(TriggerRecord, half[1]) == 20 && offsetof(TriggerRecord, combination) == 40);

inline constexpr int32_t kTriggerWireSize = 42;
inline constexpr uint8_t kTriggerHalfOff = 4;

// Fills a zero-filled record from an ETHTrigger: patterns in order, masks over the ranges, modes
// and combination from ucTriggerMode. 42, or -5 for a null pointer, an unknown mode or a range
// wider than the 8-byte mask.
int32_t BuildTriggerRecord(const ETHTrigger* trigger, TriggerRecord* record);

// The record a BKTrigger configuration makes (both modes 0, patterns and masks over the ranges,
// combination from ucTriggerCombo; a combination that is off clears both ranges). -5 for a range
// wider than the 8-byte mask.
int32_t BuildTriggerConfigRecord(const BKTrigger& config, TriggerRecord* record);

// The 42-byte wire form: each half's mode, range, offset in bytes (bits shifted right by 3, big-
// endian), pattern and mask, then the combination and a zero byte.
void EncodeTriggerRecord(uint8_t* body, const TriggerRecord& record);
// The same with both offsets taken whole from the configuration's 32-bit offsets.
void EncodeTriggerConfig(uint8_t* body, const TriggerRecord& record, const BKTrigger& config);

// HTTrigger's change of one half (trigger 1 or 2) in place: mode 0, range, offset, the pattern
// words' low bytes reversed over the range, and the combination from the control and the other
// trigger's state (bit 1 trigger 1 on, bit 2 trigger 2 on). The other half keeps what was sent
// before. -5 for a trigger other than 1 or 2, a control outside 0 to 4 or a range above 6.
int32_t ApplyHTTrigger(TriggerRecord& record, int32_t trigger, int32_t control, uint32_t offset,
                       uint32_t range, const uint32_t* pattern, uint32_t trigger_state);

} // namespace qvtbx
