// Exported functions of the legacy single-port QV-10 controller and of the serial line of the
// current link. They act on the current link without hub, slot or port.
#pragma once

#include <cstdint>

extern "C" {

// Records, all fields 32-bit.
struct QVSwitchRecord {
    int32_t gap, data_length, display, mode, run, selection;
};
struct QVCollisionRecord {
    int32_t first, second, count, mode;
};
struct QVTriggerRecord {
    int32_t first, count;
    int32_t bytes[12]; // three groups of four
};
struct QVCaptureParamsRecord {
    int32_t first, second, filter, c6_flag, c7_flag, b8_flag, mode;
};
struct QVCapturePacketInfoRecord {
    int32_t number, byte_count, error_flags;
    char time[16]; // 2, 2, 2, 2, 4 and 4 characters, no terminator
};
struct QVVFDRecord {
    int32_t start, count;
    int32_t first[4096];
    int32_t second[4096];
};

int32_t QVSetBaud(int32_t rate_index);
int32_t QVSetXonXoff(int32_t flag);
int32_t QVGetXonXoff(void);
int32_t QVSetTimeout(int32_t milliseconds);
int32_t QVSetIdleMax(uint32_t value, uint32_t unused);
int32_t QVRemote(int32_t remote);
int32_t QVRun(int32_t action);
int32_t QVReset(void);
int32_t QVSetSel(int32_t selection);
int32_t QVSetup(int32_t which, int32_t value);
int32_t QVTransmitCRC(int32_t flag);
int32_t QVGetCounters(int32_t* counters);
int32_t QVGetSwitch(QVSwitchRecord* record);
int32_t QVDataLength(int32_t length);
int32_t QVGetDataLength(void);
int32_t QVGap(int32_t gap);
int32_t QVGetGap(void);
int32_t QVGapScale(int32_t scale);
int32_t QVGetGapScale(void);
int32_t QVBurst(int32_t mode, uint32_t count);
int32_t QVGetBurstMode(void);
int32_t QVGetBurstCount(void);
int32_t QVAlignCount(int32_t count);
int32_t QVGetAlignCount(void);
int32_t QVDribbleCount(int32_t count);
int32_t QVGetDribbleCount(void);
int32_t QVGetCRCError(void);
int32_t QVBNC(int32_t connector, int32_t value);
int32_t QVGetBNC(int32_t connector);
int32_t QVSetKEL740Mode(int32_t flag);
int32_t QVGetKEL740Mode(void);
int32_t QVCollision(const QVCollisionRecord* record);
int32_t QVGetCollision(QVCollisionRecord* record);
int32_t QVLoopback(int32_t which, int32_t flag);
int32_t QVLNM(int32_t flag);
int32_t QVGetLNM(void);
int32_t QVTransmitTrigger(QVTriggerRecord* record);
int32_t QVGetTransmitTrigger(QVTriggerRecord* record);
int32_t QVReceiveTrigger(QVTriggerRecord* record);
int32_t QVGetReceiveTrigger(QVTriggerRecord* record);
int32_t QVPreamble(int32_t length);
int32_t QVGetPreamble(void);
int32_t QVDataPattern(int32_t pattern);
int32_t QVGetDataPattern(void);
int32_t QVMFCounter(int32_t counter, int32_t mode);
int32_t QVGetRun(void);
int32_t QVGetSel(void);
int32_t QVGetVFDRun(void);
int32_t QVVFDRun(int32_t flag);
int32_t QVVFDParams(QVVFDRecord* record);
int32_t QVResume(void);
int32_t QVGetErrorStatus(void);
int32_t QVEraseFlash(int32_t mode);
int32_t QVLoadHex(const char* text, int32_t mode);
int32_t QVDiagReset(void);
int32_t QVSendString(const char* text, const char* terminator);
int32_t QVSendRecv(const char* text, char* buffer, int32_t size, const char* terminator);
int32_t QVReadChar(void);
int32_t QVCaptureParams(const QVCaptureParamsRecord* record);
int32_t QVGetCaptureParams(QVCaptureParamsRecord* record);
int32_t QVCaptureRun(void);
int32_t QVGetCapturePacketCount(void);
int32_t QVGetCapturePacketInfo(int32_t index, QVCapturePacketInfoRecord* record);
int32_t QVGetCapturePacket(int32_t index, int32_t* values, int32_t capacity);
int32_t QVGetCaptureErrors(void);
int32_t QVGetCaptureTime(int32_t* record);

} // extern "C"
