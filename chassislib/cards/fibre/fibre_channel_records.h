// The fibre-channel card's own records, which never reach callers: one block of the world-wide
// name table as it travels to and from the card, the reply-only records of the port and fabric
// messages, and the 32-byte variable-field record of iType 0x3512.
#pragma once

#include "catalogue/structs/typed_structures.h"

#include <cstddef>
#include <cstdint>

namespace qvtbx {

inline constexpr int32_t kFcNamesPerBlock = 50;

struct FCWWNBlockEntry {
    U64 u64WWN;
    uint32_t ulFlags; // bits 31-28 supported class, 27-24 response class, 23 public, 22 remote
    uint32_t ulAddressID;
    uint8_t ucReserved[4];
};
static_assert(sizeof(FCWWNBlockEntry) == 20);

struct FCWWNBlock {
    uint32_t ulContinued;
    uint32_t ulFirstIndex;
    uint32_t ulNameCount;
    uint8_t ucReserved[16];
    FCWWNBlockEntry Entries[kFcNamesPerBlock];
};
static_assert(sizeof(FCWWNBlock) == 1028);
static_assert(offsetof(FCWWNBlock, Entries) == 28);

struct FCPortConfigInfo {
    uint8_t ucTopology;
    uint8_t ucSpeed;
    uint8_t ucDisableTimer;
    uint32_t ulRRDYGap;
    uint32_t ulRRDYGapRandomEnable;
    uint32_t ulRRDYGapSeed;
    uint32_t ulRRDYGapMin;
    uint32_t ulRRDYGapMax;
    uint8_t ucAutoNegotiate;
    uint16_t uiBBCreditConfigRx;
    uint16_t uiReplyWord4;
    uint16_t uiReplyWord30;
    uint16_t uiReplyWord28;
    uint32_t ulReplyLong32;
    uint32_t ulReplyLong36;
    uint8_t ucReplyByte2;
    uint8_t ucStatsMode;
    uint8_t ucReserved[15];
};
static_assert(sizeof(FCPortConfigInfo) == 64);
static_assert(offsetof(FCPortConfigInfo, ulRRDYGap) == 4);
static_assert(offsetof(FCPortConfigInfo, uiBBCreditConfigRx) == 26);
static_assert(offsetof(FCPortConfigInfo, ulReplyLong32) == 36);
static_assert(offsetof(FCPortConfigInfo, ucReplyByte2) == 44);

struct FCCounterInfo {
    uint32_t ulCounter[103];
    uint8_t ucCounterBytes[96];
};
static_assert(sizeof(FCCounterInfo) == 508);

struct FCStatus {
    uint32_t ulStatusWord[7];
    uint16_t uiStatusWord;
    uint8_t ucStatusBytes[14];
};
static_assert(sizeof(FCStatus) == 44);
static_assert(offsetof(FCStatus, ucStatusBytes) == 30);

struct FCWWNCount {
    uint32_t ulWWNCount;
};
static_assert(sizeof(FCWWNCount) == 4);

// The 80-byte record of iTypes 0x350E and 0x350F.
struct FCCardRecord {
    uint32_t ulValue[16];
    uint8_t ucValue[16];
};
static_assert(sizeof(FCCardRecord) == 80);

struct FCFSPFStatsInfo {
    uint32_t ulStatsValue[32];
    uint16_t uiStatsValue[4];
    uint8_t ucStatsBytes[128];
};
static_assert(sizeof(FCFSPFStatsInfo) == 264);
static_assert(offsetof(FCFSPFStatsInfo, ucStatsBytes) == 136);

struct FCFSPFStatPair {
    uint32_t ulValue1;
    uint32_t ulValue2;
};
static_assert(sizeof(FCFSPFStatPair) == 8);

inline constexpr int32_t kFcMaxStatPairs = 255;
struct FCFSPFRealTimeStatsInfo {
    uint32_t ulStatsHeader;
    uint32_t ulEntryCount;
    FCFSPFStatPair Entries[kFcMaxStatPairs];
};
static_assert(sizeof(FCFSPFRealTimeStatsInfo) == 2048);

// The variable-field record of iType 0x3512 (byte offsets in the comments).
struct FCVariableField {
    uint8_t ucMode;        // 0
    uint8_t ucType;        // 1
    uint16_t uiRange;      // 2
    uint32_t ulCycleCount; // 4
    uint16_t uiBlockCount; // 8
    uint8_t ucStepValue;   // 10
    uint8_t ucUnused1;     // 11
    uint16_t uiOffset;     // 12
    uint8_t ucData[16];    // 14
    uint8_t ucUnused2[2];  // 30
};
static_assert(sizeof(FCVariableField) == 32);
static_assert(offsetof(FCVariableField, uiOffset) == 12);
static_assert(offsetof(FCVariableField, ucData) == 14);

} // namespace qvtbx
