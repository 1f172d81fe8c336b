// Exported functions that carry typed structures between a caller and the card of a port, fill
// a structure from the defaults file and name an iType; and the slot services of a shared
// chassis with the card model query.
#pragma once

#include <cstdint>

extern "C" {

int32_t HTSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t size, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                     int32_t hub, int32_t slot, int32_t port);
int32_t HTGetStructureSize(int32_t iType, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetStructSize(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, int32_t hub,
                        int32_t slot, int32_t port);
int32_t HTDefaultStructure(int32_t iType, void* data, int32_t size, int32_t hub, int32_t slot,
                           int32_t port);
// The buffers hold at least 42 and 36 bytes.
int32_t HTGetTypeStrings(int32_t iType, int32_t hub, int32_t slot, int32_t port, char* command,
                         char* structure);

// 1 reserved by this user, 0 by another user, 2 free (text link), -17 otherwise.
int32_t HTSlotOwnership(int32_t hub, int32_t slot);
int32_t HTSlotReserve(int32_t hub, int32_t slot);
int32_t HTSlotRelease(int32_t hub, int32_t slot);
// Display name of the card model into the buffer (25 bytes); answers the model code.
int32_t HTGetCardModel(char* name, int32_t hub, int32_t slot, int32_t port);

} // extern "C"
