// Card records that the ATM signalling tests read and send: the connection summary of a source
// port, the head of a connection's details, the restart acknowledgement, the emulator state and
// the call address list blocks. All fields little-endian, packed as the card lays them out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace benchlib {

// A 64-bit counter or time held as two 32-bit halves, low half first.
struct SigCounter64 {
    uint32_t Low;
    uint32_t High;
};
static_assert(sizeof(SigCounter64) == 8);

// Summary of a run of connections of one port (read with ATM_CONN_64_INFO_SUMMARY). Times are
// in 100-nanosecond units.
struct SigConnSummary {
    uint32_t ulStartIndex;
    uint32_t ulCount;
    uint32_t ulCallsAttempted;
    uint32_t ulCallsEstablished;
    uint32_t ulCallsFailed;
    uint32_t ulCallsReleased;
    uint32_t ulCallsInProgress;
    SigCounter64 MinSetupTime;
    SigCounter64 MaxSetupTime;
    SigCounter64 SetupLatency; // total as read; the engine keeps the average after each read
    std::array<uint8_t, 24> Reserved;
    SigCounter64 TimeToEstablishAll; // run start to the last CONNECT
    uint32_t ulFirstFailedIndex;     // kSigNoFailedCall when no call failed
    uint32_t ulFirstOutstandingIndex;
};
static_assert(sizeof(SigConnSummary) == 92);
static_assert(offsetof(SigConnSummary, ulCallsAttempted) == 8);
static_assert(offsetof(SigConnSummary, ulCallsEstablished) == 12);
static_assert(offsetof(SigConnSummary, ulCallsFailed) == 16);
static_assert(offsetof(SigConnSummary, ulCallsReleased) == 20);
static_assert(offsetof(SigConnSummary, ulCallsInProgress) == 24);
static_assert(offsetof(SigConnSummary, MinSetupTime) == 28);
static_assert(offsetof(SigConnSummary, MaxSetupTime) == 36);
static_assert(offsetof(SigConnSummary, SetupLatency) == 44);
static_assert(offsetof(SigConnSummary, TimeToEstablishAll) == 76);
static_assert(offsetof(SigConnSummary, ulFirstFailedIndex) == 84);
static_assert(offsetof(SigConnSummary, ulFirstOutstandingIndex) == 88);

inline constexpr uint32_t kSigNoFailedCall = 0xFFFFFFFF;

// The head of one connection's details (ATM_CONN_64_INFO); the engine reads the first entry
// into a buffer of kSigConnInfoBufferSize bytes.
struct SigConnInfoHead {
    std::array<uint8_t, 28> Head;
    uint8_t ucState;
    uint8_t ucReserved;
    uint8_t ucLocation;
    uint8_t ucCause;
};
static_assert(sizeof(SigConnInfoHead) == 32);
static_assert(offsetof(SigConnInfoHead, ucState) == 28);
static_assert(offsetof(SigConnInfoHead, ucLocation) == 30);
static_assert(offsetof(SigConnInfoHead, ucCause) == 31);

inline constexpr size_t kSigConnInfoBufferSize = 40968;
inline constexpr uint8_t kConnStateStoppedOnError = 8;

// Restart acknowledgement state (ATM_UNI_RESTART_ACK_STATS, read as one byte).
inline constexpr uint8_t kSigRestartSuccess = 2;
inline constexpr uint8_t kSigRestartFail = 3;

// Signalling emulator state (ATM_SIG_EMUL_INFO): the count at byte 8 falls to 0 when idle.
struct SigEmulatorInfo {
    uint32_t ulReserved0;
    uint32_t ulReserved1;
    uint32_t ulBusyCount;
};
static_assert(sizeof(SigEmulatorInfo) == 12);
static_assert(offsetof(SigEmulatorInfo, ulBusyCount) == 8);

// SAAL state (ATM_SAAL_INFO): connected when SSCOP is ready for data and SAAL connected.
struct SigSaalInfo {
    uint8_t ucSscopState;
    uint8_t ucSaalState;
    std::array<uint8_t, 30> Rest;
};
static_assert(sizeof(SigSaalInfo) == 32);
inline constexpr uint8_t kSscopStateDataTransferReady = 10;
inline constexpr uint8_t kSaalStateConnected = 4;

// ILMI state (ATM_ILMI_INFO) with the registered address.
struct SigIlmiInfo {
    uint8_t ucState;
    std::array<uint8_t, 9> Reserved;
    std::array<uint8_t, 13> NetworkPrefix;
    std::array<uint8_t, 6> EndSystemId;
    uint8_t ucSelector;
};
static_assert(sizeof(SigIlmiInfo) == 30);
static_assert(offsetof(SigIlmiInfo, NetworkPrefix) == 10);
static_assert(offsetof(SigIlmiInfo, EndSystemId) == 23);
static_assert(offsetof(SigIlmiInfo, ucSelector) == 29);
inline constexpr uint8_t kIlmiUmeRunning = 3;

// One block of the call address list (ATM_CALL_ADDR_LIST): 128 20-byte ATM addresses.
inline constexpr size_t kSigAddressSize = 20;
inline constexpr uint16_t kSigAddressesPerBlock = 128;
inline constexpr size_t kSigAddressBlocks = 6;
inline constexpr uint16_t kSigPortEntries = 640;

struct SigCallAddrList {
    uint16_t uiStartAddrIndex;
    uint16_t uiCount;
    std::array<std::array<uint8_t, kSigAddressSize>, kSigAddressesPerBlock> Addresses;
};
static_assert(sizeof(SigCallAddrList) == 2564);
static_assert(offsetof(SigCallAddrList, Addresses) == 4);

using SigAddressBlocks = std::array<SigCallAddrList, kSigAddressBlocks>;

// Card capabilities (ATM_CARD_CAPABILITY): call set-up limits at 22 (with tear-down) and 24
// (without), the UNI version at 26 (40 takes the extended records).
#pragma pack(push, 2)
struct SigCardCapabilities {
    std::array<uint8_t, 4> Head;
    uint16_t uiStreamCount;
    std::array<uint8_t, 16> Middle;
    uint16_t uiTeardownCallLimit;
    uint16_t uiCallLimit;
    uint8_t ucUniVersion;
    uint8_t ucReserved;
};
#pragma pack(pop)
static_assert(sizeof(SigCardCapabilities) == 28);
static_assert(offsetof(SigCardCapabilities, uiStreamCount) == 4);
static_assert(offsetof(SigCardCapabilities, uiTeardownCallLimit) == 22);
static_assert(offsetof(SigCardCapabilities, uiCallLimit) == 24);
static_assert(offsetof(SigCardCapabilities, ucUniVersion) == 26);

} // namespace benchlib
