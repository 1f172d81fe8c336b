// Exported group commands (HG*): one port command, one typed structure, one counter read or
// one transmission action applied to every port of the current group of every link. Ports
// whose card takes the per-port commands itself get the command one by one through the card;
// the others get one group text command per hub and port number.
#pragma once

#include "api/port_exports.h"

#include <cstdint>

extern "C" {

int32_t HGAlign(int32_t bits);
int32_t HGBurstCount(int32_t count);
int32_t HGBurstGap(int32_t gap);
int32_t HGBurstGapAndScale(int32_t gap, int32_t unit);
int32_t HGClearPort(void);
int32_t HGCollision(HTCollisionArgs* record);
int32_t HGCollisionBackoffAggressiveness(int32_t value);
int32_t HGCRC(int32_t mode);
int32_t HGDataLength(int32_t length);
int32_t HGDribble(int32_t bits);
int32_t HGDuplexMode(int32_t mode);
int32_t HGSetSpeed(int32_t speed);
int32_t HGFillPattern(int32_t length, int32_t* pattern);
int32_t HGModifyFillPattern(int32_t first, int32_t count, int32_t* data);
int32_t HGGap(int32_t gap);
int32_t HGGapAndScale(int32_t gap, int32_t unit);
int32_t HGMultiBurstCount(int32_t count);
int32_t HGSetTokenRingProperty(int32_t* record);
int32_t HGSetTokenRingErrors(int32_t count, int32_t flags);
int32_t HGSetTokenRingLLC(int32_t* record);
int32_t HGSetTokenRingMAC(int32_t* record);
int32_t HGSetTokenRingSrcRouteAddr(int32_t flag, int32_t* route);
int32_t HGSetTokenRingAdvancedControl(int32_t* record);
int32_t HGSetVGProperty(int32_t* record);
int32_t HGSymbol(int32_t flag);
int32_t HGTransmitMode(int32_t mode);
int32_t HGTrigger(int32_t trigger, int32_t mode, HTTriggerArgs* record);
int32_t HGVFD(int32_t number, HTVfdArgs* record);
int32_t HGWriteMII(int32_t address, int32_t reg, int32_t value);
int32_t HGBurst(int32_t count);
int32_t HGResetPort(int32_t kind);
int32_t HGScheduleMode(int32_t mode);
// Hub clear of passive ports, LEDs (colour 0 to 3) and echo of every member.
int32_t HGClear(void);
int32_t HGSetLED(int32_t colour);
int32_t HGEcho(int32_t on);

// One LED word per member of every visited link, link after link; size it with HGGetGroupCount.
int32_t HGGetLEDs(int32_t* words);
// The n-th port of the current link (0 ends the receive selection).
int32_t HGSelectReceivePort(int32_t number);
// Card data for the cards of the group, addressed through each link's first member.
int32_t HGSendCardData(uint16_t code, const void* data, int32_t length, uint32_t start_offset,
                       uint32_t total);
int32_t HGSelectTMTPort(int32_t mode);
int32_t HGSelectTransmit(int32_t mode);
// The array receives one record per member of every visited link, link after link; size it
// with HGGetGroupCount.
int32_t HGGetCounters(HTCountStructure* records);
int32_t HGGetEnhancedCounters(HTEnhancedCountStructure* records);
int32_t HGGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode);
int32_t HGTriggerAndMask(int32_t count, int32_t* flags, HTTriggerAndMaskArgs* record);
int32_t HGSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size);
int32_t HGSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data);
int32_t HGSetGroupBehavior(int32_t behavior);

// Runs: flags bits 0 to 7 hold the action (0 stop, 1 step, 2 start); 0x100 does not wait for
// a synchronised start time; 0x200 only commits the settings and the group definitions.
int32_t HGRun(int32_t flags);
int32_t HGStart(void);
int32_t HGStep(void);
int32_t HGStop(void);
// HGRun after the current link's GPS delay is set to the seconds (its action time disarmed).
int32_t HGRunGPSDelay(int32_t flags, int32_t delay_seconds);
int32_t HGRunFixedTime(uint32_t seconds);
// Ends the wait of a run export for a synchronised start time, called from an event that the
// wait dispatches (the caller's stop): that export returns -10 (FUNCTION_ABORT) at its next
// step, without its group runs, and a start or step it had armed becomes a stop at the same
// time. Takes no call frame, so it works while the run export holds the library; while nothing
// waits it does nothing. Returns 0.
int32_t HGAbortSyncAction(void);

} // extern "C"
