/* PPP and PPP-over-Ethernet typed structures (PPP_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_PPP_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_PPP_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/ppp_structs.def"

/* The information records the cards answer with (no defaults are read for them). */

/* Session counters: the session, its line and channel, then 64 counters. */
typedef struct PPPStatsInfo {
    uint32_t ulpppInstance;
    uint32_t ulLineNo;
    uint32_t ulChannelNo;
    uint32_t ulpppCounters[64];
} PPPStatsInfo;
TBX_STATIC_ASSERT(sizeof(PPPStatsInfo) == 268, "size of PPPStatsInfo");
TBX_STATIC_ASSERT(offsetof(PPPStatsInfo, ulpppCounters) == 12, "offset of PPPStatsInfo counters");

/* Session status: the session, its line and channel, then 22 status values. */
typedef struct PPPStatusInfo {
    uint32_t ulpppInstance;
    uint32_t ulLineNo;
    uint32_t ulChannelNo;
    uint32_t ulpppStatus[22];
} PPPStatusInfo;
TBX_STATIC_ASSERT(sizeof(PPPStatusInfo) == 100, "size of PPPStatusInfo");
TBX_STATIC_ASSERT(offsetof(PPPStatusInfo, ulpppStatus) == 12, "offset of PPPStatusInfo status");

/* PPP-over-Ethernet counters of one session. */
typedef struct PPPoEStatsInfo {
    uint32_t ulpppoeCounters[4];
} PPPoEStatsInfo;
TBX_STATIC_ASSERT(sizeof(PPPoEStatsInfo) == 16, "size of PPPoEStatsInfo");

/* A search over the sessions: what is asked (start, count, item, mode and criteria), the size of
 * one value in the reply, then up to 2048 values, each a pair of 32-bit words. */
typedef struct PPPStatusSearchInfo {
    uint16_t uiStartIndex;
    uint16_t uiCount;
    uint16_t uiParamItemID;
    uint16_t uiSearchMode;
    uint32_t ulCriteria[4];
    uint16_t uiElementSize;
    uint16_t uiReserved;
    uint32_t ulValues[4096];
} PPPStatusSearchInfo;
TBX_STATIC_ASSERT(sizeof(PPPStatusSearchInfo) == 16412, "size of PPPStatusSearchInfo");
TBX_STATIC_ASSERT(offsetof(PPPStatusSearchInfo, ulCriteria) == 8, "offset of the criteria");
TBX_STATIC_ASSERT(offsetof(PPPStatusSearchInfo, uiElementSize) == 24, "offset of the value size");
TBX_STATIC_ASSERT(offsetof(PPPStatusSearchInfo, ulValues) == 28, "offset of the values");

/* IPv6 session status: 29 status values. */
typedef struct PPPIPv6StatusInfo {
    uint32_t ulpppStatus[29];
} PPPIPv6StatusInfo;
TBX_STATIC_ASSERT(sizeof(PPPIPv6StatusInfo) == 116, "size of PPPIPv6StatusInfo");

/* Per-session counters: 28 counters. */
typedef struct PPPSessionStatsInfo {
    uint32_t ulpppCounters[28];
} PPPSessionStatsInfo;
TBX_STATIC_ASSERT(sizeof(PPPSessionStatsInfo) == 112, "size of PPPSessionStatsInfo");

#endif
