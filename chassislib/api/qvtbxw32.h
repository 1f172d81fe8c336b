// Exported functions of the chassis library that open, choose, describe and close links to
// chassis controllers. Every function returns a result code: zero or more is success (often a
// count, a mode or a value), a negative value is an error code.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Identification of the library, filled by BKGetDetailedLibVersion.
struct BKLibVersionRecord {
    char title[32];
    char version[32];
    uint16_t major;
    uint16_t minor;
    uint16_t build;
    uint16_t reserved;
    uint32_t packed; // major in the top byte, minor in the next, build in the low 16 bits
};
static_assert(sizeof(BKLibVersionRecord) == 76);
static_assert(offsetof(BKLibVersionRecord, major) == 64);
static_assert(offsetof(BKLibVersionRecord, packed) == 72);

// Opening and closing links.
// A serial link on COM port index (0 is COM1; negative: that port without log-in).
int32_t QVLink(int32_t com_port);
int32_t QVDebugLink(int32_t com_port, int32_t log_flags, const char* log_file);
int32_t QVSocketLink(const char* host, int32_t tcp_port);
int32_t QVSocketLinkRsvNone(const char* host, int32_t tcp_port);
int32_t BKSocketLink(const char* host, int32_t tcp_port, int32_t reservation);
int32_t QVUnLink(void);
int32_t BKUnLink(void);
int32_t QVUnLinkAll(void);
int32_t BKUnLinkAll(void);
int32_t BKSetSocketLinkTimeOut(int32_t seconds);

// Choosing and listing links.
int32_t QVGetTotalLinks(void);
int32_t QVGetCurrentLink(void);
int32_t QVGetLinkFromIndex(int32_t position);
int32_t QVSetCurrentLink(int32_t com_port);
int32_t QVSetCurrentSockLink(const char* host_prefix);
int32_t QVSetCurrentLinkByIndex(int32_t index);
int32_t QVSetLinksHubAccessMode(int32_t mode);

// The current link.
int32_t QVGetController(void);
int32_t QVGetProductFamily(void);
int32_t QVGetHardwareVersion(char* text);
int32_t QVGetFirmwareVersion(char* text);
int32_t QVGetFlashVersion(char* text);
int32_t QVGetSerialNumber(char* text);
int32_t QVGetLinkStatus(void);
int32_t QVGetBaud(void);
int32_t QVEnableBackgroundProcessing(int32_t on);
int32_t QVCommandLog(int32_t flags, const char* file_name);
int32_t QVCommandComment(const char* text);
int32_t QVCommandWindow(int32_t window, int32_t message);
int32_t BKSetPortMappingMode(int32_t mode);
int32_t BKSetDefaultsFile(const char* file_name);

// Counts of a chassis.
int32_t BKGetMaxHubs(void);
int32_t BKGetMaxSlots(void);
int32_t BKGetMaxPorts(void);
int32_t BKGetNumHubs(void);
int32_t BKGetNumSlots(int32_t hub);
int32_t BKGetNumPorts(int32_t hub, int32_t slot);

// Without a link.
int32_t QVGetLibVersion(char* title, char* version);
int32_t BKGetDetailedLibVersion(BKLibVersionRecord* record);
int32_t BKGetChannelId(int32_t a, int32_t b);
int32_t QVIsBackgroundProcessing(void);
int32_t QVIsSyncCapable(void);
void* QVReturnAddress(void* address);

} // extern "C"
