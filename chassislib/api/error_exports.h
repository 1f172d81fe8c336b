// Exported functions of non-blocking mode and of error reporting: switching non-blocking mode,
// waiting for the replies of commands that went without waiting, the error reports of the error
// queue, the error lists of the last error reply and the error callback of a link.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One queued error as BKReportError and BKReportFirstError describe it.
struct BKErrorReportEntry {
    int16_t hub;
    int16_t slot;
    int16_t port;
    int16_t reserved;
    int32_t error_code;         // the first error of the call's messages
    char description[256];      // the call's structure type, or the error's own name
    char card_description[256]; // the model name of the card addressed
    char link_name[84];         // host name of the link
};
static_assert(sizeof(BKErrorReportEntry) == 608);
static_assert(offsetof(BKErrorReportEntry, error_code) == 8);
static_assert(offsetof(BKErrorReportEntry, description) == 12);
static_assert(offsetof(BKErrorReportEntry, card_description) == 268);
static_assert(offsetof(BKErrorReportEntry, link_name) == 524);

// The buffer of BKReportError: a count and up to 100 entries from byte 68.
struct BKErrorReport {
    uint16_t count;
    uint8_t reserved[66];
    BKErrorReportEntry entries[100];
};
static_assert(offsetof(BKErrorReport, entries) == 68);
static_assert(sizeof(BKErrorReport) == 68 + 100 * 608);

typedef int32_t (*BKErrorCallback)(int32_t code, const char* text);

int32_t BKSetNonBlockingMode(int32_t on);
int32_t BKSetMaxNonBlockingCallsBeforeErrorCheck(int32_t period);
int32_t BKWaitForResponse(void);
int32_t BKReportError(BKErrorReport* report);
int32_t BKReportFirstError(BKErrorReportEntry* entry);
// 260-byte entry: two bytes as received, the 16-bit error code, a 256-byte text.
int32_t BKGetLastError(void* entry);
// 2602-byte list: a 16-bit count and up to 10 entries of 260 bytes.
int32_t BKGetAllLastError(void* list);
int32_t TBXGetLastError(void* list);
int32_t BKSetErrorCallback(BKErrorCallback callback);

} // extern "C"
