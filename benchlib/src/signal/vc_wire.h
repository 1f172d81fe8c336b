// Card records that the ATM virtual-connection tests read: the card capabilities with the
// line cell rate and feature word, the stream details, the per-connection frame and trigger
// counters and the port's AAL5 and ATM layer counters, as the chassis library hands them over
// (little-endian, packed as the card lays them out).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace benchlib {

// Card capabilities (ATM_CARD_CAPABILITY).
#pragma pack(push, 2)
struct VcCardCapabilities {
    uint32_t ulLineCellRate;
    uint16_t uiMaxStreams;
    std::array<uint8_t, 14> Reserved;
    uint16_t uiFeatures;
    std::array<uint8_t, 6> Rest;
};
#pragma pack(pop)
static_assert(sizeof(VcCardCapabilities) == 28);
static_assert(offsetof(VcCardCapabilities, uiMaxStreams) == 4);
static_assert(offsetof(VcCardCapabilities, uiFeatures) == 20);

// The OC-3 line cell rate; at least this and the per-connection trigger feature give a port
// per-connection triggers.
inline constexpr uint32_t kVcOc3CellRate = 353207;
inline constexpr uint16_t kVcPerConnectionTriggers = 1;

// Stream and connection entries of the card: at most 2048 streams, 2050 counter entries.
inline constexpr size_t kVcMostStreams = 2048;
inline constexpr size_t kVcMostCounterEntries = 2050;

struct VcStreamStatus {
    uint16_t uiStreamIndex;
    uint16_t uiConnIndex;
    uint32_t ulCellHeader;
    uint8_t ucState;
    std::array<uint8_t, 15> Rest;
};
static_assert(sizeof(VcStreamStatus) == 24);
static_assert(offsetof(VcStreamStatus, ulCellHeader) == 4);
static_assert(offsetof(VcStreamStatus, ucState) == 8);

// Stream details (ATM_STREAM_DETAIL_INFO): start index and count asked, then the entries.
struct VcStreamDetails {
    uint16_t uiStartIndex;
    uint16_t uiCount;
    std::array<VcStreamStatus, kVcMostStreams> status;
};
static_assert(sizeof(VcStreamDetails) == 49156);
inline constexpr uint8_t kVcStreamConnected = 5;

struct VcVccEntry {
    uint32_t ulConnIndex;
    uint32_t ulCellHeader;
    uint32_t ulTxFrames;
    uint32_t ulRxFrames;
};
static_assert(sizeof(VcVccEntry) == 16);

// Per-connection frame counters (ATM_VCC_INFO).
struct VcVccCounters {
    uint16_t uiStartIndex;
    uint16_t uiCount;
    std::array<VcVccEntry, kVcMostCounterEntries> entry;
};
static_assert(sizeof(VcVccCounters) == 32804);

struct VcConnTriggerEntry {
    uint32_t ulTriggers;
    uint32_t ulSecondTriggers;
    uint32_t ulBytes;
};
static_assert(sizeof(VcConnTriggerEntry) == 12);

// Per-connection trigger counters (ATM_CONN_TRIGGER_INFO).
struct VcConnTriggers {
    uint16_t uiStartIndex;
    uint16_t uiCount;
    std::array<VcConnTriggerEntry, kVcMostCounterEntries> entry;
};
static_assert(sizeof(VcConnTriggers) == 24604);

// The port's trigger count (ATM_TRIGGER_INFO).
struct VcPortTriggers {
    uint32_t ulTriggers;
    uint32_t ulTime;
};
static_assert(sizeof(VcPortTriggers) == 8);

// AAL5 counters (ATM_AAL5_INFO): the sixth counter is the CRC errors.
struct VcAal5Counters {
    std::array<uint32_t, 7> Counter;
};
static_assert(sizeof(VcAal5Counters) == 28);
inline constexpr size_t kVcAal5CrcErrors = 5;

// ATM layer counters (ATM_LAYER_INFO): the eighth and eleventh are HEC errors.
struct VcLayerCounters {
    std::array<uint32_t, 12> Counter;
};
static_assert(sizeof(VcLayerCounters) == 48);
inline constexpr size_t kVcHecErrorsA = 7;
inline constexpr size_t kVcHecErrorsB = 10;

// The per-connection results the PVC load test keeps in the configuration record (16 bytes a
// connection from byte 19260): frames sent, received and triggered; the incoming SVC test keeps
// the VPI and the VCI's low byte of each incoming call there.
struct VcConnectionResult {
    uint32_t ulTxFrames;
    uint32_t ulRxFrames;
    uint32_t ulTriggers;
    uint8_t ucVpi;
    uint8_t ucVci;
    std::array<uint8_t, 2> Reserved;
};
static_assert(sizeof(VcConnectionResult) == 16);
static_assert(offsetof(VcConnectionResult, ucVpi) == 12);

} // namespace benchlib
