// The chassis library functions the connection components call, reached through one table so
// that every call site names the library function it makes. The table starts out bound to the
// library; tests may put another answer in front of a single entry.
#pragma once

#include <cstdint>

namespace connkit {

struct ChassisLibrary {
    int32_t (*QVLink)(int32_t port);
    int32_t (*BKSocketLink)(const char* host, int32_t port, int32_t reservation);
    int32_t (*QVEnableBackgroundProcessing)(int32_t enable);
    int32_t (*QVUnLink)();
    int32_t (*BKUnLink)();
    int32_t (*QVGetTotalLinks)();
    int32_t (*QVSetCurrentLink)(int32_t port);
    int32_t (*QVSetCurrentSockLink)(const char* host);
    int32_t (*QVSetCurrentLinkByIndex)(int32_t index);
    int32_t (*QVGetController)();
    int32_t (*QVGetFirmwareVersion)(char* buffer);
    int32_t (*QVGetSerialNumber)(char* buffer);
    int32_t (*BKSetControllerID)(int32_t id);
    int32_t (*QVGetLinkStatus)();
    int32_t (*BKGetNumSlots)(int32_t hub);
    int32_t (*BKGetNumPorts)(int32_t hub, int32_t slot);
    int32_t (*HTSlotOwnership)(int32_t hub, int32_t slot);
    int32_t (*HTPortType)(int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTPortProperty)(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTPortAttribute)(int32_t attribute, int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTGetCardModel)(char* buffer, int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTGetCardFWVersion)(void* record, int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTGetStructure)(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              void* record, int32_t size, int32_t hub, int32_t slot, int32_t port);
    int32_t (*HTSlotReserve)(int32_t hub, int32_t slot);
    int32_t (*HTSlotRelease)(int32_t hub, int32_t slot);
    int32_t (*HTGetHWVersion)(int32_t* versions, int32_t hub, int32_t slot, int32_t port);
};

ChassisLibrary& qv();

// Constants of the library that the components use.
inline constexpr int32_t ATM_CARD_CAPABILITY = 91;
inline constexpr int32_t FR_CARD_VERSION_INFO = 15;
inline constexpr int32_t ATM_CARD_INFO = 706;
inline constexpr int32_t GIG_STRUC_IMAGE_VERSIONS = 0x9014;
inline constexpr uint32_t CA_CAN_ROUTE = 0x100;
inline constexpr int32_t ATTRIB_Delta_160C = 39;
inline constexpr uint32_t CA_CONNECT_FIBER = 0x40000;
inline constexpr int32_t kNoCardInSlot = -17; // HTSlotOwnership: the slot has no card

enum PortTypeCode : int32_t {
    CT_NOT_PRESENT = 0,
    CT_ACTIVE = 1,
    CT_PASSIVE = 2,
    CT_FASTX = 3,
    CT_TOKENRING = 4,
    CT_VG = 5,
    CT_L3 = 6,
    CT_ATM = 7,
    CT_GIGABIT = 8,
    CT_ATM_SIGNALING = 9,
    CT_WAN_FRAME_RELAY = 10,
    CT_POS = 11,
    CT_FC = 12,
};

} // namespace connkit
