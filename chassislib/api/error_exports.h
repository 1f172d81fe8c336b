// Exported functions of non-blocking mode and of error reporting: switching non-blocking mode,
// waiting for the replies of commands that went without waiting, the error reports of the error
// queue, the error lists of the last error reply and the error callback of a link.
#pragma once

#include "base/error_report.h"

#include <cstdint>

extern "C" {

typedef int32_t (*BKErrorCallback)(int32_t code, const char* text);

int32_t BKSetNonBlockingMode(int32_t on);
int32_t BKSetMaxNonBlockingCallsBeforeErrorCheck(int32_t period);
int32_t BKWaitForResponse(void);
int32_t BKReportError(BKErrorReport* report);
int32_t BKReportFirstError(BKErrorReportEntry* entry);
// The first entry of the last error reply's list (a BKLastErrorEntry).
int32_t BKGetLastError(void* entry);
// 2602-byte list: a 16-bit count and up to 10 entries of 260 bytes.
int32_t BKGetAllLastError(void* list);
int32_t TBXGetLastError(void* list);
int32_t BKSetErrorCallback(BKErrorCallback callback);

} // extern "C"
