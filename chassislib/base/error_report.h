// The error report records that BKReportError and BKReportFirstError fill from the error queue.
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
    char description[256];      // the error's name or text
    char card_description[256]; // the description of the call's record (its structure's name)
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

} // extern "C"
