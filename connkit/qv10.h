// The chassis library functions the connection components call, reached through one table so
// that every call site names the library function it makes. The table starts out bound to the
// library; tests may put another answer in front of a single entry.
#pragma once

#include <cstdint>

// The library's named constants (card types, iTypes, card properties, result codes) that the
// components use.
#include "catalogue/qvtbx_constants.h"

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

} // namespace connkit
