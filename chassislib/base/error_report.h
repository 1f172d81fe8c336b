// The error report records that BKReportError and BKReportFirstError fill from the error queue,
// and the entry of the last error reply's list that BKGetLastError copies.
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

// One error of the last error reply of a link, as BKGetLastError copies its first: two bytes as
// received, the error code and its text (the controller's text or the card's name of the code).
struct BKLastErrorEntry {
    uint8_t raw[2];
    uint16_t code;
    char text[256];
};
static_assert(sizeof(BKLastErrorEntry) == 260);
static_assert(offsetof(BKLastErrorEntry, code) == 2 && offsetof(BKLastErrorEntry, text) == 4);

// The buffer of BKReportError: a count and up to 100 entries from byte 68.
struct BKErrorReport {
    uint16_t count;
    uint8_t reserved[66];
    BKErrorReportEntry entries[100];
};
static_assert(offsetof(BKErrorReport, entries) == 68);
static_assert(sizeof(BKErrorReport) == 68 + 100 * 608);

} // extern "C"
