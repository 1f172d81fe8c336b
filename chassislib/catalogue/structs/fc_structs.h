/* Fibre-channel typed structures (FC_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_FC_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_FC_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* One simulated switch of the fabric emulation. */
typedef struct FCSwitchEntry {
    uint32_t ulValue1;
    uint32_t ulValue2;
    uint8_t ucValue[3];
    uint8_t ucReserved;
} FCSwitchEntry;
TBX_STATIC_ASSERT(sizeof(FCSwitchEntry) == 12, "size of FCSwitchEntry");

/* One link of the fabric emulation. */
typedef struct FCFabricLink {
    uint8_t ucValue[6];
    uint8_t ucReserved[2];
} FCFabricLink;
TBX_STATIC_ASSERT(sizeof(FCFabricLink) == 8, "size of FCFabricLink");

/* One link from a simulated switch to another. */
typedef struct FCSwitchLink {
    uint8_t ucValue[4];
} FCSwitchLink;
TBX_STATIC_ASSERT(sizeof(FCSwitchLink) == 4, "size of FCSwitchLink");

#include "catalogue/structs/fc_structs.def"

#endif
