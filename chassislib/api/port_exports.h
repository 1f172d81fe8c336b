// Exported per-port commands (HT*): one transmit or receive property of a single port, clearing
// and resetting it, reading its counters and status, and running traffic. Hub, slot and port
// come last and are the caller's numbers; the library maps them to a link and its native port.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Basic counters of a port: nine counts, then the same nine as rates (per second).
struct HTCountStructure {
    uint32_t RcvPkt;
    uint32_t XmtPkt;
    uint32_t Collision;
    uint32_t RcvTrig;
    uint32_t RcvByte;
    uint32_t CRC;
    uint32_t Align;
    uint32_t OverSize;
    uint32_t UnderSize;
    uint32_t XmtPktRate;
    uint32_t RcvPktRate;
    uint32_t CRCRate;
    uint32_t OverSizeRate;
    uint32_t UnderSizeRate;
    uint32_t CollisionRate;
    uint32_t AlignRate;
    uint32_t RcvTrigRate;
    uint32_t RcvByteRate;
};
static_assert(sizeof(HTCountStructure) == 72);
static_assert(offsetof(HTCountStructure, XmtPkt) == 4);
static_assert(offsetof(HTCountStructure, XmtPktRate) == 36);

// Enhanced counters: the kind (0 counts, else rates), the port type the read writes, the two
// masks of the values to read, and the 64 values.
struct HTEnhancedCountStructure {
    uint32_t kind;
    uint32_t portType;
    uint32_t mask1;
    uint32_t mask2;
    uint32_t values[64];
};
static_assert(sizeof(HTEnhancedCountStructure) == 272);
static_assert(offsetof(HTEnhancedCountStructure, values) == 16);

int32_t HTAlign(int32_t bits, int32_t hub, int32_t slot, int32_t port);
int32_t HTCRC(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTDribble(int32_t bits, int32_t hub, int32_t slot, int32_t port);
int32_t HTSymbol(int32_t flag, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurst(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTClearPort(int32_t hub, int32_t slot, int32_t port);
int32_t HTGetCounters(HTCountStructure* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetEnhancedCounters(HTEnhancedCountStructure* record, int32_t hub, int32_t slot,
                              int32_t port);
int32_t HTFillPattern(int32_t length, int32_t* pattern, int32_t hub, int32_t slot, int32_t port);
int32_t HTModifyFillPattern(int32_t first, int32_t count, int32_t* data, int32_t hub, int32_t slot,
                            int32_t port);
int32_t HTGap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
int32_t HTGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
int32_t HTGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub, int32_t slot,
                          int32_t port);
int32_t HTTransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTScheduleMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTMultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
int32_t HTDataLength(int32_t length, int32_t hub, int32_t slot, int32_t port);
int32_t HTCollisionBackoffAggressiveness(int32_t value, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
int32_t HTRun(int32_t action, int32_t hub, int32_t slot, int32_t port);
int32_t HTSendCommand(int32_t mode);
int32_t HTSeparateHubCommands(int32_t mode);

} // extern "C"
